/*
 * Builds the parameters of an ad request and writes them out as log text or as JSON for the native
 * side. Every constructor ends up in the default one, which measures the window, so an object
 * carries the size from the moment it was made.
 */
#include "sdk/ad/zorv_ad_parame.h"

#include <fmt/format.h>

#include "engine/render/screen.h"
#include "engine/scene/game_object.h"

ZorvAdParame::ZorvAdParame() : winSizeWidth(engine::Screen::width()), winSizeHeight(engine::Screen::height()) {}

// Margins, scale and parent keep their defaults, so this form suits ads that are placed by id
// alone.
ZorvAdParame::ZorvAdParame(int location_, bool isTimeRefresh_) : ZorvAdParame() {
  location = location_;
  isTimeRefresh = isTimeRefresh_;
}

ZorvAdParame::ZorvAdParame(engine::Transform* parent_, float left_, float top_, float right_, float bottom_)
    : ZorvAdParame() {
  parent = parent_;
  left = left_;
  top = top_;
  right = right_;
  bottom = bottom_;
}

ZorvAdParame::ZorvAdParame(engine::Transform* parent_, float left_, float top_, float right_, float bottom_,
                           float scale_)
    : ZorvAdParame(parent_, left_, top_, right_, bottom_) {
  scale = scale_;
}

std::string ZorvAdParame::ToString() const {
  const engine::Transform* p = parent.Get();
  // A missing parent is printed as "null", so an object without a node can be logged too.
  const std::string parentText = p ? p->gameObject().name() : "null";
  return fmt::format("adParame: #location={}  #parent={} #left={} #top={} #right={} #bottom={} #scale={}", location,
                     parentText, left, top, right, bottom, scale);
}

nlohmann::ordered_json ZorvAdParame::ToJson() const {
  // ordered_json keeps insertion order, so the order of these assignments is the order of the keys
  // sent; the plain json type would sort them.
  nlohmann::ordered_json j;
  j["location"] = location;
  j["isTimeRefresh"] = isTimeRefresh;
  // The key is kept with a null value, as a scene node has no JSON form.
  j["parent"] = nullptr;
  j["left"] = left;
  j["top"] = top;
  j["right"] = right;
  j["bottom"] = bottom;
  j["scale"] = scale;
  j["winSizeWidth"] = winSizeWidth;
  j["winSizeHeight"] = winSizeHeight;
  j["language"] = language;
  return j;
}
