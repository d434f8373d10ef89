#include "engine/storage/key_value_store.h"

#include <sqlite3.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/io/data_folder.h"
#include "engine/io/files.h"

namespace engine {

namespace {

// Durability choice: write-ahead log with synchronous=FULL. Each autocommit write appends
// its pages to store.db-wal and fsyncs that one file before returning, so it survives a
// power cut. The rollback journal with synchronous=FULL is equally durable but costs
// several fsyncs per write (journal, journal header, main file, journal removal), which
// adds up on phone flash where the game saves after every level and setting change.
// WAL with synchronous=NORMAL was rejected: it survives a killed process but can lose
// the last writes on power loss. The price of WAL is the -wal/-shm side files (moved
// aside together with the main file) and a local file system, which the data folder is.
constexpr const char* kSchema =
    "CREATE TABLE entries ("
    "  key TEXT PRIMARY KEY NOT NULL,"
    "  type INTEGER NOT NULL CHECK (type IN (1, 2, 3)),"
    "  value"  // no declared type: SQLite keeps each value's own storage class
    ") WITHOUT ROWID";
constexpr int kSchemaVersion = 1;
constexpr int kApplicationId = 0x42544C4E;  // "BTLN": marks the file as ours

// How long an open waits for another process holding the file (writing, or opening it).
constexpr int kBusyTimeoutMs = 5000;
constexpr auto kBusyPause = std::chrono::milliseconds(5);
constexpr int kBusyRetries = kBusyTimeoutMs / 5;

enum ValueType : int { kInt = 1, kFloat = 2, kString = 3 };

// Corrupt: proven not to be a usable store of ours, so it is moved aside. Denied: the
// player may not read or write it here (permissions, a read-only mount), which says
// nothing about the file's contents; it is retried read-only and never moved. Failed:
// anything else (busy, full or failing disk); moving the file would fix nothing.
enum class OpenStatus { Ok, Corrupt, Denied, Failed };

struct OpenResult {
  OpenStatus status = OpenStatus::Failed;
  std::string reason;
  sqlite3* db = nullptr;
  bool created = false;  // this open made the schema in an empty file
};

bool IsPermissionErrno(int error) { return error == EACCES || error == EPERM || error == EROFS; }

OpenStatus Classify(int rc, int systemErrno) {
  switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
      return OpenStatus::Corrupt;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return OpenStatus::Denied;
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
      return IsPermissionErrno(systemErrno) ? OpenStatus::Denied : OpenStatus::Failed;
    default:
      return OpenStatus::Failed;
  }
}

std::string ErrorText(sqlite3* db, int rc) {
  const std::string code = sqlite3_errstr(rc);
  std::string message = db ? sqlite3_errmsg(db) : code;
  message = message == code ? code : fmt::format("{} ({})", message, code);
  // SQLite's own words for an unopenable file say nothing about why; errno does.
  const int systemErrno = db ? sqlite3_system_errno(db) : 0;
  if (systemErrno != 0 &&
      ((rc & 0xff) == SQLITE_CANTOPEN || (rc & 0xff) == SQLITE_IOERR || (rc & 0xff) == SQLITE_READONLY)) {
    message += fmt::format(": {}", std::generic_category().message(systemErrno));
  }
  return message;
}

int BindText(sqlite3_stmt* statement, int index, std::string_view text) {
  // A null pointer would bind SQL NULL; an empty view is still an empty string.
  return sqlite3_bind_text64(statement, index, text.data() ? text.data() : "", text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

// Resets a statement and drops its bindings (which point into the caller's key) on scope exit.
class ResetOnExit {
 public:
  explicit ResetOnExit(sqlite3_stmt* statement) : statement_(statement) {}
  ~ResetOnExit() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }
  ResetOnExit(const ResetOnExit&) = delete;
  ResetOnExit& operator=(const ResetOnExit&) = delete;

 private:
  sqlite3_stmt* statement_;
};

// Runs a statement that returns at most one row and hands its first column to `onRow`.
// Returns the step's result code (SQLITE_ROW or SQLITE_DONE on success).
template <typename OnRow>
int QueryOne(sqlite3* db, const char* sql, OnRow onRow) {
  sqlite3_stmt* statement = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
  if (rc != SQLITE_OK) return rc;
  rc = sqlite3_step(statement);
  if (rc == SQLITE_ROW) onRow(statement);
  sqlite3_finalize(statement);
  return rc;
}

std::string QueryText(sqlite3* db, const char* sql, int& rc) {
  std::string text;
  rc = QueryOne(db, sql, [&](sqlite3_stmt* s) {
    const unsigned char* value = sqlite3_column_text(s, 0);
    text = value ? reinterpret_cast<const char*>(value) : "";
  });
  return text;
}

OpenResult Fail(OpenResult result, OpenStatus status, std::string reason) {
  sqlite3_close(result.db);
  result.db = nullptr;
  result.status = status;
  result.reason = std::move(reason);
  return result;
}

OpenResult Fail(OpenResult result, int rc, std::string reason) {
  const OpenStatus status = Classify(rc, sqlite3_system_errno(result.db));
  return Fail(std::move(result), status, std::move(reason));
}

// Reads the schema without writing anything (a foreign file must stay byte for byte as it
// was). The caller holds a transaction, so the three reads see one state of the file: a
// store being created by another process at this moment is seen either empty or whole.
// Empty string when the file is ours or empty; `fresh` says it has no schema yet.
std::string InspectSchema(sqlite3* db, int& rc, bool& fresh) {
  int applicationId = 0;
  int version = 0;
  int objects = 0;
  rc = QueryOne(db, "PRAGMA application_id", [&](sqlite3_stmt* s) { applicationId = sqlite3_column_int(s, 0); });
  if (rc != SQLITE_ROW) return ErrorText(db, rc);
  rc = QueryOne(db, "PRAGMA user_version", [&](sqlite3_stmt* s) { version = sqlite3_column_int(s, 0); });
  if (rc != SQLITE_ROW) return ErrorText(db, rc);
  rc = QueryOne(db, "SELECT count(*) FROM sqlite_schema", [&](sqlite3_stmt* s) { objects = sqlite3_column_int(s, 0); });
  if (rc != SQLITE_ROW) return ErrorText(db, rc);

  fresh = applicationId == 0 && version == 0 && objects == 0;
  rc = SQLITE_OK;
  if (fresh) return {};
  rc = SQLITE_CORRUPT;  // from here on every mismatch means "not our store"
  if (applicationId != kApplicationId) return fmt::format("not a bathline store (application id {:#x})", applicationId);
  if (version != kSchemaVersion) return fmt::format("schema version {}, expected {}", version, kSchemaVersion);
  std::vector<std::string> columns;
  sqlite3_stmt* info = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info('entries') ORDER BY cid", -1, &info, nullptr) ==
      SQLITE_OK) {
    while (sqlite3_step(info) == SQLITE_ROW) {
      columns.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(info, 0)));
    }
  }
  sqlite3_finalize(info);
  if (columns != std::vector<std::string>{"key", "type", "value"})
    return "wrong schema: no table entries(key, type, value)";
  rc = SQLITE_OK;
  return {};
}

