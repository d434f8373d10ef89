// Where a mosquito hit a character, in the character's local frame; each direction has
// a bump slot of the bather skeleton (five slots, some shared).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

enum class CollisionDirection : int32_t {
  Top = 0,
  Bottom = 1,
  Left = 2,
  Right = 3,
  TopLeft = 4,
  TopRight = 5,
  BottomLeft = 6,
  BottomRight = 7,
  Unknown = 8,
};

/// The bump slot of a direction; empty for Unknown.
std::string_view DirectionSlotName(CollisionDirection direction);
/// "TopLeft", "Unknown", ...
std::string_view CollisionDirectionName(CollisionDirection direction);

/// The order in which free bump slots are looked for, starting at the hit's own direction.
inline constexpr std::array<CollisionDirection, 8> directionPriority{
    CollisionDirection::TopLeft, CollisionDirection::Top,        CollisionDirection::TopRight,
    CollisionDirection::Left,    CollisionDirection::Right,      CollisionDirection::BottomLeft,
    CollisionDirection::Bottom,  CollisionDirection::BottomRight};
