/*
 * Tells the component registry which game components a template may name and which JSON keys set
 * their members. RegisterGameComponents goes through them in one pass; an entry ties a name to a
 * C++ type and then chains its keys, if it has any. Most keys bind straight to a member, whose
 * type decides how the JSON value is read; others go through a setter, a nested reference or a
 * custom reader. The helpers ahead of it serve the entries: a codec for ShapePoint, a reader for
 * texture recipes and the patrol keys that two hazards share.
 */
#include "game/game_components.h"

#include "engine/physics/physics_components.h"
#include "engine/render/material.h"
#include "engine/render/render_components.h"
#include "engine/templates/component_registry.h"
#include "engine/templates/field_codec.h"
#include "game/character/ik_ground.h"
#include "game/character/player.h"
#include "game/character/skeleton_ground_ik.h"
#include "engine/ui/button.h"
#include "engine/ui/toggle.h"
#include "game/config/table_config.h"
#include "game/drawing/ban_area.h"
#include "game/drawing/ban_area_renderer.h"
#include "game/drawing/barrier_line_renderer.h"
#include "game/drawing/barrier_physics_controller.h"
#include "game/drawing/curve_barrier_generator.h"
#include "game/drawing/line_barrier.h"
#include "game/enemy/enemy.h"
#include "game/enemy/enemy_spawner.h"
#include "game/hazard/cone_spike_trap_generator.h"
#include "game/hazard/magma_script.h"
#include "game/hazard/move_stab.h"
#include "game/hazard/move_wall.h"
#include "game/hazard/stone_fall.h"
#include "game/hazard/trigger_player.h"
#include "game/energy/energy_manager.h"
#include "game/level/level.h"
#include "game/manager/ad_manager.h"
#include "game/manager/audio_manager.h"
#include "game/manager/data_manager.h"
#include "game/manager/event_center.h"
#include "game/manager/game_manager.h"
#include "game/manager/level_unlock_manager.h"
#include "game/manager/localization_manager.h"
#include "game/manager/localization_tag.h"
#include "game/manager/store_manager.h"
#include "game/manager/timer_manager.h"
#include "game/character/bubbles_show.h"
#include "game/character/player_show.h"
#include "game/water/dynamic_camera.h"
#include "game/water/shower_head_water.h"
#include "game/water/water_camera.h"
#include "game/water/water.h"
#include "game/water/water_flow_controller.h"
#include "game/water/water_in_handle.h"
#include "game/water/water_out_handle.h"
#include "game/manager/ui_manager.h"
#include "game/hint/hint_line_renderer_2d.h"
#include "game/hint/hint_out.h"
#include "game/ui/active_panel.h"
#include "game/ui/active_recover_anim.h"
#include "game/ui/active_recover_panel.h"
#include "game/ui/button_breath_move.h"
#include "game/ui/infinite_scroll_item.h"
#include "game/ui/infinite_scroll_view.h"
#include "game/ui/level_dic_panel.h"
#include "game/ui/level_panel.h"
#include "game/ui/load_panel.h"
#include "game/ui/pause_panel.h"
#include "game/ui/setting_panel.h"
#include "game/ui/start_panel.h"
#include "game/ui/stamina_obj.h"
#include "game/ui/tips_panel.h"
#include "game/ui/unlock_panel.h"
#include "game/ui/victory_panel.h"
#include "game/ui/victory_panel1.h"
#include "game/water/water_spawner.h"
#include "game/tool/center_of_mass_adjuster.h"
#include "game/tool/tiled_sprite_collider_helper.h"
#include "game/tool/edge_collider_anti_penetration.h"
#include "game/tool/dynamic_mask_generator.h"
#include "game/tool/irregular_mask.h"
#include "game/tool/mouse_track_recorder.h"
#include "game/tool/shape_mask_generator.h"
#include "game/tool/show_screan.h"
#include "game/tool/simple_text_spacing.h"
#include "game/tool/test_shape.h"
#include "sdk/sdk_components.h"