// InspectSchema inside a transaction that `begin` opens ("BEGIN" to read, "BEGIN
// IMMEDIATE" to hold the write lock); the transaction stays open on success.
std::string InspectInTransaction(sqlite3* db, const char* begin, int& rc, bool& fresh) {
  rc = sqlite3_exec(db, begin, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return ErrorText(db, rc);
  std::string error = InspectSchema(db, rc, fresh);
  if (!error.empty() && (rc & 0xff) != SQLITE_CORRUPT) error = "reading the schema: " + error;
  if (!error.empty()) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  return error;
}

// Makes the schema in one write transaction. Another process may have made it since this
// one looked: under the write lock the file is looked at again, and a store made a moment
// earlier is taken as it is.
int CreateSchema(sqlite3* db, std::string& error, bool& created) {
  bool fresh = false;
  int rc = SQLITE_OK;
  error = InspectInTransaction(db, "BEGIN IMMEDIATE", rc, fresh);
  if (!error.empty()) return rc;
  if (fresh) {
    const std::string create = fmt::format("{}; PRAGMA application_id = {}; PRAGMA user_version = {}", kSchema,
                                           kApplicationId, kSchemaVersion);
    char* message = nullptr;
    rc = sqlite3_exec(db, create.c_str(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) error = "creating the table failed: " + std::string(message ? message : sqlite3_errstr(rc));
    sqlite3_free(message);
  }
  if (rc == SQLITE_OK) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    if (error.empty()) error = "creating the table failed: " + ErrorText(db, rc);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return rc;
  }
  created = fresh;
  return SQLITE_OK;
}

// "file:" URI of a path, every byte but the unreserved ones percent-encoded.
std::string FileUri(const std::filesystem::path& file, const char* query) {
  std::string uri = "file:";
  for (unsigned char c : file.string()) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      uri += fmt::format("%{:02X}", c);
    }
  }
  return uri + query;
}

