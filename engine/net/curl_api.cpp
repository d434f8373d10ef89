/*
 * Fills a table of libcurl function pointers at run time, so that callers reach the library
 * through the table. Get hands a loader lambda to a holder shared by the whole process; the lambda
 * opens the library, binds each function by name, runs the global initialisation and finally
 * stores the library handle in the table. Loaded asks the same holder for its result.
 */
#include "engine/net/curl_api.h"

#include "engine/core/log.h"
#include "engine/core/shared_library.h"

#ifndef BATHLINE_CURL_LIBRARY
#define BATHLINE_CURL_LIBRARY "libcurl.so.4"
#endif

namespace engine {
namespace {

LoadedOnce<CurlApi>& Shared() {
  static LoadedOnce<CurlApi> once;
  return once;
}

}  // namespace

const CurlApi* CurlApi::Get(std::string* error) {
  return Shared().Get(error, [](CurlApi& a, std::string& e) {
    // The build's own soname first; the GnuTLS flavour has the same interface.
    auto lib = SharedLibrary::Open({BATHLINE_CURL_LIBRARY, "libcurl.so.4", "libcurl-gnutls.so.4"}, e);
    if (!lib) {
      Log::Error("HTTP unavailable: libcurl could not be loaded ({})", e);
      return false;
    }
    // The &= below does not short-circuit: each name is tried even after one has failed, and a
    // single miss rejects the whole table.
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
      return false;
    }
    // Has to succeed before the table is handed out, since the other libcurl calls rely on it.
    if (a.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
      e = "libcurl failed to initialise";
      Log::Error("HTTP unavailable: {}", e);
      return false;
    }
    a.library_ = std::move(lib);
    return true;
  });
}

bool CurlApi::Loaded() { return Shared().loaded() != nullptr; }

}  // namespace engine
