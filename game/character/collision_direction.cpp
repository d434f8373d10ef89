/*
 * Translates hit directions into skeleton slot names and into readable text, both as views of
 * string literals that stay valid for the whole program.
 */
#include "game/character/collision_direction.h"

// Eight directions share five slots: Left, BottomLeft and Bottom give "du_bao", Right and
// BottomRight give "wei_bao". Two hits from different directions can therefore compete for one
// slot.
std::string_view DirectionSlotName(CollisionDirection direction) {
  switch (direction) {
    case CollisionDirection::TopLeft:
      return "bi_bao";
    case CollisionDirection::Top:
      return "to_bao";
    case CollisionDirection::TopRight:
      return "er_bao";
    case CollisionDirection::Left:
      return "du_bao";
    case CollisionDirection::Right:
      return "wei_bao";
    case CollisionDirection::BottomLeft:
      return "du_bao";
    case CollisionDirection::Bottom:
      return "du_bao";
    case CollisionDirection::BottomRight:
      return "wei_bao";
    case CollisionDirection::Unknown:
      break;
  }
  // Reached for Unknown and for integers cast from outside the enum, so callers must handle an
  // empty name.
  return "";
}

std::string_view CollisionDirectionName(CollisionDirection direction) {
  switch (direction) {
    case CollisionDirection::Top:
      return "Top";
    case CollisionDirection::Bottom:
      return "Bottom";
    case CollisionDirection::Left:
      return "Left";
    case CollisionDirection::Right:
      return "Right";
    case CollisionDirection::TopLeft:
      return "TopLeft";
    case CollisionDirection::TopRight:
      return "TopRight";
    case CollisionDirection::BottomLeft:
      return "BottomLeft";
    case CollisionDirection::BottomRight:
      return "BottomRight";
    case CollisionDirection::Unknown:
      break;
  }
  return "Unknown";
}
