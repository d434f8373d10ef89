/*
 * Turns hexadecimal colour text into channels, two digits at a time, with HexDigit giving -1 for
 * other characters.
 */
#include "engine/math/color.h"

namespace engine {

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

bool Color::TryParseHtml(std::string_view text, Color& out) {
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  if (text.size() != 6 && text.size() != 8) return false;
  // Alpha keeps this 1 when the text has only six digits.
  float channels[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < text.size() / 2; ++i) {
    int hi = HexDigit(text[i * 2]);
    int lo = HexDigit(text[i * 2 + 1]);
    if (hi < 0 || lo < 0) return false;
    channels[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  // Written only after all pairs have parsed, so a failure leaves out unchanged.
  out = {channels[0], channels[1], channels[2], channels[3]};
  return true;
}

}  // namespace engine
