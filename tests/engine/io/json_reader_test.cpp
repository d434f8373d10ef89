// The one JSON reader: documents that must be refused cleanly (syntax, numbers beyond a
// double, nesting beyond the limit), typed reads that check kind, finiteness and range,
// and the "file: /path: what" message every loader logs; then the same inputs through
// the loaders that used to abort on them.
#include "engine/io/json_reader.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_clip_library.h"
#include "engine/core/log.h"
#include "engine/input/scripted_pointer.h"
#include "engine/io/scratch_folder.h"
#include "engine/scene/scene.h"
#include "engine/templates/templates.h"

namespace engine {
namespace {

// Wraps inner in depth pairs of square brackets, so Nested(2) gives [[1]]. With an object as
// inner, the text is one level deeper than depth.
std::string Nested(int depth, std::string_view inner = "1") {
  return std::string(static_cast<size_t>(depth), '[') + std::string(inner) +
         std::string(static_cast<size_t>(depth), ']');
}

TEST(JsonReaderTest, DocumentsThatCannotBeReadAreErrorsAtTheRoot) {
  struct Row {
    std::string text;
    std::string message;  // start of the first error, "" for a document that parses
  };
  // The inputs are built from kMaxDepth but the messages spell out 256, so a change of the limit
  // has to be made here too. Messages are compared as prefixes, which leaves the JSON library free
  // to word the rest.
  const std::vector<Row> rows = {
      {"[1e400]", "doc.json: /: not valid JSON: [json.exception.out_of_range.406]"},
      {"[-1e400, 2]", "doc.json: /: not valid JSON: [json.exception.out_of_range.406]"},
      {"{\"a\": ", "doc.json: /: not valid JSON: [json.exception.parse_error.101]"},
      {"", "doc.json: /: not valid JSON"},
      {Nested(JsonReader::kMaxDepth), ""},
      {Nested(JsonReader::kMaxDepth + 1), "doc.json: /: not valid JSON: nested deeper than 256"},
      {Nested(30000), "doc.json: /: not valid JSON: nested deeper than 256"},
      // Brackets inside strings are not nesting, escaped quotes do not end a string.
      {"[\"" + std::string(1000, '[') + "\\\"{{{\"]", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text.substr(0, 40));
    LogCapture log;
    JsonReader reader("doc.json");
    // A marker value: a refused document must leave it in place, so a caller is not handed a
    // half-parsed result.
    nlohmann::json out = "untouched";
    const bool ok = reader.Parse(row.text, out);
    if (row.message.empty()) {
      EXPECT_TRUE(ok) << reader.FirstError();
      EXPECT_FALSE(reader.failed());
      continue;
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(out, "untouched");
    EXPECT_TRUE(reader.FirstError().starts_with(row.message)) << reader.FirstError();
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  }
  // Five arrays plus the number inside them make 6, so Depth counts the innermost value as a
  // level. The limit on text counts brackets alone, which is why kMaxDepth brackets around a
  // number still parse above.
  EXPECT_EQ(JsonReader::Depth(nlohmann::json::parse(Nested(5))), 6);
}

TEST(JsonReaderTest, TypedReadsCheckKindFinitenessAndRangeAndLeaveTheValueOnError) {
  // The values sit close to the rules: 1e39 fits a double but no float, 4294967296 is 2^32, and
  // 18446744073709551615 is 2^64 - 1, too big for int64_t. 3.0 passes as an integer because it has
  // no fraction, 2.5 does not.
  const nlohmann::json doc = nlohmann::json::parse(R"({
    "speed": 1e39, "count": 4294967296, "half": 2.5, "whole": 3.0, "flag": 1, "name": 7,
    "ok": 0.25, "list": [1, "two"], "big": 18446744073709551615
  })");
  // One reader serves all the calls, and a failed read does not stop the next. Its errors pile up
  // in call order, the order of the expected list, so a moved or added failing read changes that
  // list as well.
  JsonReader r("level.json", /*logErrors=*/false);
  float speed = 5.0f;
  int count = 9, half = 9, whole = 0;
  bool flag = false;
  std::string name = "keep";
  double ok = 0.0;
  uint8_t small = 1;
  int64_t big = 0;
  EXPECT_FALSE(r.Optional(doc, "speed", speed));
  EXPECT_FALSE(r.Optional(doc, "count", count));
  EXPECT_FALSE(r.Optional(doc, "half", half));
  EXPECT_TRUE(r.Optional(doc, "whole", whole));
  EXPECT_FALSE(r.Optional(doc, "flag", flag));
  EXPECT_FALSE(r.Optional(doc, "name", name));
  EXPECT_FALSE(r.Optional(doc, "ok", ok, 0.5, 1.0));
  EXPECT_FALSE(r.Optional(doc, "big", big));
  // A missing key is fine for Optional, which returns true and leaves small at 1; Required reports
  // the same key as missing.
  EXPECT_TRUE(r.Optional(doc, "absent", small));
  EXPECT_FALSE(r.Required(doc, "absent", small));
  {
    // Scopes add to the path while they live, here list and then 1, giving /list/1. The block ends
    // them before KnownKeys runs, so its error starts from the root again.
    JsonReader::Scope list(r, "list");
    JsonReader::Scope item(r, 1);
    EXPECT_FALSE(r.Read(doc["list"][1], count));
  }
  // A slash inside a key is written ~1 in the path, as JSON Pointer asks, so it cannot pass for a
  // separator. The key _note is not in the known list either, yet it yields no error.
  EXPECT_FALSE(r.KnownKeys(nlohmann::json::parse(R"({"a/b": 1, "_note": 2})"), {"x"}));

  EXPECT_EQ(speed, 5.0f);
  EXPECT_EQ(count, 9);
  EXPECT_EQ(half, 9);
  EXPECT_EQ(whole, 3);
  EXPECT_EQ(name, "keep");
  EXPECT_EQ(small, 1);
  const std::vector<std::string> expected = {
      "level.json: /speed: 1e+39 is out of range (at most 3.4028234663852886e+38)",
      "level.json: /count: 4294967296 is out of range (-2147483648 to 2147483647)",
      "level.json: /half: expected an integer, got a number",
      "level.json: /flag: expected true or false, got an integer",
      "level.json: /name: expected a string, got an integer",
      "level.json: /ok: 0.25 is out of range (0.5 to 1)",
      "level.json: /big: 18446744073709551615 is out of range (-9223372036854775808 to 9223372036854775807)",
      "level.json: /: missing \"absent\"",
      "level.json: /list/1: expected an integer, got a string",
      "level.json: /a~1b: unknown key 'a/b' (known keys: x)",
  };
  EXPECT_EQ(r.Errors(), expected);
  EXPECT_EQ(r.FirstError(), expected.front());
  EXPECT_EQ(r.path(), "");
}

// The inputs that used to abort the process now end in one clear error each.
TEST(JsonReaderTest, LoadersReportBadDocumentsInsteadOfAborting) {
  Scene scene;
  {
    LogCapture log;
    EXPECT_EQ(Templates::InstantiateText(scene, "[1e400]", "maps/huge.json"), nullptr);
    EXPECT_TRUE(Templates::LastError().starts_with("maps/huge.json: /: not valid JSON")) << Templates::LastError();
    EXPECT_EQ(Templates::InstantiateText(scene, Nested(30000, "{}"), "maps/deep.json"), nullptr);
    EXPECT_TRUE(Templates::LastError().starts_with("maps/deep.json: /: not valid JSON: nested deeper"));
    // A tree built in code is bounded too (each child one object deeper).
    nlohmann::json deep = nlohmann::json::object();
    // Each round puts the previous object in a new one's children array, so 1001 objects end up
    // inside one another. No text is parsed here, so the limit has to hold for the finished tree
    // as well.
    for (int i = 0; i < 1000; ++i) deep = nlohmann::json{{"children", nlohmann::json::array({deep})}};
    EXPECT_EQ(Templates::InstantiateJson(scene, deep, "code"), nullptr);
    EXPECT_NE(Templates::LastError().find("objects nested deeper than 256 levels"), std::string::npos);
    EXPECT_EQ(scene.roots().size(), 0u);
  }
  {
    LogCapture log;
    EXPECT_FALSE(ScriptedPointer::FromJson(R"({"events": [{"t": 0, "type": "down", "x": 1e400, "y": 0}]})", "s.json"));
    EXPECT_FALSE(ScriptedPointer::FromJson(R"({"events": [{"t": 0, "type": "tap", "x": 1, "y": 0}]})", "s.json"));
    EXPECT_FALSE(ScriptedPointer::FromJson(R"({"events": [{"t": "soon", "type": "up", "x": 1, "y": 0}]})", "s.json"));
    EXPECT_TRUE(log.Has(LogLevel::Error, "s.json: /events/0/type: 'tap' is not down, move or up"));
    EXPECT_TRUE(log.Has(LogLevel::Error, "s.json: /events/0/t: expected a number, got a string"));
    auto good = ScriptedPointer::FromJson(
        R"({"space": "screen", "events": [{"t": 0.5, "type": "up", "x": 1, "y": 2}]})", "s.json");
    ASSERT_TRUE(good);
    ASSERT_EQ(good->events().size(), 1u);
    EXPECT_FALSE(good->events()[0].world);
  }
  {
    // A recipe whose name is not a string costs only that clip.
    test::ScratchFolder folder;
    test::WriteBytes(folder / "bad.json", R"({"name": 5, "label": "Sfx"})");
    test::WriteBytes(folder / "worse.json", R"({"name": "x", "label": ["Sfx"]})");
    test::WriteBytes(folder / "good.json", R"({"name": "beep", "label": "Sfx", "duration": 0.05,
      "voices": [{"wave": "sine", "notes": [{"beat": 0, "beats": 0.1, "pitch": 440}]}]})");
    LogCapture log;
    // The library is shared by the whole process, so its folder is saved, then put back before the
    // scratch folder is deleted at the end of the block.
    AudioClipLibrary& library = AudioClipLibrary::Instance();
    const std::filesystem::path saved = library.folder();
    library.SetFolder(folder.Path());
    EXPECT_EQ(library.Names(), std::vector<std::string>{"beep"});
    library.SetFolder(saved);
    EXPECT_TRUE(
        log.Has(LogLevel::Error, (folder / "bad.json").string() + ": /name: expected a string, got an integer"));
    EXPECT_TRUE(
        log.Has(LogLevel::Error, (folder / "worse.json").string() + ": /label: expected a string, got an array"));
  }
}

}  // namespace
}  // namespace engine
