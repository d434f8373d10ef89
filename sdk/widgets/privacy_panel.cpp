/*
 * Asks for consent to the privacy policy and shows its pages. Start picks the page set by screen
 * shape, finds the child views and fills in the company texts; OpenReader then requests the pages.
 * A response goes to OnImage, or through OnImageFailed to the cached copy and back to OnImage.
 * Once the last expected page has loaded, FinishPages reveals them together. The counters and
 * scrollViewHeight are shared by these callbacks, and isWidgetClick, read in Start, selects the
 * reader without the consent question.
 */
#include "sdk/widgets/privacy_panel.h"

#include <filesystem>
#include <fstream>

#include "engine/io/data_folder.h"
#include "engine/net/http_client.h"
#include "engine/render/screen.h"
#include "engine/render/texture_decoder.h"
#include "engine/scene/scene.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "sdk/platform/zorv_constant.h"
#include "sdk/platform/zorv_settings.h"
#include "sdk/platform/zorv_utils.h"
#include "sdk/storage/zorv_local_storage.h"
#include "sdk/widgets/widget_buttons.h"

namespace {

// Gives null when the path does not exist; callers test for that, so a template may lack a view.
engine::GameObject* Child(engine::GameObject& root, const char* path) {
  engine::Transform* t = root.transform().Find(path);
  return t ? &t->gameObject() : nullptr;
}

void SetActive(const engine::Ref<engine::GameObject>& go, bool active) {
  if (go) go->SetActive(active);
}

// A file that cannot be opened yields an empty string, which OnImageFailed takes to mean that the
// page is not cached.
std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

std::string PrivacyPanel::CacheFile(const std::string& imageName) {
  return (engine::DataFolder::Path() / "zorv_privacy" / imageName).string();
}

void PrivacyPanel::Start() {
  const bool wide = engine::Screen::width() > engine::Screen::height();
  // imgCount is one more than the number of pages, since they are numbered from 1 up to imgCount -
  // 1: 5 means pages 1 to 4, and 8 means pages 1 to 7.
  imgCount = wide ? 5 : 8;
  scale = wide ? 1.2f : 1.5f;
  // The ending "h_" or "p_" also records the choice made here. Later steps read it back from
  // imgPath instead of the screen, so a rotation during loading does not change the file names.
  imgPath = ZorvSettings::privacyImageUrl + (wide ? "h_" : "p_");
  subject = ZorvSettings::companySubject;
  contact = ZorvSettings::companyContact;
  address = ZorvSettings::companyAddress;
  engine::GameObject& root = gameObject();
  mainPanel = Child(root, "MainPanel");
  checkPanel = Child(root, "CheckPanel");
  contentPanel = Child(root, "ContentPanel");
  content = Child(root, "ContentPanel/ContentScoView/Viewport/Content");
  btnView = Child(root, "ContentPanel/BtnView");
  subjectView = Child(root, "ContentPanel/SubjectView");
  WidgetButtons::Wire(root, [this](const std::string& n) { OnBtnClick(n); });
  // Must follow the child lookups above, because OpenReader uses contentPanel and content.
  if (isWidgetClick) {
    SetActive(mainPanel, false);
    OpenReader();
  }
  if (ZorvUtils::checkConfigHashKey("company")) {
    const auto company = ZorvUtils::getConfigJsonArryValue("company");
    ZorvUtils::showLog("company: " + company.dump());
    auto text = [&](const char* key, std::string& out) {
      // A missing key or a value that is not a string leaves the default from the settings in
      // place.
      if (company.is_object() && company.contains(key) && company[key].is_string())
        out = company[key].get<std::string>();
    };
    text("subject", subject);
    text("contact", contact);
    text("address", address);
  } else {
    ZorvUtils::showLog("后台没有配置隐私内容字段company 使用默认内容");
  }
  auto show = [&](const char* name, const std::string& line) {
    engine::GameObject* go = subjectView ? Child(*subjectView, name) : nullptr;
    if (!go) return;
    // An empty text hides its label instead of leaving the template's placeholder visible.
    if (line.empty()) {
      go->SetActive(false);
    } else if (auto* t = go->GetComponent<engine::Text>()) {
      t->SetText(line);
    }
  };
  show("subject", subject);
  show("contact", contact);
  show("address", address);
}

void PrivacyPanel::Update() {
  // Drawn over everything else on its canvas.
  if (engine::Transform* p = transform().parent()) {
    // Reorders only when another sibling comes later: among 4 children nothing happens while this
    // one has index 3.
    if (transform().GetSiblingIndex() != p->childCount() - 1) transform().SetAsLastSibling();
  }
}

void PrivacyPanel::OpenReader() {
  SetActive(contentPanel, true);
  // Pages are requested once per panel; closing and reopening the reader just shows the view
  // again.
  if (isLoadImage) return;
  isLoadImage = true;
  for (int i = 1; i < imgCount; ++i) LoadImage(i);
}

void PrivacyPanel::LoadImage(int index) {
  if (!content) return;
  // The node is created before the request, not on arrival. OpenReader counts upwards, so the
  // order of the nodes follows the page numbers whatever order the responses come in, and OnImage
  // can find its node by counting. It stays inactive until FinishPages.
  engine::GameObject* node = scene().CreateGameObject("ChildNode", &content->transform());
  node->AddComponent<engine::RawImage>();
  engine::RectTransform::GetOrAdd(*node);
  node->SetActive(false);
  const std::string url = imgPath + std::to_string(index) + ".png";
  engine::HttpRequest request;
  request.url = url;
  request.timeoutSeconds = ZorvSettings::requestTimeoutSeconds;
  request.connectTimeoutSeconds = ZorvSettings::connectTimeoutSeconds;
  // The panel can be destroyed while a download is running; the reference then gives null and the
  // response is dropped.
  engine::Ref<PrivacyPanel> self(this);
  engine::HttpClient::Instance().Send(request, [self, index](const engine::HttpResponse& r) {
    PrivacyPanel* panel = self.Get();
    if (!panel) return;
    if (r.ok()) {
      panel->OnImage(index, r.body, false);
    } else {
      ZorvUtils::showLog("privacy page " + std::to_string(index) + " download failed: " + r.error, ZorvLogType::Warn);
      panel->OnImageFailed(index);
    }
  });
}

void PrivacyPanel::OnImageFailed(int index) {
  const bool wide = imgPath.ends_with("h_");
  const std::string name = std::string(wide ? "h_" : "p_") + std::to_string(index) + ".png";
  const std::string cached = ReadFile(CacheFile(name));
  if (!cached.empty()) {
    // Passing true tells OnImage not to write the bytes back and not to return here if they fail
    // to decode.
    OnImage(index, cached, true);
    return;
  }
  imageFailedCount += 1;
  // The reader keeps its loading text, worded for the offline case.
  if (engine::GameObject* loading = contentPanel ? Child(*contentPanel, "LoadingText") : nullptr) {
    if (auto* t = loading->GetComponent<engine::Text>())
      t->SetText("隐私协议暂时无法加载，请联网后重试\nThe privacy policy cannot be loaded offline.");
  }
}

void PrivacyPanel::OnImage(int index, const std::string& bytes, bool fromCache) {
  std::string error;
  auto texture = engine::TextureDecoder::Decode(bytes, error);
  if (!texture) {
    ZorvUtils::showLog("privacy page " + std::to_string(index) + " is not a picture: " + error, ZorvLogType::Warn);
    // A download that is not a picture, such as an error page sent with a success status, falls
    // back to the cache. A bad cached copy stops here; otherwise the two methods would call each
    // other without end.
    if (!fromCache) OnImageFailed(index);
    return;
  }
  // Saved only after decoding succeeded, so unusable bytes do not replace a good copy. The
  // directory error goes into ec and is ignored: a failed save costs the offline copy, not the
  // page on screen.
  if (!fromCache) {
    const bool wide = imgPath.ends_with("h_");
    const std::string name = std::string(wide ? "h_" : "p_") + std::to_string(index) + ".png";
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(CacheFile(name)).parent_path(), ec);
    std::ofstream out(CacheFile(name), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  imageLoadedCount += 1;
  // The page's node is the index-th "ChildNode" under the content node.
  engine::GameObject* node = nullptr;
  int seen = 0;
  for (engine::Transform* c : content->transform().children()) {
    if (c->gameObject().name() == "ChildNode" && ++seen == index) node = &c->gameObject();
  }
  if (node) {
    const float w = static_cast<float>(texture->width()) * scale;
    const float h = static_cast<float>(texture->height()) * scale;
    node->GetComponent<engine::RawImage>()->SetTexture(texture);
    engine::RectTransform::GetOrAdd(*node).SetSizeDelta({w, h});
    // Places the page half its height below what is already used. Two textures 1000 high at scale
    // 1.2 give h = 1200 and land at -600 and -1800, leaving scrollViewHeight at 2400.
    engine::RectTransform::GetOrAdd(*node).SetAnchoredPosition({0.0f, -scrollViewHeight - h / 2.0f});
    scrollViewHeight += h;
    auto& crt = engine::RectTransform::GetOrAdd(*content);
    // The extra 850 makes room under the pages for the views FinishPages places 150 and 500 below
    // them.
    crt.SetSizeDelta({crt.sizeDelta().x, scrollViewHeight + 850.0f});
  }
  // With imgCount 5 the fourth loaded page completes the set. A failed page is not counted, so the
  // pages then stay hidden behind the notice.
  if (imageLoadedCount == imgCount - 1) FinishPages();
}

void PrivacyPanel::FinishPages() {
  if (finished_) return;
  finished_ = true;
  if (engine::GameObject* loading = contentPanel ? Child(*contentPanel, "LoadingText") : nullptr)
    scene().Destroy(loading);
  for (engine::Transform* c : content->transform().children()) c->gameObject().SetActive(true);
  if (subjectView) {
    // Moved into the scrolled content so that it follows the pages: with 2400 of pages it sits at
    // -2550 and the buttons at -2900.
    subjectView->transform().SetParent(&content->transform(), false);
    engine::RectTransform::GetOrAdd(*subjectView).SetAnchoredPosition({0.0f, -scrollViewHeight - 150.0f});
    subjectView->SetActive(true);
  }
  if (btnView && !isWidgetClick) {
    btnView->transform().SetParent(&content->transform(), false);
    engine::RectTransform::GetOrAdd(*btnView).SetAnchoredPosition({0.0f, -scrollViewHeight - 500.0f});
  }
  // Reparenting put the moved views at the end, so this object is sent behind them again.
  if (engine::Transform* last = content->transform().Find("lastObjBu")) last->SetAsLastSibling();
}

void PrivacyPanel::OnBtnClick(const std::string& name) {
  ZorvUtils::showLog("PrivacyPanel btnName >>>" + name);
  if (name == "BtnOK") {
    scene().Destroy(&gameObject());
    // The answer is stored before the event goes out, so a listener that reads the key already
    // finds 1.
    ZORVLocalStorage::setIntItem(ZorvConstant::ST_KEY_PRIVACY_PANEL, 1);
    ZorvUtils::emitPrivacyEvent();
  } else if (name == "linkDesc") {
    SetActive(mainPanel, false);
    OpenReader();
  } else if (name == "BtnCloseContent") {
    // Opened from the widget there is no consent question to go back to, so closing removes the
    // panel.
    if (isWidgetClick) {
      scene().Destroy(&gameObject());
    } else {
      SetActive(mainPanel, true);
      SetActive(contentPanel, false);
    }
  } else if (name == "BtnCancel") {
    SetActive(mainPanel, false);
    SetActive(contentPanel, false);
    // The visible check panel is the record of a first refusal; no counter is kept.
    if (checkPanel && checkPanel->activeSelf()) {
      ZorvUtils::exitGame();
    } else {
      SetActive(checkPanel, true);
    }
  }
}
