/*
 * Turns skeleton JSON text into a SkeletonData, or into one message naming the source and the
 * place of the first error. ReadFile fetches the text and calls Parse, which has JsonReader build
 * the tree and passes it to Build. Build goes through bones, slots, constraints, skins and
 * animations in that order, because later sections refer by name to earlier ones and the names are
 * resolved to indices on the spot. The small readers report through Fail, whose exception Parse
 * turns into a null result, so a half-built skeleton never gets out.
 */
#include "engine/skeleton/skeleton_json.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/io/files.h"
#include "engine/io/json_reader.h"

namespace engine {
namespace {

using Json = nlohmann::json;

/// A load error at a JSON pointer such as "/animations/idle/bones/head/rotate/2".
struct LoadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Being noreturn, it lets callers use a value straight after checking it and lets ParseCurve end
// without a return. An empty path stands for the top of the document and is shown as "/".
[[noreturn]] void Fail(const std::string& path, const std::string& what) {
  throw LoadError((path.empty() ? std::string("/") : path) + ": " + what);
}

// Every number of a skeleton (positions, lengths, angles, scales, times, mixes) lies
// within this: far beyond any drawing, and small enough that posing never overflows.
constexpr double kMaxMagnitude = 1.0e6;

// Only an absent key gives the fallback; a key that is present but null or of another type is an
// error. The range is tested on the double, before narrowing to float, so 1e7 is refused and not
// rounded.
float Num(const Json& j, const char* key, float fallback, const std::string& path) {
  auto it = j.find(key);
  if (it == j.end()) return fallback;
  if (!it->is_number()) Fail(path + "/" + key, "expected a number");
  const double value = it->get<double>();
  if (!std::isfinite(value) || std::fabs(value) > kMaxMagnitude) {
    Fail(path + "/" + key, fmt::format("{} is out of range (-{} to {})", value, kMaxMagnitude, kMaxMagnitude));
  }
  return static_cast<float>(value);
}

// The counterpart of Num for array entries, which have no fallback: the caller has already checked
// the array's size, and its path names the entry.
float Element(const Json& j, const std::string& path) {
  if (!j.is_number()) Fail(path, "expected a number");
  const double value = j.get<double>();
  if (!std::isfinite(value) || std::fabs(value) > kMaxMagnitude) {
    Fail(path, fmt::format("{} is out of range (-{} to {})", value, kMaxMagnitude, kMaxMagnitude));
  }
  return static_cast<float>(value);
}

// Null counts as absent here, unlike in Num. The required flag asks only that the key is present,
// so an empty string passes, and an optional string that is absent comes back empty.
std::string Str(const Json& j, const char* key, const std::string& path, bool required) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) {
    if (required) Fail(path, std::string("missing \"") + key + "\"");
    return {};
  }
  if (!it->is_string()) Fail(path + "/" + key, "expected a string");
  return it->get<std::string>();
}

Color ParseColor(const Json& j, const std::string& path) {
  Color c;
  if (!j.is_string() || !Color::TryParseHtml(j.get<std::string>(), c)) Fail(path, "expected a colour \"#RRGGBB[AA]\"");
  return c;
}

Color ColorField(const Json& j, const char* key, Color fallback, const std::string& path) {
  auto it = j.find(key);
  return it == j.end() ? fallback : ParseColor(*it, path + "/" + key);
}

Vector2 ParsePoint(const Json& j, const std::string& path) {
  if (!j.is_array() || j.size() != 2) Fail(path, "expected [x, y]");
  return {Element(j[0], path + "/0"), Element(j[1], path + "/1")};
}

// Each point is parsed before the count is checked, so a malformed point is reported ahead of a
// list that is too short.
std::vector<Vector2> ParsePoints(const Json& j, const std::string& path, size_t minimum) {
  auto it = j.find("points");
  if (it == j.end() || !it->is_array()) Fail(path, "missing \"points\"");
  std::vector<Vector2> out;
  for (size_t i = 0; i < it->size(); ++i) out.push_back(ParsePoint((*it)[i], path + "/points/" + std::to_string(i)));
  if (out.size() < minimum) Fail(path + "/points", "needs at least " + std::to_string(minimum) + " points");
  return out;
}

