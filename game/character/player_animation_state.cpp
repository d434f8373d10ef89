/*
 * A constant table holds the animation name, loop flag, one-time flag and priority of each
 * character state, and small lookups read it by enum value. They all go through Row, which yields
 * null for a value outside the table, and each lookup then answers with a neutral default.
 * Player's PlayAnimation combines these answers to decide whether a request is accepted and how it
 * ends.
 */
#include "game/character/player_animation_state.h"

#include <array>

namespace {

struct StateRow {
  const char* state;
  const char* animation;
  bool loop;
  // Separate from loop: a row with both false, such as Death, plays without repeating and without
  // an automatic return to Idle.
  bool once;
  // A higher number wins, and equal ones may replace each other.
  int priority;
};

// Indexed by the state's value.
constexpr std::array<StateRow, 25> kStates{{
    {"None", "", false, false, 0},
    {"Death", "death", false, false, 100},
    {"Death2", "death2", false, false, 100},
    {"Idle", "idle", true, false, 10},
    {"MosquitoBite", "idle_bao", false, true, 80},
    {"MosquitoBite2", "idle_bao", false, true, 81},
    {"MosquitoBite3", "idle_bao", false, true, 82},
    {"Bathing", "idle_xizao", true, false, 50},
    {"Bathing1", "idle_xizao1", true, false, 51},
    {"Bathing2", "idle_xizao2", true, false, 52},
    {"Bathing3", "idle_xizao3", true, false, 53},
    {"Bathing4", "idle_xizao4", true, false, 54},
    {"AngryGD", "idle_shenqi_gd", false, true, 0},  // never requested
    {"Dirty", "idle_shenqi", false, false, 90},
    {"Happy", "idle_kx", false, true, 50},
    {"MosquitoFear", "idle_haipa", false, true, 50},
    {"Walk", "walk", true, false, 60},
    {"Slid35T", "35Transition", true, false, 60},
    {"Slid35", "35oc", true, false, 60},
    {"Slid45T", "45Transition", true, false, 60},
    {"Slid45", "45oc", true, false, 60},
    {"WalkWithWater", "idle_ci", false, true, 58},
    {"Stomp", "idle_duojiao", false, true, 55},
    {"Relax", "idle_xiuxian", false, true, 50},
    {"Angry", "idle_shenqi2", false, true, 55},
}};

// The row position must equal the enum value, so a new state needs its row at the matching place.
const StateRow* Row(PlayerAnimationState state) {
  const auto i = static_cast<int32_t>(state);
  return i >= 0 && i < static_cast<int32_t>(kStates.size()) ? &kStates[static_cast<size_t>(i)] : nullptr;
}

}  // namespace

std::string_view AnimationNameOf(PlayerAnimationState state) {
  const StateRow* row = Row(state);
  // The empty name tells PlayAnimation that there is nothing to play.
  return row ? row->animation : "";
}

bool AnimationLoopsOf(PlayerAnimationState state) {
  const StateRow* row = Row(state);
  return row && row->loop;
}

int AnimationPriorityOf(PlayerAnimationState state) {
  const StateRow* row = Row(state);
  // An unknown state ranks with None, below Idle (10).
  return row ? row->priority : 0;
}

bool IsOnceAnimation(PlayerAnimationState state) {
  const StateRow* row = Row(state);
  return row && row->once;
}

std::string_view PlayerAnimationStateName(PlayerAnimationState state) {
  const StateRow* row = Row(state);
  return row ? row->state : "?";
}
