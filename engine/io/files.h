// Whole-file text reads and crash-safe writes, folder listing and creation: the small
// set of file operations the engine and the game need (levels and tables are read
// through here, saved pictures and configuration are written through here). Paths are
// used as given; relative paths are relative to the current directory. Every failure is
// logged as an error naming the file, and reported through the return value.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Files {
 public:
  /// The whole file as bytes (no newline translation), or nullopt when it cannot be read.
  static std::optional<std::string> ReadText(const std::filesystem::path& file);

  /// Replaces `file` with `text` so that a crash or power loss at any moment leaves
  /// either the old or the new content, never a mix: the text goes to a temporary file
  /// in the same folder, which is flushed to disk, renamed over `file`, and then the
  /// folder itself is flushed so the rename survives. The folder must exist. True on
  /// success; on failure the old file is untouched and the temporary file removed.
  static bool WriteTextAtomic(const std::filesystem::path& file, std::string_view text);

  /// Names (not paths) of the regular files directly inside `folder`, sorted bytewise.
  /// With an extension ("json" or ".json") only names ending in it are listed. A missing
  /// folder lists as empty without an error; any other failure is logged.
  static std::vector<std::string> List(const std::filesystem::path& folder, std::string_view extension = {});

  static bool Exists(const std::filesystem::path& path);

  /// `text` as a normalised '/'-separated relative path that stays inside whatever folder
  /// it is joined to ("a/./b/" gives "a/b"), or nullopt for an empty, absolute or
  /// escaping path (any ".." left after normalising). Every address that becomes a file
  /// under the asset root passes through here.
  static std::optional<std::string> RelativeInside(std::string_view text);

  /// Creates `folder` and any missing parents. True when the folder exists afterwards.
  static bool CreateDirectories(const std::filesystem::path& folder);
};

}  // namespace engine