// Fields shared by all shapes are read before and after the type branch, which fills in the
// geometry. The meaning of size depends on the kind: radii for circles and ellipses, full width
// and height for rectangles.
VectorShape ParseShape(const Json& j, const std::string& path) {
  if (!j.is_object()) Fail(path, "expected a shape object");
  VectorShape s;
  std::string type = Str(j, "type", path, true);
  s.center = {Num(j, "x", 0, path), Num(j, "y", 0, path)};
  s.rotation = Num(j, "rotation", 0, path);
  if (type == "circle") {
    s.kind = VectorShape::Kind::Circle;
    // The radius fills both components because SkeletonDrawer takes size.x for a circle while the
    // default gradient end below takes size.y.
    s.size = {Num(j, "r", 0.1f, path), Num(j, "r", 0.1f, path)};
  } else if (type == "ellipse") {
    s.kind = VectorShape::Kind::Ellipse;
    s.size = {Num(j, "rx", 0.1f, path), Num(j, "ry", 0.1f, path)};
  } else if (type == "rect") {
    s.kind = VectorShape::Kind::RoundedRect;
    s.size = {Num(j, "w", 0.1f, path), Num(j, "h", 0.1f, path)};
    s.cornerRadius = Num(j, "radius", 0, path);
  } else if (type == "polygon") {
    s.kind = VectorShape::Kind::Polygon;
    s.points = ParsePoints(j, path, 3);
  } else if (type == "polyline") {
    s.kind = VectorShape::Kind::Polyline;
    s.points = ParsePoints(j, path, 2);
    s.lineWidth = Num(j, "width", 0.04f, path);
    if (auto closed = j.find("closed"); closed != j.end()) {
      if (!closed->is_boolean()) Fail(path + "/closed", "expected true or false");
      s.closed = closed->get<bool>();
    }
  } else {
    Fail(path + "/type", "unknown shape type \"" + type + "\"");
  }
  // One check after the branch covers every kind that reads a size; zero is accepted.
  if (s.size.x < 0.0f || s.size.y < 0.0f) Fail(path, "negative size");
  s.fill = ColorField(j, "fill", Color::White(), path);
  if (auto g = j.find("gradient"); g != j.end()) {
    std::string gp = path + "/gradient";
    std::string gt = Str(*g, "type", gp, true);
    if (gt == "linear")
      s.gradient = VectorShape::Gradient::Linear;
    else if (gt == "radial")
      s.gradient = VectorShape::Gradient::Radial;
    else
      Fail(gp + "/type", "unknown gradient \"" + gt + "\"");
    // Without a second colour the gradient runs from the fill to itself and looks flat.
    s.fill2 = ColorField(*g, "color", s.fill, gp);
    // Both ends are in the same coordinates as the shape's x and y, not offsets from its centre.
    // For a circle at (2, 3) with r 1, the defaults run from (2, 3) to (2, 2), that is, from the
    // centre down to the lower edge.
    s.gradientFrom = g->contains("from") ? ParsePoint((*g)["from"], gp + "/from") : s.center;
    s.gradientTo = g->contains("to") ? ParsePoint((*g)["to"], gp + "/to") : s.center + Vector2{0, -s.size.y};
  }
  s.outline = ColorField(j, "outline", s.outline, path);
  // Naming an outline colour is enough to get an outline 0.04 wide. With neither key the width is
  // 0, which SkeletonDrawer treats as no outline.
  s.outlineWidth = Num(j, "outlineWidth", j.contains("outline") ? 0.04f : 0.0f, path);
  return s;
}

