/*
 * Ties component classes to the text names templates use for them and lists the fields a template
 * can set, pairing a text name with a member pointer. The strings are independent of the C++
 * identifiers, so renaming a member leaves its template name unchanged.
 */
#include "sdk/sdk_components.h"

#include "engine/templates/component_registry.h"
#include "sdk/ad/bannerad.h"
#include "sdk/ad/insterad.h"
#include "sdk/widgets/recomment_icon.h"

void RegisterSdkComponents() {
  using engine::ComponentRegistry;
  ComponentRegistry::Register<insterad>("insterad").Field("pos", &insterad::pos);
  ComponentRegistry::Register<bannerad>("bannerad").Field("pos", &bannerad::pos);
  ComponentRegistry::Register<RecommentIcon>("RecommentIcon")
      .Field("gameId", &RecommentIcon::gameId)
      .Field("gameTitle", &RecommentIcon::gameTitle)
      .Field("backGround", &RecommentIcon::backGround)
      .Field("txtTitle", &RecommentIcon::txtTitle)
      .Field("ra_speed", &RecommentIcon::ra_speed)
      .Field("maxRotate", &RecommentIcon::maxRotate);
}
