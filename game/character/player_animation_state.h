// The animation states of a bathing character, with the skeletal animation each one
// plays, whether it loops, whether it returns to idle by itself (the Once set) and the
// priority by which Player::PlayAnimation accepts a request.
#pragma once

#include <cstdint>
#include <string_view>

enum class PlayerAnimationState : int32_t {
  None = 0,
  Death = 1,
  Death2 = 2,
  Idle = 3,
  MosquitoBite = 4,
  MosquitoBite2 = 5,
  MosquitoBite3 = 6,
  Bathing = 7,
  Bathing1 = 8,
  Bathing2 = 9,
  Bathing3 = 10,
  Bathing4 = 11,
  AngryGD = 12,
  Dirty = 13,
  Happy = 14,
  MosquitoFear = 15,
  Walk = 16,
  Slid35T = 17,
  Slid35 = 18,
  Slid45T = 19,
  Slid45 = 20,
  WalkWithWater = 21,
  Stomp = 22,
  Relax = 23,
  Angry = 24,
};

/// The skeletal animation of a state; empty for None and values outside the table.
std::string_view AnimationNameOf(PlayerAnimationState state);
/// Whether the state's animation loops.
bool AnimationLoopsOf(PlayerAnimationState state);
/// The priority of a state (0 for states without one).
int AnimationPriorityOf(PlayerAnimationState state);
/// Membership in the Once set: one-shots that return to Idle when finished.
bool IsOnceAnimation(PlayerAnimationState state);
/// The state's name ("MosquitoBite2"), for logs.
std::string_view PlayerAnimationStateName(PlayerAnimationState state);