// Accepts a curve name or four Bezier control values; a key without a curve is linear.
Curve ParseCurve(const Json& key, const std::string& path) {
  auto it = key.find("curve");
  if (it == key.end()) return Curve::Linear();
  if (it->is_array()) {
    if (it->size() != 4) Fail(path + "/curve", "expected [x1, y1, x2, y2]");
    float v[4];
    for (size_t i = 0; i < 4; ++i) v[i] = Element((*it)[i], path + "/curve");
    // Keeping both control x values in [0, 1] means time never runs backwards along the curve, so
    // each moment has one progress value. The y values are free, which is how "back" below, with a
    // y of 1.56, overshoots its end value.
    if (v[0] < 0 || v[0] > 1 || v[2] < 0 || v[2] > 1) Fail(path + "/curve", "control x must lie in [0, 1]");
    return Curve::Bezier(v[0], v[1], v[2], v[3]);
  }
  if (!it->is_string()) Fail(path + "/curve", "expected a curve name or [x1, y1, x2, y2]");
  std::string name = it->get<std::string>();
  if (name == "linear") return Curve::Linear();
  if (name == "stepped") return Curve::Stepped();
  // The names from here on are shorthand for fixed control points: "smooth" equals [0.42, 0, 0.58,
  // 1].
  if (name == "smooth") return Curve::Bezier(0.42f, 0.0f, 0.58f, 1.0f);
  if (name == "in") return Curve::Bezier(0.42f, 0.0f, 1.0f, 1.0f);
  if (name == "out") return Curve::Bezier(0.0f, 0.0f, 0.58f, 1.0f);
  if (name == "back") return Curve::Bezier(0.34f, 1.56f, 0.64f, 1.0f);
  Fail(path + "/curve", "unknown curve \"" + name + "\"");
}

// Reads one property's keys for one bone or slot; target is an index into bones or slots,
// depending on the type. The result has at least one key, with times that never decrease, and
// Build relies on both when it works out the duration.
Timeline ParseTimeline(const Json& keys, Timeline::Type type, int target, const std::string& path) {
  if (!keys.is_array() || keys.empty()) Fail(path, "expected a non-empty array of keys");
  Timeline tl;
  tl.type = type;
  tl.target = target;
  float last = -1.0f;
  for (size_t i = 0; i < keys.size(); ++i) {
    std::string kp = path + "/" + std::to_string(i);
    const Json& k = keys[i];
    if (!k.is_object()) Fail(kp, "expected a key object");
    Keyframe key;
    // A missing time reads as 0, so a key without one is refused if it follows a key at 0.5.
    key.time = Num(k, "time", 0, kp);
    // Equal times pass: 0, 0.5, 0.5 is accepted, while 0, 0.5, 0.4 fails at key 2.
    if (key.time < last) Fail(kp + "/time", "keys must be in time order");
    last = key.time;
    key.curve = ParseCurve(k, kp);
    switch (type) {
      case Timeline::Type::Rotate:
        key.v[0] = Num(k, "angle", 0, kp);
        break;
      case Timeline::Type::Translate:
        key.v[0] = Num(k, "x", 0, kp);
        key.v[1] = Num(k, "y", 0, kp);
        break;
      case Timeline::Type::Scale:
        // Scale falls back to 1, the neutral factor, where translate falls back to 0. A key with
        // only x set to 2 therefore stretches one axis and leaves y at 1.
        key.v[0] = Num(k, "x", 1, kp);
        key.v[1] = Num(k, "y", 1, kp);
        break;
      case Timeline::Type::Color: {
        Color c = ColorField(k, "color", Color::White(), kp);
        key.v[0] = c.r;
        key.v[1] = c.g;
        key.v[2] = c.b;
        key.v[3] = c.a;
        break;
      }
      case Timeline::Type::Attachment:
        // Absent or null gives an empty name, which stands for showing nothing in the slot.
        key.name = Str(k, "name", kp, false);
        break;
    }
    tl.keys.push_back(std::move(key));
  }
  return tl;
}