// A mask outline's corner in a template:
//   {"position": [x, y], "controlPoint": [x, y], "pointType": "Straight" | "Bezier"}
template <>
struct engine::FieldCodec<ShapePoint> {
  static std::string Kind() { return "ShapePoint"; }
  // The value is built in a local p and copied to out at the end, so a failed read leaves out as
  // it was. The three keys may be left out: {"position": [1, 2]} gives a valid point whose type is
  // ShapePoint's own default.
  static bool Read(const nlohmann::json& j, ShapePoint& out, FieldReader& r) {
    // A value that is not an object, or that holds a key outside the three, is refused before a
    // member is read, so a misspelled key fails instead of quietly leaving a default in place.
    if (!r.Object(j, "a shape point {\"position\", \"controlPoint\", \"pointType\"}") ||
        !r.KnownKeys(j, {"position", "controlPoint", "pointType"}))
      return false;
    ShapePoint p;
    // Records that the key was present, because the value alone cannot tell: an explicit [0, 0]
    // has to stay as written.
    bool hasControl = false;
    for (const char* key : {"position", "controlPoint", "pointType"}) {
      auto it = j.find(key);
      if (it == j.end()) continue;
      // Marks the key on the reader while its value is read. It has to be a named object, as a
      // temporary would end on this very line.
      FieldReader::Scope scope(r, key);
      // Comparing the const char* itself would compare addresses; the string makes == compare
      // text.
      const std::string name = key;
      // The comma expression sets hasControl and then yields the result of the read. The last
      // branch takes whatever is left, so a key added to the list above needs a branch of its own,
      // or it would be read as a PointType.
      bool ok = name == "position"       ? FieldCodec<Vector2>::Read(*it, p.position, r)
                : name == "controlPoint" ? (hasControl = true, FieldCodec<Vector2>::Read(*it, p.controlPoint, r))
                                         : FieldCodec<PointType>::Read(*it, p.pointType, r);
      if (!ok) return false;
    }
    // Comes after the loop because it needs the final position: [1, 2] without a control point
    // gets [1.2, 2.2].
    if (!hasControl) p.controlPoint = p.position + Vector2{0.2f, 0.2f};
    out = p;
    return true;
  }
};

namespace {

// A picture field written as a material texture recipe {"size", "pattern", "colors"}.
bool ReadTextureRecipe(const nlohmann::json& j, engine::FieldReader& r, std::shared_ptr<engine::Texture2D>& out) {
  // The recipe is wrapped as {"texture": ...} so that Material's parser does the work. The
  // material itself is discarded, while the shared pointer keeps the texture alive. out changes
  // only on success.
  engine::Material m;
  if (!engine::Material::FromJson(nlohmann::json{{"texture", j}}, r, m)) return false;
  out = m.texture;
  return true;
}

// The patrol settings MoveStab and MoveWall share.
template <typename T>
engine::ComponentTypeBuilder<T> PatrolFields(engine::ComponentTypeBuilder<T> builder) {
  // T has to have every member named here, or the instantiation fails to compile. Keys follow the
  // member names except moveSpeed, which fills _moveSpeed. obstacleLayer is read as a LayerMask
  // and stored as its bits; the word template before Setter is needed because the builder's type
  // depends on T. The builder goes in and comes back by value, so a caller can chain further keys.
  builder.Field("useCustomPatrolArea", &T::useCustomPatrolArea)
      .Field("useObjectPosition", &T::useObjectPosition)
      .Field("customInitialCenter", &T::customInitialCenter)
      .Field("customLeftOffset", &T::customLeftOffset)
      .Field("customRightOffset", &T::customRightOffset)
      .Field("MoveRange", &T::MoveRange)
      .Field("moveSpeed", &T::_moveSpeed)
      .Field("arrivalThreshold", &T::arrivalThreshold)
      .Field("moveThreshold", &T::moveThreshold)
      .Field("canMoveOut", &T::canMoveOut)
      .Field("recoveryDelay", &T::recoveryDelay)
      .Field("stopAfterFirstArrival", &T::stopAfterFirstArrival)
      .Field("ObjectTransform", &T::ObjectTransform)
      .template Setter<engine::LayerMask>("obstacleLayer", [](T& c, engine::LayerMask m) { c.obstacleLayer = m.bits; });
  return builder;
}

}  // namespace

