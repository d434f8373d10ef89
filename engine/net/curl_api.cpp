#include "engine/net/curl_api.h"

#include <mutex>

#include "engine/core/log.h"
#include "engine/core/shared_library.h"

#ifndef BATHLINE_CURL_LIBRARY
#define BATHLINE_CURL_LIBRARY "libcurl.so.4"
#endif

namespace engine {
namespace {

struct State {
  std::once_flag once;
  CurlApi api;
  bool ok = false;
  std::string error;
};

State& Shared() {
  static State s;
  return s;
}

}  // namespace

const CurlApi* CurlApi::Get(std::string* error) {
  State& s = Shared();
  std::call_once(s.once, [&s] {
    // The build's own soname first; the GnuTLS flavour has the same interface.
    auto lib = SharedLibrary::Open({BATHLINE_CURL_LIBRARY, "libcurl.so.4", "libcurl-gnutls.so.4"}, s.error);
    if (!lib) {
      Log::Error("HTTP unavailable: libcurl could not be loaded ({})", s.error);
      return;
    }
    CurlApi& a = s.api;
    std::string& e = s.error;
    bool all = lib->Bind("curl_global_init", a.globalInit, e);
    all &= lib->Bind("curl_multi_init", a.multiInit, e);
    all &= lib->Bind("curl_multi_cleanup", a.multiCleanup, e);
    all &= lib->Bind("curl_multi_add_handle", a.multiAddHandle, e);
    all &= lib->Bind("curl_multi_remove_handle", a.multiRemoveHandle, e);
    all &= lib->Bind("curl_multi_perform", a.multiPerform, e);
    all &= lib->Bind("curl_multi_info_read", a.multiInfoRead, e);
    all &= lib->Bind("curl_easy_init", a.easyInit, e);
    all &= lib->Bind("curl_easy_cleanup", a.easyCleanup, e);
    all &= lib->Bind("curl_easy_setopt", a.easySetopt, e);
    all &= lib->Bind("curl_easy_getinfo", a.easyGetinfo, e);
    all &= lib->Bind("curl_easy_strerror", a.easyStrerror, e);
    all &= lib->Bind("curl_slist_append", a.slistAppend, e);
    all &= lib->Bind("curl_slist_free_all", a.slistFreeAll, e);
    if (!all) {
      Log::Error("HTTP unavailable: {}", e);
      return;
    }
    if (a.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
      e = "libcurl failed to initialise";
      Log::Error("HTTP unavailable: {}", e);
      return;
    }
    a.library_ = std::move(lib);
    s.ok = true;
  });
  if (error) *error = s.error;
  return s.ok ? &s.api : nullptr;
}

bool CurlApi::Loaded() { return Shared().ok; }

}  // namespace engine