// Throws LoadError at the first problem, and the partly filled data is released with the
// shared_ptr.
std::shared_ptr<SkeletonData> Build(const Json& root) {
  if (!root.is_object()) Fail("", "expected an object at the top");
  auto data = std::make_shared<SkeletonData>();
  data->name = Str(root, "name", "", false);

  // The contains test must come first, because the library's const operator[] may not be used with
  // a missing key. An absent section becomes an empty array and fails the next check.
  const Json& bones = root.contains("bones") ? root["bones"] : Json::array();
  if (!bones.is_array() || bones.empty()) Fail("/bones", "expected at least one bone");
  for (size_t i = 0; i < bones.size(); ++i) {
    std::string p = "/bones/" + std::to_string(i);
    const Json& b = bones[i];
    BoneData bd;
    // FindBoneIndex returns this stored index and other code uses it as a position in the vector,
    // so the two must stay equal.
    bd.index = static_cast<int>(i);
    bd.name = Str(b, "name", p, true);
    // Names must be unique because every later reference goes by name, and the lookup would only
    // ever find the first.
    if (data->FindBoneIndex(bd.name) >= 0) Fail(p + "/name", "duplicate bone \"" + bd.name + "\"");
    std::string parent = Str(b, "parent", p, false);
    if (!parent.empty()) {
      // The bone itself is not in the list yet, so naming itself or a later bone gives -1 and
      // fails. Every parent index is therefore smaller than its child's, which rules out cycles
      // and lets a single forward pass see parents first.
      bd.parent = data->FindBoneIndex(parent);
      if (bd.parent < 0) Fail(p + "/parent", "parent \"" + parent + "\" must be listed before its child");
    } else if (i > 0) {
      // Together with the check above this makes bone 0 the one root: it can name no parent, since
      // none is listed yet, and every other bone must.
      Fail(p, "only the first bone may lack a parent");
    }
    bd.x = Num(b, "x", 0, p);
    bd.y = Num(b, "y", 0, p);
    bd.rotation = Num(b, "rotation", 0, p);
    bd.scaleX = Num(b, "scaleX", 1, p);
    bd.scaleY = Num(b, "scaleY", 1, p);
    bd.length = Num(b, "length", 0, p);
    data->bones.push_back(std::move(bd));
  }

  if (root.contains("slots")) {
    const Json& slots = root["slots"];
    if (!slots.is_array()) Fail("/slots", "expected an array");
    for (size_t i = 0; i < slots.size(); ++i) {
      std::string p = "/slots/" + std::to_string(i);
      SlotData sd;
      // The position in the file becomes the slot's index, and the order of this array is the
      // setup draw order.
      sd.index = static_cast<int>(i);
      sd.name = Str(slots[i], "name", p, true);
      if (data->FindSlotIndex(sd.name) >= 0) Fail(p + "/name", "duplicate slot \"" + sd.name + "\"");
      std::string bone = Str(slots[i], "bone", p, true);
      sd.bone = data->FindBoneIndex(bone);
      if (sd.bone < 0) Fail(p + "/bone", "no bone \"" + bone + "\"");
      sd.color = ColorField(slots[i], "color", Color::White(), p);
      sd.attachment = Str(slots[i], "attachment", p, false);
      data->slots.push_back(std::move(sd));
    }
  }

  if (root.contains("ik")) {
    const Json& iks = root["ik"];
    if (!iks.is_array()) Fail("/ik", "expected an array");
    for (size_t i = 0; i < iks.size(); ++i) {
      std::string p = "/ik/" + std::to_string(i);
      IkConstraintData c;
      c.name = Str(iks[i], "name", p, true);
      const Json& chain = iks[i].contains("bones") ? iks[i]["bones"] : Json::array();
      if (!chain.is_array() || chain.empty() || chain.size() > 2) Fail(p + "/bones", "expected one or two bone names");
      for (const Json& n : chain) {
        // An entry that is not a string takes the same path as an unknown name, and dump prints it
        // as JSON whatever its type.
        int index = n.is_string() ? data->FindBoneIndex(n.get<std::string>()) : -1;
        if (index < 0) Fail(p + "/bones", "no bone " + n.dump());
        c.bones.push_back(index);
      }
      // The order matters: parent first, then its direct child. Listing one bone twice fails as
      // well, since no bone is its own parent.
      if (c.bones.size() == 2 && data->bones[c.bones[1]].parent != c.bones[0])
        Fail(p + "/bones", "the second bone must be a child of the first");
      std::string target = Str(iks[i], "target", p, true);
      c.target = data->FindBoneIndex(target);
      if (c.target < 0) Fail(p + "/target", "no bone \"" + target + "\"");
      c.mix = Num(iks[i], "mix", 1, p);
      // Only the sign is kept: -0.5 becomes -1, while 0 and 3 both become 1.
      c.bendDirection = Num(iks[i], "bend", 1, p) < 0 ? -1 : 1;
      data->ikConstraints.push_back(std::move(c));
    }
  }

  if (root.contains("skins")) {
    const Json& skins = root["skins"];
    if (!skins.is_object()) Fail("/skins", "expected an object of skins");
    // The library's default object type sorts its keys, so skins are stored by name and not in
    // file order. Animations below behave the same way.
    for (auto& [skinName, slotMap] : skins.items()) {
      Skin skin;
      skin.name = skinName;
      // Names from the file may contain a slash, which would read as a further level of the path,
      // so they are escaped first.
      std::string sp = "/skins/" + JsonReader::Escape(skinName);
      if (!slotMap.is_object()) Fail(sp, "expected an object of slots");
      for (auto& [slotName, attachments] : slotMap.items()) {
        int slot = data->FindSlotIndex(slotName);
        if (slot < 0) Fail(sp + "/" + JsonReader::Escape(slotName), "no slot \"" + slotName + "\"");
        for (auto& [attName, att] : attachments.items()) {
          std::string ap = sp + "/" + JsonReader::Escape(slotName) + "/" + JsonReader::Escape(attName);
          VectorAttachment va;
          // Must be set before Add, which takes its map key from the attachment's name.
          va.name = attName;
          const Json& shapes = att.contains("shapes") ? att["shapes"] : Json::array();
          if (!shapes.is_array() || shapes.empty()) Fail(ap, "expected \"shapes\"");
          for (size_t k = 0; k < shapes.size(); ++k)
            va.shapes.push_back(ParseShape(shapes[k], ap + "/shapes/" + std::to_string(k)));
          skin.Add(slot, std::move(va));
        }
      }
      data->skins.push_back(std::move(skin));
    }
  }
  // Setup attachments can only be checked once all skins are read, as slots come earlier. One skin
  // holding the name is enough, so the skin in use at a given moment may still lack it.
  for (const SlotData& s : data->slots) {
    if (s.attachment.empty()) continue;
    bool found = false;
    for (const Skin& skin : data->skins) found = found || skin.Find(s.index, s.attachment) != nullptr;
    if (!found) Fail("/slots/" + std::to_string(s.index) + "/attachment", "no skin holds \"" + s.attachment + "\"");
  }

  if (root.contains("animations")) {
    const Json& anims = root["animations"];
    if (!anims.is_object()) Fail("/animations", "expected an object of animations");
    for (auto& [animName, a] : anims.items()) {
      std::string ap = "/animations/" + JsonReader::Escape(animName);
      Animation anim;
      anim.name = animName;
      float last = 0.0f;
      if (a.contains("bones")) {
        for (auto& [boneName, props] : a["bones"].items()) {
          int bone = data->FindBoneIndex(boneName);
          std::string bp = ap + "/bones/" + JsonReader::Escape(boneName);
          if (bone < 0) Fail(bp, "no bone \"" + boneName + "\"");
          for (auto& [prop, keys] : props.items()) {
            // Left unset on purpose: each branch either assigns it or ends in Fail, which does not
            // return.
            Timeline::Type t;
            if (prop == "rotate")
              t = Timeline::Type::Rotate;
            else if (prop == "translate")
              t = Timeline::Type::Translate;
            else if (prop == "scale")
              t = Timeline::Type::Scale;
            else
              Fail(bp + "/" + JsonReader::Escape(prop), "unknown bone timeline \"" + prop + "\"");
            anim.timelines.push_back(ParseTimeline(keys, t, bone, bp + "/" + prop));
          }
        }
      }
      if (a.contains("slots")) {
        for (auto& [slotName, props] : a["slots"].items()) {
          int slot = data->FindSlotIndex(slotName);
          std::string sp = ap + "/slots/" + JsonReader::Escape(slotName);
          if (slot < 0) Fail(sp, "no slot \"" + slotName + "\"");
          for (auto& [prop, keys] : props.items()) {
            Timeline::Type t;
            if (prop == "color")
              t = Timeline::Type::Color;
            else if (prop == "attachment")
              t = Timeline::Type::Attachment;
            else
              Fail(sp + "/" + JsonReader::Escape(prop), "unknown slot timeline \"" + prop + "\"");
            // Held in a local so that attachment names can be checked before the timeline is moved
            // into the animation.
            Timeline tl = ParseTimeline(keys, t, slot, sp + "/" + prop);
            if (t == Timeline::Type::Attachment) {
              for (size_t k = 0; k < tl.keys.size(); ++k) {
                const std::string& n = tl.keys[k].name;
                // An empty name hides the slot and needs no skin to hold it.
                bool found = n.empty();
                for (const Skin& skin : data->skins) found = found || skin.Find(slot, n) != nullptr;
                if (!found) Fail(sp + "/attachment/" + std::to_string(k), "no skin holds \"" + n + "\"");
              }
            }
            anim.timelines.push_back(std::move(tl));
          }
        }
      }
      // Taking back() needs no test because ParseTimeline refuses empty key lists, and as the
      // times are in order the last key is also the latest.
      for (const Timeline& tl : anim.timelines) last = std::max(last, tl.keys.back().time);
      // The file can lengthen an animation but not cut off its keys: with the last key at 1.2, a
      // duration of 1 gives 1.2 and a duration of 2 gives 2, holding the extra time at the end.
      // With no timelines and no duration the result is 0.
      anim.duration = std::max(last, Num(a, "duration", 0, ap));
      data->animations.push_back(std::move(anim));
    }
  }
  return data;
}

}  // namespace