OpenResult TryOpen(const std::filesystem::path& file, bool readOnly, bool immutable = false) {
  OpenResult result;
  const int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  const std::string name = immutable ? FileUri(file, "?immutable=1") : file.string();
  int rc = sqlite3_open_v2(name.c_str(), &result.db, flags | (immutable ? SQLITE_OPEN_URI : 0), nullptr);
  if (rc != SQLITE_OK) {
    // Something that is not a file in the store's place (a folder) is moved aside; a file
    // that cannot be created or opened is a permission or folder problem, not corruption.
    std::error_code ec;
    const bool foreign = std::filesystem::exists(file, ec) && !std::filesystem::is_regular_file(file, ec);
    return Fail(result, foreign ? OpenStatus::Corrupt : Classify(rc, sqlite3_system_errno(result.db)),
                ErrorText(result.db, rc));
  }
  sqlite3_extended_result_codes(result.db, 1);
  // Until the file has passed every check, closing must not touch the -wal file beside it:
  // SQLite deletes the log on the last close, and for a bad file it is part of what the
  // player may want back, so it is moved aside with the file, not lost.
  int persistLog = 1;
  sqlite3_file_control(result.db, "main", SQLITE_FCNTL_PERSIST_WAL, &persistLog);
  // Another instance of the game may be mid-write; wait for it rather than fail.
  sqlite3_busy_timeout(result.db, kBusyTimeoutMs);

  // The first read of the file: a non-database fails here with SQLITE_NOTADB.
  const std::string check = QueryText(result.db, "PRAGMA quick_check", rc);
  if (rc != SQLITE_ROW) return Fail(result, rc, "checking the file: " + ErrorText(result.db, rc));
  if (check != "ok") return Fail(result, OpenStatus::Corrupt, "integrity check failed: " + check);

  bool fresh = false;
  std::string schemaError = InspectInTransaction(result.db, "BEGIN", rc, fresh);
  if (!schemaError.empty()) return Fail(result, rc, schemaError);
  sqlite3_exec(result.db, "COMMIT", nullptr, nullptr, nullptr);
  if (readOnly) {
    // Nothing to read and nothing may be written: no store worth serving.
    if (fresh) return Fail(result, OpenStatus::Denied, "the file is empty and cannot be written");
    result.status = OpenStatus::Ok;
    return result;
  }

  // Only now that the file is known to be ours (or empty) does anything write to it.
  // Switching to the log needs the file to itself for a moment, and SQLite answers
  // "busy" at once instead of waiting (another process opening the store right now), or
  // quietly keeps the old mode while another connection reads the file in it.
  std::string mode;
  for (int attempt = 0;; ++attempt) {
    mode = QueryText(result.db, "PRAGMA journal_mode = WAL", rc);
    const bool busy = (rc & 0xff) == SQLITE_BUSY || (rc == SQLITE_ROW && mode != "wal" && file != ":memory:");
    if (!busy || attempt >= kBusyRetries) break;
    std::this_thread::sleep_for(kBusyPause);
  }
  if (rc != SQLITE_ROW) return Fail(result, rc, "setting the write-ahead log: " + ErrorText(result.db, rc));
  if (mode != "wal" && file != ":memory:") {
    Log::Warning("key-value store {}: journal mode is {}, not wal; writes stay durable but cost more", file.string(),
                 mode);
  }
  rc = sqlite3_exec(result.db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return Fail(result, rc, "setting synchronous writes: " + ErrorText(result.db, rc));

  if (fresh && (rc = CreateSchema(result.db, schemaError, result.created)) != SQLITE_OK) {
    return Fail(result, rc, schemaError);
  }
  persistLog = 0;
  sqlite3_file_control(result.db, "main", SQLITE_FCNTL_PERSIST_WAL, &persistLog);
  result.status = OpenStatus::Ok;
  return result;
}

// The store opened for reading only, when writing is denied. A read-only folder without
// the -shm index cannot be read the usual way; with no -wal beside the file either, the
// main file is all there is, so it is read as an unchanging file.
OpenResult TryOpenReadOnly(const std::filesystem::path& file) {
  OpenResult result = TryOpen(file, true);
  if (result.status == OpenStatus::Ok || Files::Exists(file.string() + "-wal")) return result;
  OpenResult immutable = TryOpen(file, true, true);
  return immutable.status == OpenStatus::Ok ? immutable : result;
}

std::string UtcStamp() {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
  return text;
}

// Renames file and its side files to "<file>.corrupt-<stamp>[-n]<side suffix>". False
// (with the error logged) when the main file cannot be moved; nothing is ever deleted.
bool MoveAside(const std::filesystem::path& file, const std::string& reason) {
  static constexpr const char* kSideSuffixes[] = {"-wal", "-shm", "-journal"};
  const std::string stem = file.string() + ".corrupt-" + UtcStamp();
  std::string aside = stem;
  for (int n = 2; Files::Exists(aside) || Files::Exists(aside + "-wal") || Files::Exists(aside + "-shm"); ++n) {
    aside = fmt::format("{}-{}", stem, n);
  }

  std::error_code ec;
  std::filesystem::rename(file, aside, ec);
  if (ec) {
    Log::Error("key-value store {} is unusable ({}) and cannot be moved aside to {}: {}", file.string(), reason, aside,
               ec.message());
    return false;
  }
  std::string moved = aside;
  for (const char* suffix : kSideSuffixes) {
    const std::string side = file.string() + suffix;
    if (!Files::Exists(side)) continue;
    std::filesystem::rename(side, aside + suffix, ec);
    if (ec) {
      Log::Error("key-value store: cannot move {} aside to {}: {}", side, aside + suffix, ec.message());
    } else {
      moved += ", " + aside + suffix;
    }
  }
  Log::Error("key-value store {} is unusable ({}); moved it aside to {} and started a fresh store", file.string(),
             reason, moved);
  return true;
}

struct DefaultStore {
  std::mutex mutex;
  std::unique_ptr<KeyValueStore> store;
};

DefaultStore& TheDefault() {
  static DefaultStore instance;
  return instance;
}

}  // namespace

