/*
 * Scans the string once from tag to tag, keeping a stack of colours whose top paints the text
 * between them. Plain stretches and tags that are not understood go through the same append step,
 * which joins neighbours of equal colour into one run. Stripping tags reuses the parser and drops
 * the colours.
 */
#include "engine/ui/rich_text.h"

#include <cctype>
#include <string>

namespace engine {

namespace {

bool NamedColor(std::string_view name, Color& out) {
  struct Named {
    const char* name;
    uint32_t rgb;
  };
  static const Named kNames[] = {{"red", 0xFF0000},   {"green", 0x008000},  {"blue", 0x0000FF},  {"white", 0xFFFFFF},
                                 {"black", 0x000000}, {"yellow", 0xFFFF00}, {"orange", 0xFFA500}};
  for (const Named& n : kNames) {
    if (name == n.name) {
      out = Color::Hex(n.rgb);
      return true;
    }
  }
  return false;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  // tolower is undefined for negative values, which bytes of non-ASCII text can be where char is
  // signed.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

void Append(std::vector<TextRun>& runs, std::string_view text, Color color) {
  if (text.empty()) return;
  if (!runs.empty() && runs.back().color == color) {
    runs.back().text.append(text);
    return;
  }
  runs.push_back({std::string(text), color});
}

}  // namespace

std::vector<TextRun> RichText::Parse(std::string_view text, Color baseColor) {
  std::vector<TextRun> runs;
  // The base colour at the bottom is never popped, so back() is valid throughout.
  std::vector<Color> colors{baseColor};
  int openOther[3] = {0, 0, 0};  // b, i, size
  size_t i = 0;
  while (i < text.size()) {
    size_t lt = text.find('<', i);
    if (lt == std::string_view::npos) {
      Append(runs, text.substr(i), colors.back());
      break;
    }
    Append(runs, text.substr(i, lt - i), colors.back());
    size_t gt = text.find('>', lt + 1);
    // An opening bracket that is never closed makes the rest of the string literal text.
    if (gt == std::string_view::npos) {
      Append(runs, text.substr(lt), colors.back());
      break;
    }
    std::string tag = Lower(text.substr(lt + 1, gt - lt - 1));
    bool understood = false;
    if (tag.rfind("color=", 0) == 0) {
      // Skips the bracket and the six characters of "color=", 7 in all; one matching pair of
      // quotes is removed next.
      std::string value(text.substr(lt + 7, gt - lt - 7));
      if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
      }
      Color c;
      if ((!value.empty() && value[0] == '#' && Color::TryParseHtml(value, c)) || NamedColor(Lower(value), c)) {
        colors.push_back(c);
        understood = true;
      }
    } else if (tag == "/color") {
      if (colors.size() > 1) {
        colors.pop_back();
        understood = true;
      }
    } else if (tag == "b" || tag == "i" || tag.rfind("size=", 0) == 0) {
      ++openOther[tag == "b" ? 0 : tag == "i" ? 1 : 2];
      understood = true;
    } else if (tag == "/b" || tag == "/i" || tag == "/size") {
      int& count = openOther[tag == "/b" ? 0 : tag == "/i" ? 1 : 2];
      // Counted rather than stacked, so <b><i></b></i> is dropped whole although it crosses.
      if (count > 0) {
        --count;
        understood = true;
      }
    }
    if (!understood) Append(runs, text.substr(lt, gt - lt + 1), colors.back());
    i = gt + 1;
  }
  return runs;
}

std::string RichText::StripTags(std::string_view text) {
  std::string out;
  for (const TextRun& run : Parse(text, Color::White())) out += run.text;
  return out;
}

}  // namespace engine
