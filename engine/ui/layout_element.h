// ILayoutElement: a widget that knows the size it would like (a text's rendered
// size, a grid's rows and columns). ContentSizeFitter reads it during layout.
// Sizes are canvas units; a negative value means "no preference".
#pragma once

namespace engine {

class ILayoutElement {
 public:
  virtual ~ILayoutElement() = default;
  virtual float preferredWidth() const = 0;
  virtual float preferredHeight() const = 0;
};

/// Something that positions its children during layout (GridLayoutGroup).
class ILayoutController {
 public:
  virtual ~ILayoutController() = default;
  virtual void SetLayout() = 0;
};

}  // namespace engine