std::unique_ptr<KeyValueStore> KeyValueStore::Open(const std::filesystem::path& file) {
  std::string reason;
  return Open(file, reason);
}

std::unique_ptr<KeyValueStore> KeyValueStore::Open(const std::filesystem::path& file, std::string& reason) {
  const bool memory = file == ":memory:";
  if (!memory && file.has_parent_path() && !Files::CreateDirectories(file.parent_path())) {
    reason = "the data folder cannot be made";
    return nullptr;
  }
  std::error_code ec;
  // Another process creating the store this very moment leaves it empty for a few
  // milliseconds: only an empty file older than that is a leftover worth a warning.
  // (The age is asked only of a file that exists: a missing one's time is the clock's
  // minimum, and subtracting that would overflow.)
  const bool foundEmpty = !memory && std::filesystem::is_regular_file(file, ec) &&
                          std::filesystem::file_size(file, ec) == 0 && !Files::Exists(file.string() + "-wal") &&
                          std::filesystem::file_time_type::clock::now() - std::filesystem::last_write_time(file, ec) >
                              std::chrono::seconds(2);

  OpenResult result = TryOpen(file, false);
  if (result.status == OpenStatus::Corrupt) {
    if (!MoveAside(file, result.reason)) {
      reason = result.reason;
      return nullptr;
    }
    result = TryOpen(file, false);
  }
  bool readOnly = false;
  if (result.status == OpenStatus::Denied && Files::Exists(file)) {
    OpenResult readable = TryOpenReadOnly(file);
    if (readable.status == OpenStatus::Ok) {
      Log::Error(
          "key-value store {} cannot be written ({}); it is open read-only: saved values are read, nothing "
          "new is saved",
          file.string(), result.reason);
      result = std::move(readable);
      readOnly = true;
    } else {
      Log::Error("key-value store {} cannot be read ({}); the file is left as it is and nothing is saved",
                 file.string(), readable.reason);
      reason = readable.reason;
      return nullptr;
    }
  }
  if (result.status != OpenStatus::Ok) {
    Log::Error("key-value store {} cannot be opened: {}", file.string(), result.reason);
    reason = result.reason;
    return nullptr;
  }
  if (!readOnly && sqlite3_db_readonly(result.db, "main") == 1) {
    // SQLite opens a write-protected file for reading without a word.
    Log::Error(
        "key-value store {} is write-protected; it is open read-only: saved values are read, nothing new is "
        "saved",
        file.string());
    readOnly = true;
  }
  if (result.created && foundEmpty) {
    Log::Warning("key-value store {}: the file was empty (0 bytes) where a store was expected; started a fresh store",
                 file.string());
  }
  std::unique_ptr<KeyValueStore> store(new KeyValueStore(file, result.db));
  store->readOnly_ = readOnly;
  if (!store->Prepare()) {
    reason = "preparing its statements failed";
    return nullptr;
  }
  return store;
}

