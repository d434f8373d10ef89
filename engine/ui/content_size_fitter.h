// ContentSizeFitter: sizes its own rectangle to the preferred size of the layout
// element on the same object (a GridLayoutGroup's rows, a Text's lines), per axis.
// Width is fitted before height, since a grid's or a wrapped text's height depends
// on the width. Runs in the layout pass.
#pragma once

#include "engine/scene/component.h"
#include "engine/ui/layout_element.h"

namespace engine {

class ContentSizeFitter : public Component {
 public:
  /// MinSize is treated as PreferredSize (no widget here has a smaller minimum).
  enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;

  /// Applies the fit now (the layout pass calls it).
  void SetLayout();
};

}  // namespace engine
