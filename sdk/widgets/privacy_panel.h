// The privacy-policy panel: the consent question at first start ("MainPanel"), the
// confirmation after a refusal ("CheckPanel") and the policy reader ("ContentPanel")
// whose pages are pictures downloaded from the configured base URL. The layer's
// initialisation waits for "BtnOK"; refusing twice leaves the game.
//
// Downloaded pages are cached in the data folder (zorv_privacy/), so a later start
// shows them offline; a page that is neither downloadable nor cached leaves the reader
// with a clear offline notice instead of the loading text.
#pragma once

#include <string>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"

class PrivacyPanel : public engine::Component {
 public:
  int imgCount = 8;
  float scale = 1.5f;
  std::string imgPath;
  float scrollViewHeight = 0.0f;
  std::string subject, contact, address;
  bool isLoadImage = false;
  bool isWidgetClick = false;
  int imageLoadedCount = 0;
  int imageFailedCount = 0;
  engine::Ref<engine::GameObject> content, btnView, subjectView, contentPanel, mainPanel, checkPanel;

  void Start() override;
  void Update() override;
  void OnBtnClick(const std::string& name);
  void OpenReader();

  /// The cache file of one page (a name built here, never from outside input).
  static std::string CacheFile(const std::string& imageName);

 private:
  void LoadImage(int index);
  void OnImage(int index, const std::string& bytes, bool fromCache);
  void OnImageFailed(int index);
  void FinishPages();
  bool finished_ = false;
};