std::unique_ptr<KeyValueStore> KeyValueStore::OpenDefault() { return Open(DataFolder::Path() / kDefaultFileName); }

KeyValueStore& KeyValueStore::Default() {
  DefaultStore& d = TheDefault();
  std::lock_guard lock(d.mutex);
  if (!d.store) {
    std::string reason;
    d.store = Open(DataFolder::Path() / kDefaultFileName, reason);
    if (!d.store) {
      Log::Error(
          "key-value store: no store in the data folder ({}); keeping values in memory, nothing is saved this run",
          reason);
      d.store = Open(":memory:");
      d.store->unsaved_ = reason;
    }
  }
  return *d.store;
}

void KeyValueStore::CloseDefault() {
  DefaultStore& d = TheDefault();
  std::lock_guard lock(d.mutex);
  d.store.reset();
}

KeyValueStore::KeyValueStore(std::filesystem::path file, sqlite3* db) : file_(std::move(file)), db_(db) {}

KeyValueStore::~KeyValueStore() {
  for (sqlite3_stmt* statement : {put_, get_, has_, delete_, deleteAll_}) sqlite3_finalize(statement);
  // The last connection to close folds the write-ahead log into the main file and removes it.
  sqlite3_close(db_);
}

bool KeyValueStore::Prepare() {
  struct Entry {
    sqlite3_stmt** statement;
    const char* sql;
  };
  const Entry entries[] = {
      {&put_,
       "INSERT INTO entries (key, type, value) VALUES (?1, ?2, ?3) "
       "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value"},
      {&get_, "SELECT type, value FROM entries WHERE key = ?1"},
      {&has_, "SELECT 1 FROM entries WHERE key = ?1"},
      {&delete_, "DELETE FROM entries WHERE key = ?1"},
      {&deleteAll_, "DELETE FROM entries"},
  };
  for (const Entry& e : entries) {
    int rc = sqlite3_prepare_v3(db_, e.sql, -1, SQLITE_PREPARE_PERSISTENT, e.statement, nullptr);
    if (rc != SQLITE_OK) {
      Log::Error("key-value store {}: preparing \"{}\" failed: {}", file_.string(), e.sql, ErrorText(db_, rc));
      return false;
    }
  }
  return true;
}

bool KeyValueStore::Refused(std::string_view key, std::string_view action) const {
  if (readOnly_) {
    Log::Error("key-value store {}: {} \"{}\" refused: the store is read-only", file_.string(), action, key);
    return true;
  }
  return false;
}

bool KeyValueStore::Write(sqlite3_stmt* statement, std::string_view key, std::string_view action) {
  ResetOnExit reset(statement);
  if (Refused(key, action)) return false;
  int rc = BindText(statement, 1, key);
  if (rc == SQLITE_OK) rc = sqlite3_step(statement);
  if (rc != SQLITE_DONE) {
    Log::Error("key-value store {}: {} \"{}\" failed: {}", file_.string(), action, key, ErrorText(db_, rc));
    return false;
  }
  if (!unsaved_.empty()) {
    // The stand-in keeps the value so this run goes on consistently, but it is not saved.
    Log::Error("key-value store: {} \"{}\" is kept for this run only, not saved ({})", action, key, unsaved_);
    return false;
  }
  return true;
}

