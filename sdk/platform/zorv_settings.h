// Settings of the layer that are not server configuration: the maker's server and file
// server base URLs, the HTTP timeouts, the AES password, initialisation vector and salt,
// and the default privacy contact lines. Read from the "settings" section of the local
// configuration file (a top-level key, so a login answer never replaces them). The
// cipher values are secrets: nothing here is ever written to the log, and the layer's
// log of the configuration file leaves them out.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

struct ZorvSettings {
  /// The maker's SDK server, ending with "/".
  static inline std::string sdkServerUrl = "https://sdk.zorv.invalid/";
  /// Prefix of the privacy-policy images (before "p_"/"h_" + number + ".png").
  static inline std::string privacyImageUrl = "https://file.zorv.invalid/file/privacy/kyx/privacyImg/";
  /// Whole-request and connect timeouts of the layer's HTTP requests, seconds.
  static inline double requestTimeoutSeconds = 10.0;
  static inline double connectTimeoutSeconds = 5.0;
  /// The editor normally suppresses server reports and answers the login itself; with
  /// this on it logs in and reports to sdkServerUrl like a live platform (a developer
  /// running the local server stand-in, the tests).
  static inline bool reportInEditor = false;

  // No built-in values: the shipped configuration file holds them.
  static inline std::string aesPassword;
  static inline std::string aesIvBase64;
  static inline std::string aesSaltBase64;

  static inline std::string companySubject = "Zorv Games";
  static inline std::string companyContact = "Contact: privacy@zorv.invalid";
  static inline std::string companyAddress = "Address: see the store page";

  /// Takes every known key present in `settings` (an object); wrong types are logged and
  /// keep the previous value.
  static void Load(const nlohmann::ordered_json& settings);
  /// Back to the built-in values (tests).
  static void Reset();
  /// Whether a configuration key holds a secret that must never reach the log.
  static bool IsSecretKey(std::string_view key);
};
