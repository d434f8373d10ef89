// Reads skeleton files (JSON) into SkeletonData and checks them: every name a bone,
// slot, constraint or timeline refers to must exist, parents come before children and
// keys are in time order, and every number is finite and within ±1e6. An error names
// the file and the JSON path of the fault.
//
// File layout (units, degrees counter-clockwise, colours "#RRGGBB" or "#RRGGBBAA"):
//   { "name": "bather",
//     "bones":  [ {"name", "parent", "x", "y", "rotation", "scaleX", "scaleY", "length"} ],
//     "slots":  [ {"name", "bone", "color", "attachment"} ]            (draw order)
//     "ik":     [ {"name", "bones": [upper, lower], "target", "mix", "bend": 1|-1} ],
//     "skins":  { skin: { slot: { attachment: {"shapes": [shape...]} } } },
//     "animations": { name: { "duration",
//         "bones": { bone: { "rotate": [{"time", "angle", "curve"}],
//                            "translate"|"scale": [{"time", "x", "y", "curve"}] } },
//         "slots": { slot: { "color": [{"time", "color", "curve"}],
//                            "attachment": [{"time", "name"}] } } } } }
//   shape: {"type": "circle" (x, y, r) | "ellipse" (x, y, rx, ry, rotation)
//           | "rect" (x, y, w, h, radius, rotation) | "polygon" (points)
//           | "polyline" (points, width, closed),
//           "fill", "gradient": {"type": "linear"|"radial", "color", "from": [x, y], "to": [x, y]},
//           "outline", "outlineWidth"}
//   curve: "linear" (default) | "stepped" | "smooth" | "in" | "out" | "back" | [x1, y1, x2, y2]
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/skeleton/skeleton_data.h"

namespace engine {

class SkeletonJson {
 public:
  /// The skeleton in `file`, or nullptr after logging the error.
  static std::shared_ptr<SkeletonData> ReadFile(const std::filesystem::path& file);
  /// Parses text; `source` names it in errors. On failure returns nullptr and stores the
  /// message in `error` when given (not logged), else logs it.
  static std::shared_ptr<SkeletonData> Parse(std::string_view text, std::string_view source,
                                             std::string* error = nullptr);
};

}  // namespace engine
