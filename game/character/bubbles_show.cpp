/*
 * Maps child objects to fixed bubble slots by name and shows at most one of them at a time.
 * InitData fills BubblesArray, using the enum value as the index, and showItem switches the
 * objects in it on and off. Until InitData has run the array is empty and showItem shows nothing.
 */
#include "game/character/bubbles_show.h"

#include "engine/core/random.h"
#include "engine/render/text_mesh.h"
#include "engine/scene/game_object.h"
#include "game/manager/localization_manager.h"

namespace {
constexpr std::string_view kNames[BubblesShow::kBubbleCount] = {"kuairangwoxizao_zi", "zangsi_zi", "tingshui_zi",
                                                                "shuine_zi", "shuibugou_zi"};
}  // namespace

std::optional<BubblesName> BubblesShow::ParseName(std::string_view name) {
  // The position in kNames becomes the enum value, so the two lists must keep the same order.
  for (int i = 0; i < kBubbleCount; ++i) {
    if (kNames[i] == name) return static_cast<BubblesName>(i);
  }
  return std::nullopt;
}

int BubblesShow::RandomIndex(int count) {
  if (count <= 0) return -1;
  const int pick = engine::Random::Range(0, count);
  // The complaint about dirty water is never a random line.
  return pick == 1 ? 0 : pick;
}

void BubblesShow::InitData() {
  // Slots without a matching child stay null, so the remaining indices still line up with the
  // enum.
  BubblesArray.assign(kBubbleCount, nullptr);
  LocalizationManager* texts = LocalizationManager::Instance();
  for (engine::Transform* child : transform().children()) {
    const std::optional<BubblesName> name = ParseName(child->gameObject().name());
    if (!name) continue;
    BubblesArray[static_cast<size_t>(*name)] = &child->gameObject();
    // The bubble's words come from the text table ("Bubbles/<name>").
    if (texts) {
      const std::string text = texts->GetText("Bubbles/" + child->gameObject().name());
      if (!text.empty()) {
        for (engine::TextMesh* mesh : child->gameObject().GetComponentsInChildren<engine::TextMesh>(true))
          mesh->text = text;
      }
    }
  }
}

void BubblesShow::showItem(int /*direction*/, int index) {
  for (const auto& bubble : BubblesArray) {
    if (engine::GameObject* go = bubble.Get()) go->SetActive(false);
  }
  if (index == -1) index = RandomIndex(static_cast<int>(BubblesArray.size()));
  // Also catches the -1 that RandomIndex returns for an empty array.
  if (index < 0 || index >= static_cast<int>(BubblesArray.size())) return;
  if (engine::GameObject* go = BubblesArray[static_cast<size_t>(index)].Get()) go->SetActive(true);
}
