/*
 * Overlays the static settings with values from a JSON object, key by key, so a partial object
 * changes only what it names. Values stay until a later Load replaces them or Reset restores the
 * built-in ones, which leaves the cipher values empty.
 */
#include "sdk/platform/zorv_settings.h"

#include "engine/core/log.h"

namespace {

template <typename T>
void Take(const nlohmann::ordered_json& s, const char* key, T& out) {
  auto it = s.find(key);
  if (it == s.end()) return;
  try {
    // get throws on a type mismatch before out is assigned, so the old value survives and the
    // remaining keys are still read.
    out = it->get<T>();
  } catch (const nlohmann::json::exception&) {
    // The value itself is not logged: some of these keys are secrets.
    engine::Log::Error("[ZorvCommon]:settings: '{}' has the wrong type, keeping its previous value", key);
  }
}

}  // namespace

void ZorvSettings::Load(const nlohmann::ordered_json& s) {
  if (!s.is_object()) {
    // A null section counts as absent and is not logged.
    if (!s.is_null()) engine::Log::Error("[ZorvCommon]:settings: expected an object");
    return;
  }
  Take(s, "sdk_server_url", sdkServerUrl);
  Take(s, "privacy_image_url", privacyImageUrl);
  Take(s, "request_timeout_seconds", requestTimeoutSeconds);
  Take(s, "connect_timeout_seconds", connectTimeoutSeconds);
  Take(s, "report_in_editor", reportInEditor);
  Take(s, "aes_password", aesPassword);
  Take(s, "aes_iv", aesIvBase64);
  Take(s, "aes_salt", aesSaltBase64);
  Take(s, "company_subject", companySubject);
  Take(s, "company_contact", companyContact);
  Take(s, "company_address", companyAddress);
}

void ZorvSettings::Reset() {
  sdkServerUrl = "https://sdk.zorv.invalid/";
  privacyImageUrl = "https://file.zorv.invalid/file/privacy/kyx/privacyImg/";
  requestTimeoutSeconds = 10.0;
  connectTimeoutSeconds = 5.0;
  reportInEditor = false;
  aesPassword.clear();
  aesIvBase64.clear();
  aesSaltBase64.clear();
  companySubject = "Zorv Games";
  companyContact = "Contact: privacy@zorv.invalid";
  companyAddress = "Address: see the store page";
}

// Matches by prefix, so a new cipher key is covered only if its name starts the same way.
bool ZorvSettings::IsSecretKey(std::string_view key) { return key.starts_with("aes_"); }