// Returns null on failure, with the message going to error if the caller gave one and to the log
// otherwise. On success error is left untouched, so callers should test the returned pointer and
// not the string.
std::shared_ptr<SkeletonData> SkeletonJson::Parse(std::string_view text, std::string_view source, std::string* error) {
  try {
    // The reader refuses what the JSON library would throw on (numbers beyond a double)
    // and nesting beyond its limit, before anything here recurses into the tree.
    JsonReader reader{std::string(source), /*logErrors=*/false};
    Json root;
    if (!reader.Parse(text, root)) {
      if (error) {
        *error = reader.FirstError();
      } else {
        Log::Error("{}", reader.FirstError());
      }
      return nullptr;
    }
    return Build(root);
  } catch (const LoadError& e) {
    // Puts the source before the path, for example: bather.json: /bones/2: missing "name".
    const std::string message = std::string(source) + ": " + e.what();
    if (error)
      *error = message;
    else
      Log::Error("{}", message);
  } catch (const Json::exception& e) {
    // Covers exceptions thrown by the JSON library itself, which carry its own wording and not a
    // path built by Fail.
    const std::string message = std::string(source) + ": " + e.what();
    if (error)
      *error = message;
    else
      Log::Error("{}", message);
  }
  return nullptr;
}

// Passes its own error string so that Parse does not log, and then logs the message once here.
std::shared_ptr<SkeletonData> SkeletonJson::ReadFile(const std::filesystem::path& file) {
  auto text = Files::ReadText(file);
  if (!text) return nullptr;  // Files logged the failure
  std::string error;
  auto data = Parse(*text, file.string(), &error);
  if (!data) {
    Log::Error("{}", error);
    return nullptr;
  }
  // A skeleton without a name takes that of its file: bather.json becomes "bather".
  if (data->name.empty()) data->name = file.stem().string();
  return data;
}

}  // namespace engine
