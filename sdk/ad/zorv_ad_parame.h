// Parameters of one ad or widget placement: the placement id, whether a refresh timer
// asked, the node to attach a widget to and its margins (below 0: not set), the scale,
// the window size for the native side and the language of widget texts. Sent to the
// native side as JSON (ToJson) with the parent always null.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "engine/scene/ref.h"
#include "engine/scene/transform.h"

class ZorvAdParame {
 public:
  ZorvAdParame();
  ZorvAdParame(int location, bool isTimeRefresh);
  ZorvAdParame(engine::Transform* parent, float left, float top, float right, float bottom);
  ZorvAdParame(engine::Transform* parent, float left, float top, float right, float bottom, float scale);

  int location = 0;
  bool isTimeRefresh = false;
  engine::Ref<engine::Transform> parent;
  float left = -1.0f;
  float top = -1.0f;
  float right = -1.0f;
  float bottom = -1.0f;
  float scale = 1.0f;
  int winSizeWidth = 0;
  int winSizeHeight = 0;
  std::string language = "zh";

  /// "adParame: #location=0  #parent=... #left=-1 ..." for the layer's log.
  std::string ToString() const;
  /// The members in the native contract's order; "parent" is always null.
  nlohmann::ordered_json ToJson() const;
};
