// Fetches a widget icon over HTTP and shows it on the target's raw image; a failure
// logs "加载图标失败: " + the error and leaves the default icon.
#pragma once

#include <string>

#include "engine/scene/ref.h"

namespace engine {
class GameObject;
}

class WidgetIconLoader {
 public:
  static void Load(const std::string& url, engine::Ref<engine::GameObject> target);
};
