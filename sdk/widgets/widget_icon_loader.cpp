/*
 * Sends one request with the configured timeouts, decodes the body and hands the texture to the
 * target; a failed request or decode logs and returns before the target is touched.
 */
#include "sdk/widgets/widget_icon_loader.h"

#include "engine/net/http_client.h"
#include "engine/render/texture_decoder.h"
#include "engine/scene/game_object.h"
#include "engine/ui/raw_image.h"
#include "sdk/platform/zorv_settings.h"
#include "sdk/platform/zorv_utils.h"

void WidgetIconLoader::Load(const std::string& url, engine::Ref<engine::GameObject> target) {
  engine::HttpRequest r;
  r.url = url;
  r.timeoutSeconds = ZorvSettings::requestTimeoutSeconds;
  r.connectTimeoutSeconds = ZorvSettings::connectTimeoutSeconds;
  engine::HttpClient::Instance().Send(r, [target](const engine::HttpResponse& response) {
    if (!response.ok()) {
      ZorvUtils::showLog("加载图标失败: " + response.error, ZorvLogType::Error);
      return;
    }
    std::string error;
    auto texture = engine::TextureDecoder::Decode(response.body, error);
    if (!texture) {
      ZorvUtils::showLog("加载图标失败: " + error, ZorvLogType::Error);
      return;
    }
    // The target can be destroyed while the request runs, so it is resolved only here. Without a
    // raw image the texture is simply dropped.
    if (engine::GameObject* go = target.Get())
      if (auto* raw = go->GetComponent<engine::RawImage>()) {
        raw->SetTexture(texture);
        raw->SetColor(engine::Color::White());  // shown once it has a picture
      }
  });
}
