// A typed key-value store (ints, floats, strings) in one SQLite file: what the game keeps
// between runs (progress, stars, settings, energy instants, ad counters). The sdk's typed
// storage facade and the game's managers call it, normally through Default().
//
// Each key holds one value of one type; reading it as another type gives the caller's
// default, as does a missing key. Every Set/Delete is durable when it returns true: it
// survives the process being killed and the machine losing power right afterwards. A
// failed write is logged and returns false; the key keeps its previous value.
//
// A store file that is not a database, fails SQLite's integrity check or has a schema
// this code did not write is never deleted: it is renamed aside (with its -wal and -shm
// files) to "<file>.corrupt-<UTC yyyymmdd-hhmmss>", the names are logged, and a fresh
// store takes its place. A file that may not be read or written (permissions, a
// read-only folder or mount) is not corrupt and is never moved: when it can be read it is
// opened read-only (reads are served, every write is refused with a logged error);
// otherwise Open fails. An empty (0-byte) file becomes a fresh store, with a warning.
// Several processes may open the same store at once, a store not made yet included.
//
// Threading: one SQLite connection per object; use an object from one thread at a time
// (the main loop).
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class KeyValueStore {
 public:
  static constexpr std::string_view kDefaultFileName = "store.db";

  /// Opens (creating if missing, with its folder) the store in `file`, moving a corrupt
  /// file aside first. Null only when no usable store can be made there (the folder is
  /// not writable, the disk is full, another process holds the file locked); the reason
  /// is logged.
  static std::unique_ptr<KeyValueStore> Open(const std::filesystem::path& file);
  /// As above; on failure `reason` says why (also logged).
  static std::unique_ptr<KeyValueStore> Open(const std::filesystem::path& file, std::string& reason);
  /// Open(DataFolder::Path() / "store.db").
  static std::unique_ptr<KeyValueStore> OpenDefault();

  /// The process-wide store, opened by OpenDefault on first use. When the data folder
  /// gives no usable store, the error is logged and an in-memory store stands in, so the
  /// game runs on and saves nothing this run: the stand-in keeps each value for the run,
  /// but every write logs that it was not saved (with the reason) and returns false.
  static KeyValueStore& Default();
  /// Closes the process-wide store; the next Default() opens it again (for example after
  /// the data folder changed). References taken from Default() dangle afterwards.
  static void CloseDefault();

  ~KeyValueStore();
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  bool SetInt(std::string_view key, int value);
  int GetInt(std::string_view key, int defaultValue = 0) const;
  /// Any float round-trips bit for bit, infinities and NaN included.
  bool SetFloat(std::string_view key, float value);
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  /// Bytes are kept as given (UTF-8 expected, embedded zeros allowed).
  bool SetString(std::string_view key, std::string_view value);
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

  bool HasKey(std::string_view key) const;
  /// True when the key is gone afterwards (also when it never existed).
  bool DeleteKey(std::string_view key);
  bool DeleteAll();

  /// Writes are already durable when they return, so there is nothing to save here. Folds
  /// the write-ahead log back into the main file (a cheap step that keeps the -wal file
  /// small); call it when the app goes to the background or quits.
  bool Flush();

  /// The store's file (":memory:" for the in-memory stand-in).
  const std::filesystem::path& File() const { return file_; }
  /// True when the file could only be opened for reading: every write is refused.
  bool ReadOnly() const { return readOnly_; }

  /// The connection's durability settings as SQLite reports them: the journal mode
  /// ("wal") and the synchronous level (2 = FULL). For the log and the tests pinning them.
  std::string JournalMode() const;
  int SynchronousLevel() const;

 private:
  KeyValueStore(std::filesystem::path file, sqlite3* db);
  bool Prepare();
  /// Logs and answers true when this store may not write (read-only).
  bool Refused(std::string_view key, std::string_view action) const;
  bool Write(sqlite3_stmt* statement, std::string_view key, std::string_view action);
  /// Steps a read statement bound to `key`; true when a row is ready (the caller resets).
  bool ReadRow(sqlite3_stmt* statement, std::string_view key) const;

  std::filesystem::path file_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* put_ = nullptr;
  sqlite3_stmt* get_ = nullptr;
  sqlite3_stmt* has_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;
  bool readOnly_ = false;
  std::string unsaved_;  // the in-memory stand-in: why nothing is saved
};

}  // namespace engine
