// libcurl, opened on first use (SharedLibrary) rather than linked: with its TLS,
// Kerberos, LDAP and SSH dependencies it is some 25 libraries and 7 MB of resident
// memory that a run without network requests (the showcase, most tests) never needs.
// The HttpClient is its only user. Get opens the library and initialises it once per
// process; later calls return the same table, or null with the same error.
#pragma once

#include <curl/curl.h>

#include <memory>
#include <string>

namespace engine {

class SharedLibrary;

struct CurlApi {
  /// The library's functions, typed as its header declares them.
  decltype(curl_global_init)* globalInit = nullptr;
  decltype(curl_multi_init)* multiInit = nullptr;
  decltype(curl_multi_cleanup)* multiCleanup = nullptr;
  decltype(curl_multi_add_handle)* multiAddHandle = nullptr;
  decltype(curl_multi_remove_handle)* multiRemoveHandle = nullptr;
  decltype(curl_multi_perform)* multiPerform = nullptr;
  decltype(curl_multi_info_read)* multiInfoRead = nullptr;
  decltype(curl_easy_init)* easyInit = nullptr;
  decltype(curl_easy_cleanup)* easyCleanup = nullptr;
  decltype(curl_easy_setopt)* easySetopt = nullptr;
  decltype(curl_easy_getinfo)* easyGetinfo = nullptr;
  decltype(curl_easy_strerror)* easyStrerror = nullptr;
  decltype(curl_slist_append)* slistAppend = nullptr;
  decltype(curl_slist_free_all)* slistFreeAll = nullptr;

  /// The table, the library opened and globally initialised; null when it cannot be
  /// loaded, with why in error (logged once).
  static const CurlApi* Get(std::string* error = nullptr);
  /// True once Get has opened the library in this process.
  static bool Loaded();

 private:
  std::shared_ptr<SharedLibrary> library_;
};

}  // namespace engine