bool KeyValueStore::ReadRow(sqlite3_stmt* statement, std::string_view key) const {
  int rc = BindText(statement, 1, key);
  if (rc == SQLITE_OK) rc = sqlite3_step(statement);
  if (rc == SQLITE_ROW) return true;
  if (rc != SQLITE_DONE) {
    Log::Error("key-value store {}: reading \"{}\" failed: {}", file_.string(), key, ErrorText(db_, rc));
  }
  return false;
}

bool KeyValueStore::SetInt(std::string_view key, int value) {
  sqlite3_bind_int(put_, 2, kInt);
  sqlite3_bind_int64(put_, 3, value);
  return Write(put_, key, "setting");
}

bool KeyValueStore::SetFloat(std::string_view key, float value) {
  sqlite3_bind_int(put_, 2, kFloat);
  // SQLite turns a NaN into NULL; GetFloat turns it back.
  sqlite3_bind_double(put_, 3, static_cast<double>(value));
  return Write(put_, key, "setting");
}

bool KeyValueStore::SetString(std::string_view key, std::string_view value) {
  sqlite3_bind_int(put_, 2, kString);
  BindText(put_, 3, value);
  return Write(put_, key, "setting");
}

int KeyValueStore::GetInt(std::string_view key, int defaultValue) const {
  ResetOnExit reset(get_);
  if (!ReadRow(get_, key) || sqlite3_column_int(get_, 0) != kInt) return defaultValue;
  sqlite3_int64 value = sqlite3_column_int64(get_, 1);
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return defaultValue;
  return static_cast<int>(value);
}

float KeyValueStore::GetFloat(std::string_view key, float defaultValue) const {
  ResetOnExit reset(get_);
  if (!ReadRow(get_, key) || sqlite3_column_int(get_, 0) != kFloat) return defaultValue;
  if (sqlite3_column_type(get_, 1) == SQLITE_NULL) return std::numeric_limits<float>::quiet_NaN();
  return static_cast<float>(sqlite3_column_double(get_, 1));
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
  ResetOnExit reset(get_);
  if (!ReadRow(get_, key) || sqlite3_column_int(get_, 0) != kString) return std::string(defaultValue);
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(get_, 1));
  return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(get_, 1))) : std::string();
}

bool KeyValueStore::HasKey(std::string_view key) const {
  ResetOnExit reset(has_);
  return ReadRow(has_, key);
}

bool KeyValueStore::DeleteKey(std::string_view key) { return Write(delete_, key, "deleting"); }

bool KeyValueStore::DeleteAll() {
  ResetOnExit reset(deleteAll_);
  if (Refused("*", "deleting")) return false;
  int rc = sqlite3_step(deleteAll_);
  if (rc != SQLITE_DONE) {
    Log::Error("key-value store {}: deleting all keys failed: {}", file_.string(), ErrorText(db_, rc));
    return false;
  }
  if (!unsaved_.empty()) {
    Log::Error("key-value store: deleting all keys holds for this run only, not saved ({})", unsaved_);
    return false;
  }
  return true;
}

std::string KeyValueStore::JournalMode() const {
  std::string mode;
  QueryOne(db_, "PRAGMA journal_mode", [&](sqlite3_stmt* s) {
    const unsigned char* text = sqlite3_column_text(s, 0);
    mode = text ? reinterpret_cast<const char*>(text) : "";
  });
  return mode;
}

int KeyValueStore::SynchronousLevel() const {
  int level = -1;
  QueryOne(db_, "PRAGMA synchronous", [&](sqlite3_stmt* s) { level = sqlite3_column_int(s, 0); });
  return level;
}

bool KeyValueStore::Flush() {
  if (readOnly_) return true;  // nothing was written, nothing to fold
  int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  // An in-memory store has no log to fold; SQLite answers that with SQLITE_OK as well.
  if (rc != SQLITE_OK) {
    Log::Error("key-value store {}: checkpoint failed: {}", file_.string(), ErrorText(db_, rc));
    return false;
  }
  return true;
}

}  // namespace engine