// The strings are what templates contain, and the member pointers are what the compiler checks.
// Renaming a member leaves templates working as long as the string stays, while changing a string
// cuts off the templates that use it. Keys belong to their component: maxSpeed or minSize appears
// in several entries with no link between them.
void RegisterGameComponents() {
  using engine::ComponentRegistry;
  // Managers: a start-up scene may place them; otherwise they are made on first use.
  ComponentRegistry::Register<GameManager>("GameManager");
  // From here to AdManager the managers are registered by name alone, so these entries give a
  // template no key to set on them.
  ComponentRegistry::Register<DataManager>("DataManager");
  ComponentRegistry::Register<UIManager>("UIManager");
  ComponentRegistry::Register<EventCenter>("EventCenter");
  ComponentRegistry::Register<TimerManager>("TimerManager");
  ComponentRegistry::Register<TableConfig>("TableConfig");
  ComponentRegistry::Register<StoreManager>("StoreManager");
  ComponentRegistry::Register<LevelUnlockManager>("LevelUnlockManager");
  ComponentRegistry::Register<LocalizationManager>("LocalizationManager");
  ComponentRegistry::Register<AudioManager>("AudioManager");
  ComponentRegistry::Register<AdManager>("AdManager");
  ComponentRegistry::Register<EnergyManager>("EnergyManager")
      .Field("_maxStamina", &EnergyManager::_maxStamina)
      .Field("_maxEXStamina", &EnergyManager::_maxEXStamina)
      .Field("_recoveryInterval", &EnergyManager::_recoveryInterval)
      .Field("_recoveryAmount", &EnergyManager::_recoveryAmount)
      .Field("_adRecoveryAmount", &EnergyManager::_adRecoveryAmount)
      .Field("_resetVipTime", &EnergyManager::_resetVipTime);

  // Water: sources, drops, gauges, inlets and outlets.
  ComponentRegistry::Register<WaterSpawner>("WaterSpawner")
      .Field("spawnPosition", &WaterSpawner::spawnPosition)
      .Field("waterDropTemplate", &WaterSpawner::waterDropTemplate)
      .Field("waterType", &WaterSpawner::waterType)
      .Field("spawnInterval", &WaterSpawner::spawnInterval)
      .Field("minSize", &WaterSpawner::minSize)
      .Field("maxSize", &WaterSpawner::maxSize)
      .Field("maxDrops", &WaterSpawner::maxDrops)
      .Field("numDrops", &WaterSpawner::numDrops)
      .Field("poolTransform", &WaterSpawner::poolTransform)
      .Field("dropProbability", &WaterSpawner::dropProbability)
      .Field("flowDirection", &WaterSpawner::flowDirection)
      .Field("speed", &WaterSpawner::speed)
      .Field("spawnRate", &WaterSpawner::spawnRate);
  ComponentRegistry::Register<Water>("Water")
      .Field("mergeRadius", &Water::mergeRadius)
      .Field("mergeThreshold", &Water::mergeThreshold)
      .Field("waterType", &Water::waterType)
      .Field("showTrailSpeed", &Water::showTrailSpeed)
      .Field("adhesionRadius", &Water::adhesionRadius)
      .Field("attractionForce", &Water::attractionForce)
      .Field("minAttractionDistance", &Water::minAttractionDistance)
      .Field("maxAttractionDistance", &Water::maxAttractionDistance)
      .Field("maxNearbyDrops", &Water::maxNearbyDrops)
      .Field("showConnectionLines", &Water::showConnectionLines)
      .Field("connectionLineTemplate", &Water::connectionLineTemplate);
  // Templates read keys starting with "_" as comments, so these fields are named
  // there without their leading underscore.
  ComponentRegistry::Register<ShowerHeadWater>("ShowerHeadWater")
      .Field("rotateStep", &ShowerHeadWater::_rotateStep)
      .Field("rotateSpeedRate", &ShowerHeadWater::_rotateSpeedRate);
  ComponentRegistry::Register<WaterInHandle>("WaterInHandle")
      .Field("waterOut", &WaterInHandle::_waterOut)
      .Field("maxWaterHold", &WaterInHandle::_maxWaterHold);
  // Eleven of these keys are also in WaterSpawner's entry; dirtyDropTemplate is extra, while
  // spawnPosition and waterType are absent. The lists are written out twice, not shared as in
  // PatrolFields, so a key renamed in one stays as it was in the other.
  ComponentRegistry::Register<WaterOutHandle>("WaterOutHandle")
      .Field("waterDropTemplate", &WaterOutHandle::waterDropTemplate)
      .Field("dirtyDropTemplate", &WaterOutHandle::dirtyDropTemplate)
      .Field("spawnInterval", &WaterOutHandle::spawnInterval)
      .Field("minSize", &WaterOutHandle::minSize)
      .Field("maxSize", &WaterOutHandle::maxSize)
      .Field("maxDrops", &WaterOutHandle::maxDrops)
      .Field("numDrops", &WaterOutHandle::numDrops)
      .Field("poolTransform", &WaterOutHandle::poolTransform)
      .Field("dropProbability", &WaterOutHandle::dropProbability)
      .Field("flowDirection", &WaterOutHandle::flowDirection)
      .Field("speed", &WaterOutHandle::speed)
      .Field("spawnRate", &WaterOutHandle::spawnRate);
  ComponentRegistry::Register<WaterFlowController>("WaterFlowController")
      .Field("flowDirection", &WaterFlowController::flowDirection)
      .Field("flowStrength", &WaterFlowController::flowStrength)
      .Field("turbulence", &WaterFlowController::turbulence);

  ComponentRegistry::Register<DynamicCamera>("DynamicCamera")
      .Field("designWidth", &DynamicCamera::designWidth)
      .Field("designHeight", &DynamicCamera::designHeight)
      .Field("pixelsPerUnit", &DynamicCamera::pixelsPerUnit);
  // The four liquid settings sit two objects deep, where a pointer to member cannot reach, so
  // lambdas lead to them. Each returns auto&, a reference into the component; writing to a copy
  // would leave the component unchanged. The explicit type arguments name what is read: int for
  // downsample, float for the other three.
  ComponentRegistry::Register<WaterCamera>("WaterCamera")
      .Setter<engine::LayerMask>("waterLayer", [](WaterCamera& c, engine::LayerMask m) { c.waterLayer = m.bits; })
      .Field("sortingOrder", &WaterCamera::sortingOrder)
      .Nested<int>(
          "downsample", [](WaterCamera & c) -> auto& { return c.liquid.settings.downsample; })
      .Nested<float>(
          "threshold", [](WaterCamera & c) -> auto& { return c.liquid.settings.threshold; })
      .Nested<float>(
          "softness", [](WaterCamera & c) -> auto& { return c.liquid.settings.softness; })
      .Nested<float>(
          "opacity", [](WaterCamera & c) -> auto& { return c.liquid.settings.opacity; });
  ComponentRegistry::Register<BubblesShow>("BubblesShow");
  // timLimit is spelled as the member is, and templates have to use the same spelling.
  // animationNames and durations are two separate keys; this entry does not compare them.
  ComponentRegistry::Register<PlayerShow>("PlayerShow")
      .Field("timLimit", &PlayerShow::timLimit)
      .Field("speedRate", &PlayerShow::speedRate)
      .Field("horizontalOffset", &PlayerShow::horizontalOffset)
      .Field("poolSize", &PlayerShow::poolSize)
      .Field("animationNames", &PlayerShow::animationNames)
      .Field("durations", &PlayerShow::durations)
      .Field("waterStepTemplate", &PlayerShow::waterStepTemplate)
      .Field("rightPosition", &PlayerShow::rightPosition)
      .Field("leftPosition", &PlayerShow::leftPosition)
      .Field("enemyPosition", &PlayerShow::enemyPosition);

  // Characters.
  ComponentRegistry::Register<Player>("Player")
      .Field("WaterNeedTotal", &Player::WaterNeedTotal)
      .Field("bitLimit", &Player::bitLimit)
      .Field("velocityThreshold", &Player::velocityThreshold)
      .Field("steepSlopeThreshold", &Player::steepSlopeThreshold)
      .Field("mediumSlopeThreshold", &Player::mediumSlopeThreshold)
      .Field("waterIncreaseTimeout", &Player::_waterIncreaseTimeout)
      .Field("autoWalkDuration", &Player::_autoWalkDuration)
      .Field("reachWaterAudioDuration", &Player::reachWaterAudioDuration);

  // groundLayer is read as a LayerMask and its bits are copied, since the member holds the bare
  // bits; a plain Field would go by the member's type instead.
  ComponentRegistry::Register<IKGround>("IKGround")
      .Field("footOffset", &IKGround::footOffset)
      .Field("raycastDistance", &IKGround::raycastDistance)
      .Setter<engine::LayerMask>("groundLayer", [](IKGround& c, engine::LayerMask m) { c.groundLayer = m.bits; })
      .Field("ikSmoothness", &IKGround::ikSmoothness)
      .Field("ikRotationWeight", &IKGround::ikRotationWeight);

  // Uses the same mask conversion as IKGround. The distance key is raycastDistance there but
  // rayDistance here, so a block of settings cannot be copied from one to the other unchanged.
  ComponentRegistry::Register<SkeletonGroundIK>("SkeletonGroundIK")
      .Setter<engine::LayerMask>("groundLayer",
                                 [](SkeletonGroundIK& c, engine::LayerMask m) { c.groundLayer = m.bits; })
      .Field("rayDistance", &SkeletonGroundIK::rayDistance)
      .Field("heightOffset", &SkeletonGroundIK::heightOffset)
      .Field("footRadius", &SkeletonGroundIK::footRadius)
      .Field("ikRotationWeight", &SkeletonGroundIK::ikRotationWeight)
      .Field("footSpeed", &SkeletonGroundIK::footSpeed);

  // Enemies.
  engine::EnumNames<EnemyType>::Define(
      {{"Simple", EnemyType::Simple}, {"Guardian", EnemyType::Guardian}, {"tracker", EnemyType::tracker}});
  // enemyType is written as one of the names defined just above, with tracker in lower case. It
  // counts for enemies placed directly: EnemySpawner::SpawnEnemyDrop sets Simple on the ones it
  // releases, after they have been made from the template.
  ComponentRegistry::Register<Enemy>("Enemy")
      .Field("direction", &Enemy::direction)
      .Field("atkRange", &Enemy::atkRange)
      .Field("hitForce", &Enemy::hitForce)
      .Field("moveRate", &Enemy::moveRate)
      .Field("moveSpeed", &Enemy::moveSpeed)
      .Field("bounceForce", &Enemy::bounceForce)
      .Field("enemyType", &Enemy::enemyType)
      .Field("ChasingArea", &Enemy::ChasingArea)
      .Field("rotationSpeed", &Enemy::rotationSpeed)
      .Field("instantRotation", &Enemy::instantRotation);
  // maxEnemyCount is the starting value of a countdown, so with the defaults of 10 enemies at 0.1
  // s the nest is empty after about one second. maxSpawnAttempts applies to both rounds of the
  // point search, which makes up to 20 tries at the default 10. timer and isStart are public too,
  // but they hold running state and have no key here.
  ComponentRegistry::Register<EnemySpawner>("EnemySpawner")
      .Field("enemyTemplate", &EnemySpawner::enemyTemplate)
      .Field("spawnInterval", &EnemySpawner::spawnInterval)
      .Field("maxEnemyCount", &EnemySpawner::maxEnemyCount)
      .Field("idleAnimationDuration", &EnemySpawner::idleAnimationDuration)
      .Field("spawnRange", &EnemySpawner::spawnRange)
      .Field("enemyRange", &EnemySpawner::enemyRange)
      .Field("maxSpawnAttempts", &EnemySpawner::maxSpawnAttempts);

  // Hazards.
  PatrolFields(ComponentRegistry::Register<MoveStab>("MoveStab")).Field("ylimit", &MoveStab::ylimit);
  // PatrolFields binds the shared keys and hands the builder back, and the two raycast keys of
  // MoveWall are chained onto it. A change in the helper alters the keys of both MoveStab and
  // MoveWall.
  PatrolFields(ComponentRegistry::Register<MoveWall>("MoveWall"))
      .Field("raycastSize", &MoveWall::raycastSize)
      .Field("raycastDistance", &MoveWall::raycastDistance);
  ComponentRegistry::Register<StoneFall>("StoneFall").Field("gravityScale", &StoneFall::gravityScale);
  ComponentRegistry::Register<TriggerPlayer>("TriggerPlayer");
  ComponentRegistry::Register<MagmaScript>("MagmaScript").Field("glowPeriod", &MagmaScript::glowPeriod);
  // spikeCount and segmentsPerSpike are bound without a range in this entry, so any lower limit
  // has to come from the component or from the codec of the member's type.
  ComponentRegistry::Register<ConeSpikeTrapGenerator>("ConeSpikeTrapGenerator")
      .Field("spikeCount", &ConeSpikeTrapGenerator::spikeCount)
      .Field("gapSize", &ConeSpikeTrapGenerator::gapSize)
      .Field("trapWidth", &ConeSpikeTrapGenerator::trapWidth)
      .Field("spikeHeight", &ConeSpikeTrapGenerator::spikeHeight)
      .Field("baseWidth", &ConeSpikeTrapGenerator::baseWidth)
      .Field("tipWidth", &ConeSpikeTrapGenerator::tipWidth)
      .Field("segmentsPerSpike", &ConeSpikeTrapGenerator::segmentsPerSpike)
      .Field("xOffset", &ConeSpikeTrapGenerator::xOffset)
      .Field("yOffset", &ConeSpikeTrapGenerator::yOffset)
      .Field("isTrigger", &ConeSpikeTrapGenerator::isTrigger)
      .Field("showGizmos", &ConeSpikeTrapGenerator::showGizmos)
      .Field("gizmoColor", &ConeSpikeTrapGenerator::gizmoColor);

  // Interface.
  ComponentRegistry::Register<LocalizationTag>("LocalizationTag");
  ComponentRegistry::Register<LoadPanel>("LoadPanel")
      .Field("totalSeconds", &LoadPanel::totalSeconds)
      .Field("moveSpots", &LoadPanel::moveSpots)
      .Field("fadeDuration", &LoadPanel::fadeDuration)
      .Field("stayDuration", &LoadPanel::stayDuration)
      .Field("stayDurationAfter", &LoadPanel::stayDurationAfter)
      .Field("loop", &LoadPanel::loop);
  ComponentRegistry::Register<StartPanel>("StartPanel");
  ComponentRegistry::Register<LevelDicPanel>("LevelDicPanel");
  ComponentRegistry::Register<UnlockPanel>("UnlockPanel");
  ComponentRegistry::Register<InfiniteScrollView>("InfiniteScrollView")
      .Field("itemPrefab", &InfiniteScrollView::itemPrefab);
  ComponentRegistry::Register<InfiniteScrollItem>("InfiniteScrollItem");
  ComponentRegistry::Register<ActiveRecoverPanel>("ActiveRecoverPanel");
  ComponentRegistry::Register<ActivePanel>("ActivePanel");
  ComponentRegistry::Register<StaminaObj>("StaminaObj");
  ComponentRegistry::Register<HintOut>("HintOut")
      .Field("duration", &HintOut::duration)
      .Field("moveSpeed", &HintOut::moveSpeed);
  // There is no Inherit call here, unlike at BarrierLineRenderer, so this entry binds just these
  // four keys and none of a base class.
  ComponentRegistry::Register<HintLineRenderer2D>("HintLineRenderer2D")
      .Field("disconnectedColor", &HintLineRenderer2D::disconnectedColor)
      .Field("dashLength", &HintLineRenderer2D::dashLength)
      .Field("gapLength", &HintLineRenderer2D::gapLength)
      .Field("resolution", &HintLineRenderer2D::resolution);
  ComponentRegistry::Register<ActiveRecoverAnim>("ActiveRecoverAnim")
      .Field("staminaPrefab", &ActiveRecoverAnim::staminaPrefab)
      .Field("spawnRadius", &ActiveRecoverAnim::spawnRadius)
      .Field("fadeInDuration", &ActiveRecoverAnim::fadeInDuration)
      .Field("moveDuration", &ActiveRecoverAnim::moveDuration)
      .Field("fadeOutDuration", &ActiveRecoverAnim::fadeOutDuration)
      .Field("delayBetweenIcons", &ActiveRecoverAnim::delayBetweenIcons)
      .Field("staminaNum", &ActiveRecoverAnim::staminaNum);
  // isRepetForever and repetTimes keep the members' spelling; the usual spelling would name no key
  // of this entry. A template can give both, and the entry does not decide which of them wins.
  ComponentRegistry::Register<ButtonBreathMove>("ButtonBreathMove")
      .Field("breathButton", &ButtonBreathMove::breathButton)
      .Field("minSize", &ButtonBreathMove::minSize)
      .Field("maxSize", &ButtonBreathMove::maxSize)
      .Field("duration", &ButtonBreathMove::duration)
      .Field("timeTransform", &ButtonBreathMove::timeTransform)
      .Field("timeInterval", &ButtonBreathMove::timeInterval)
      .Field("isRepetForever", &ButtonBreathMove::isRepetForever)
      .Field("repetTimes", &ButtonBreathMove::repetTimes);
  ComponentRegistry::Register<LevelPanel>("LevelPanel")
      .Field("PassRateChangeRate", &LevelPanel::PassRateChangeRate)
      .Field("remindTime", &LevelPanel::remindTime);
  ComponentRegistry::Register<PausePanel>("PausePanel");
  ComponentRegistry::Register<TipsPanel>("TipsPanel");
  // Keys starting with "_" are template comments: the fields go without it there.
  ComponentRegistry::Register<SettingPanel>("SettingPanel")
      .Field("musicToggle", &SettingPanel::_musicToggle)
      .Field("musicToggleBg", &SettingPanel::_musicToggleBg)
      .Field("handleToggle", &SettingPanel::_handleToggle)
      .Field("handleToggleBg", &SettingPanel::_handleToggleBg)
      .Field("backBtn", &SettingPanel::_backBtn)
      .Field("languageBtn", &SettingPanel::_languageBtn);
  ComponentRegistry::Register<VictoryPanel>("VictoryPanel");
  // A type of its own beside VictoryPanel, with its own name, so keys given to the other do not
  // reach it. Its two keys stand without the underscore, since a key such as _rotateStep would be
  // taken for a template comment.
  ComponentRegistry::Register<VictoryPanel1>("VictoryPanel1")
      .Field("rotateStep", &VictoryPanel1::_rotateStep)
      .Field("rotateSpeedRate", &VictoryPanel1::_rotateSpeedRate);

  // The level: its session is made by code; characters and sources come from maps.
  ComponentRegistry::Register<Level>("Level");

  // The platform layer's drop-in components.
  RegisterSdkComponents();

  // Drawing: the line template's stroke-to-barrier component and the barrier bodies.
  ComponentRegistry::Register<CurveBarrierGenerator>("CurveBarrierGenerator")
      .Field("minLineLength", &CurveBarrierGenerator::minLineLength)
      .Field("lineThickness", &CurveBarrierGenerator::lineThickness)
      .Field("pointSamplingDistance", &CurveBarrierGenerator::pointSamplingDistance)
      .Field("smoothSegments", &CurveBarrierGenerator::smoothSegments)
      .Field("collisionLayer", &CurveBarrierGenerator::collisionLayer)
      .Field("barrierMass", &CurveBarrierGenerator::barrierMass)
      .Field("barrierDrag", &CurveBarrierGenerator::barrierDrag)
      .Field("barrierAngularDrag", &CurveBarrierGenerator::barrierAngularDrag)
      .Field("barrierMaterial", &CurveBarrierGenerator::barrierMaterial)
      .Field("barrierPhysicsMaterial", &CurveBarrierGenerator::barrierPhysicsMaterial)
      .Field("_poolSize", &CurveBarrierGenerator::_poolSize)
      .Field("_backRadio", &CurveBarrierGenerator::_backRadio);
  ComponentRegistry::Register<BarrierPhysicsController>("BarrierPhysicsController")
      .Field("maxSpeed", &BarrierPhysicsController::maxSpeed);
  {
    auto b = ComponentRegistry::Register<BarrierLineRenderer>("BarrierLineRenderer");
    // Inherit brings in the keys of the engine's LineRenderer, so a template can set those and the
    // five below on the one component. The base type is named by hand and has to remain a base of
    // BarrierLineRenderer.
    b.Inherit<engine::LineRenderer>()
        .Field("bodyColor", &BarrierLineRenderer::bodyColor)
        .Field("coreColor", &BarrierLineRenderer::coreColor)
        .Field("outlineColor", &BarrierLineRenderer::outlineColor)
        .Field("outlineWidth", &BarrierLineRenderer::outlineWidth)
        .Field("coreFraction", &BarrierLineRenderer::coreFraction);
  }
  ComponentRegistry::Register<BanArea>("BanArea");
  {
    auto b = ComponentRegistry::Register<BanAreaRenderer>("BanAreaRenderer");
    // The two sorting keys go through setter methods, so the renderer's own code runs when they
    // are set; the others are written straight into members. Turning a Property into a Field would
    // bypass whatever the setter does.
    b.Property("sortingLayerName", &BanAreaRenderer::SetSortingLayerName)
        .Property("sortingOrder", &BanAreaRenderer::SetSortingOrder)
        .Field("area", &BanAreaRenderer::area)
        .Field("fillColor", &BanAreaRenderer::fillColor)
        .Field("stripeColor", &BanAreaRenderer::stripeColor)
        .Field("outlineColor", &BanAreaRenderer::outlineColor)
        .Field("stripeWidth", &BanAreaRenderer::stripeWidth)
        .Field("stripeGap", &BanAreaRenderer::stripeGap)
        .Field("outlineWidth", &BanAreaRenderer::outlineWidth)
        .Field("cornerRadius", &BanAreaRenderer::cornerRadius);
  }
  // minLineLength and lineThickness are also keys of CurveBarrierGenerator. The two entries write
  // to different classes, so tuning one leaves the other unchanged.
  ComponentRegistry::Register<LineBarrier>("LineBarrier")
      .Field("minLineLength", &LineBarrier::minLineLength)
      .Field("lineThickness", &LineBarrier::lineThickness);

  // Tools.
  ComponentRegistry::Register<TiledSpriteColliderHelper>("TiledSpriteColliderHelper");
  ComponentRegistry::Register<CenterOfMassAdjuster>("CenterOfMassAdjuster")
      .Field("centerOfMassOffset", &CenterOfMassAdjuster::centerOfMassOffset)
      .Field("showAlways", &CenterOfMassAdjuster::showAlways)
      .Field("gizmoColor", &CenterOfMassAdjuster::gizmoColor)
      .Field("gizmoSize", &CenterOfMassAdjuster::gizmoSize)
      .Field("drawCross", &CenterOfMassAdjuster::drawCross)
      .Field("drawDirectionLines", &CenterOfMassAdjuster::drawDirectionLines);
  // These static calls need no instance and belong to the same pass as the entries, so the shaders
  // of both masks are registered by the time this function returns.
  ShapeMaskGenerator::RegisterShader();
  IrregularMask::RegisterShader();
  // FieldCodec<ShapePoint> reads pointType through these names, so they have to be defined before
  // the first shape point is read. "Straight" and "Bezier" are the spellings a template uses.
  engine::EnumNames<PointType>::Define({{"Straight", PointType::Straight}, {"Bezier", PointType::Bezier}});
  // customShapePoints relies on the ShapePoint codec. C++ requires an explicit specialization to
  // be declared before the first use that would instantiate it, so the codec has to stay ahead of
  // this function. sourceTexture takes a Custom reader, as its JSON is a recipe for a picture and
  // not a plain value of the member's type.
  ComponentRegistry::Register<ShapeMaskGenerator>("ShapeMaskGenerator")
      .Custom("sourceTexture", "texture recipe",
              [](ShapeMaskGenerator& c, const nlohmann::json& j, engine::FieldReader& r) {
                // The reader r is passed on, so the recipe is checked through the same reader as
                // the rest of the component, and a false result goes back to the registry.
                return ReadTextureRecipe(j, r, c.sourceTexture);
              })
      .Field("customShapePoints", &ShapeMaskGenerator::customShapePoints)
      .Field("textureWidth", &ShapeMaskGenerator::textureWidth)
      .Field("textureHeight", &ShapeMaskGenerator::textureHeight)
      .Field("maskColor", &ShapeMaskGenerator::maskColor)
      .Field("maskFeather", &ShapeMaskGenerator::maskFeather)
      .Field("bezierSegments", &ShapeMaskGenerator::bezierSegments)
      .Field("generateCollider", &ShapeMaskGenerator::generateCollider)
      .Field("useCompositeCollider", &ShapeMaskGenerator::useCompositeCollider)
      .Field("showDebugPoints", &ShapeMaskGenerator::showDebugPoints)
      .Field("showControlPoints", &ShapeMaskGenerator::showControlPoints);
  // Shares sourceTexture, customShapePoints and bezierSegments with ShapeMaskGenerator, so an
  // outline can be written the same way for both. The size, colour, feather and collider keys
  // exist in the other entry but not in this one.
  ComponentRegistry::Register<DynamicMaskGenerator>("DynamicMaskGenerator")
      .Custom("sourceTexture", "texture recipe",
              [](DynamicMaskGenerator& c, const nlohmann::json& j, engine::FieldReader& r) {
                return ReadTextureRecipe(j, r, c.sourceTexture);
              })
      .Field("customShapePoints", &DynamicMaskGenerator::customShapePoints)
      .Field("bezierSegments", &DynamicMaskGenerator::bezierSegments);
  // The picture's key is maskTexture here, not sourceTexture; the recipe format is the same
  // because ReadTextureRecipe reads both.
  ComponentRegistry::Register<IrregularMask>("IrregularMask")
      .Custom("maskTexture", "texture recipe",
              [](IrregularMask& c, const nlohmann::json& j, engine::FieldReader& r) {
                return ReadTextureRecipe(j, r, c.maskTexture);
              })
      .Field("fillColor", &IrregularMask::fillColor);
  ComponentRegistry::Register<SimpleTextSpacing>("SimpleTextSpacing").Field("spacing", &SimpleTextSpacing::spacing);
  // The registered name shares the class's spelling, ShowScrean, so a template that writes it
  // otherwise does not name this entry.
  ComponentRegistry::Register<ShowScrean>("ShowScrean")
      .Field("drawCameraFrustum", &ShowScrean::drawCameraFrustum)
      .Field("mainCamera", &ShowScrean::mainCamera);
  // fillTexture uses the same recipe reader, so a change in ReadTextureRecipe reaches this
  // component as well as the three mask components.
  ComponentRegistry::Register<TestShape>("TestShape")
      .Custom("fillTexture", "texture recipe",
              [](TestShape& c, const nlohmann::json& j, engine::FieldReader& r) {
                return ReadTextureRecipe(j, r, c.fillTexture);
              })
      .Field("splinePoints", &TestShape::splinePoints);
  // collisionLayers is a plain Field, where the ground and obstacle masks use a LayerMask setter;
  // its JSON form follows from the member's own type. The three keys starting with use are bound
  // separately, so a template can set them in any combination.
  ComponentRegistry::Register<EdgeColliderAntiPenetration>("EdgeColliderAntiPenetration")
      .Field("collisionLayers", &EdgeColliderAntiPenetration::collisionLayers)
      .Field("skinWidth", &EdgeColliderAntiPenetration::skinWidth)
      .Field("maxSpeed", &EdgeColliderAntiPenetration::maxSpeed)
      .Field("maxIterations", &EdgeColliderAntiPenetration::maxIterations)
      .Field("edgeThickness", &EdgeColliderAntiPenetration::edgeThickness)
      .Field("usePredictiveCollision", &EdgeColliderAntiPenetration::usePredictiveCollision)
      .Field("useContinuousDetection", &EdgeColliderAntiPenetration::useContinuousDetection)
      .Field("usePositionCorrection", &EdgeColliderAntiPenetration::usePositionCorrection)
      .Field("showDebugInfo", &EdgeColliderAntiPenetration::showDebugInfo)
      .Field("safeColor", &EdgeColliderAntiPenetration::safeColor)
      .Field("penetrationColor", &EdgeColliderAntiPenetration::penetrationColor);
  // saveFolderName is bound like the other keys; this entry neither checks nor creates a folder.
  ComponentRegistry::Register<MouseTrackRecorder>("MouseTrackRecorder")
      .Field("visualizeTrajectory", &MouseTrackRecorder::visualizeTrajectory)
      .Field("trajectoryColor", &MouseTrackRecorder::trajectoryColor)
      .Field("trajectoryPointSize", &MouseTrackRecorder::trajectoryPointSize)
      .Field("saveFolderName", &MouseTrackRecorder::saveFolderName);
}
