#include "engine/storage/key_value_store.h"

#include <sqlite3.h>

#include <cmath>
#include <ctime>
#include <limits>
#include <mutex>
#include <system_error>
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

enum ValueType : int { kInt = 1, kFloat = 2, kString = 3 };

enum class OpenStatus { Ok, Corrupt, Failed };

struct OpenResult {
  OpenStatus status = OpenStatus::Failed;
  std::string reason;
  sqlite3* db = nullptr;
};

// A damaged or foreign file is moved aside; a busy, full or failing disk is not the file's
// fault and moving it would lose nothing but also fix nothing, so those only fail.
OpenStatus Classify(int rc) {
  switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
    case SQLITE_CANTOPEN:
      return OpenStatus::Corrupt;
    default:
      return OpenStatus::Failed;
  }
}

std::string ErrorText(sqlite3* db, int rc) {
  const std::string code = sqlite3_errstr(rc);
  const std::string message = db ? sqlite3_errmsg(db) : code;
  return message == code ? code : fmt::format("{} ({})", message, code);
}

int BindText(sqlite3_stmt* statement, int index, std::string_view text) {
  // A null pointer would bind SQL NULL; an empty view is still an empty string.
  return sqlite3_bind_text64(statement, index, text.data() ? text.data() : "", text.size(), SQLITE_STATIC,
                             SQLITE_UTF8);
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

OpenResult Fail(OpenResult result, OpenStatus status, std::string reason) {
  sqlite3_close(result.db);
  result.db = nullptr;
  result.status = status;
  result.reason = std::move(reason);
  return result;
}

// Reads the schema without writing anything (a foreign file must stay byte for byte as it
// was). Empty string when the file is ours or empty; `fresh` says it has no schema yet.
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
  if (columns != std::vector<std::string>{"key", "type", "value"}) return "wrong schema: no table entries(key, type, value)";
  rc = SQLITE_OK;
  return {};
}

int CreateSchema(sqlite3* db, std::string& error) {
  const std::string create = fmt::format("BEGIN IMMEDIATE; {}; PRAGMA application_id = {}; PRAGMA user_version = {}; COMMIT",
                                         kSchema, kApplicationId, kSchemaVersion);
  char* message = nullptr;
  int rc = sqlite3_exec(db, create.c_str(), nullptr, nullptr, &message);
  if (rc != SQLITE_OK) {
    error = "creating the table failed: " + std::string(message ? message : sqlite3_errstr(rc));
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  sqlite3_free(message);
  return rc;
}

OpenResult TryOpen(const std::filesystem::path& file) {
  OpenResult result;
  int rc = sqlite3_open_v2(file.c_str(), &result.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    // A file that exists and cannot be opened (a folder in its place, say) is moved aside;
    // a file that cannot be created at all is a folder problem.
    OpenStatus status = Files::Exists(file) ? Classify(rc) : OpenStatus::Failed;
    return Fail(result, status, ErrorText(result.db, rc));
  }
  sqlite3_extended_result_codes(result.db, 1);
  // Until the file has passed every check, closing must not touch the -wal file beside it:
  // SQLite deletes the log on the last close, and for a bad file it is part of what the
  // player may want back, so it is moved aside with the file, not lost.
  int persistLog = 1;
  sqlite3_file_control(result.db, "main", SQLITE_FCNTL_PERSIST_WAL, &persistLog);
  // Another instance of the game may be mid-write; wait for it rather than fail.
  sqlite3_busy_timeout(result.db, 2000);

  // The first read of the file: a non-database fails here with SQLITE_NOTADB.
  std::string check;
  rc = QueryOne(result.db, "PRAGMA quick_check", [&](sqlite3_stmt* s) {
    const unsigned char* text = sqlite3_column_text(s, 0);
    check = text ? reinterpret_cast<const char*>(text) : "";
  });
  if (rc != SQLITE_ROW) return Fail(result, Classify(rc), ErrorText(result.db, rc));
  if (check != "ok") return Fail(result, OpenStatus::Corrupt, "integrity check failed: " + check);

  bool fresh = false;
  std::string schemaError = InspectSchema(result.db, rc, fresh);
  if (!schemaError.empty()) return Fail(result, Classify(rc), schemaError);

  // Only now that the file is known to be ours (or empty) does anything write to it.
  std::string mode;
  rc = QueryOne(result.db, "PRAGMA journal_mode = WAL", [&](sqlite3_stmt* s) {
    const unsigned char* text = sqlite3_column_text(s, 0);
    mode = text ? reinterpret_cast<const char*>(text) : "";
  });
  if (rc != SQLITE_ROW) return Fail(result, Classify(rc), ErrorText(result.db, rc));
  if (mode != "wal" && file != ":memory:") {
    Log::Warning("key-value store {}: journal mode is {}, not wal; writes stay durable but cost more", file.string(),
                 mode);
  }
  rc = sqlite3_exec(result.db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return Fail(result, Classify(rc), ErrorText(result.db, rc));

  if (fresh && (rc = CreateSchema(result.db, schemaError)) != SQLITE_OK) {
    return Fail(result, Classify(rc), schemaError);
  }
  persistLog = 0;
  sqlite3_file_control(result.db, "main", SQLITE_FCNTL_PERSIST_WAL, &persistLog);
  result.status = OpenStatus::Ok;
  return result;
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
  if (file != ":memory:" && file.has_parent_path() && !Files::CreateDirectories(file.parent_path())) return nullptr;

  OpenResult result = TryOpen(file);
  if (result.status == OpenStatus::Corrupt) {
    if (!MoveAside(file, result.reason)) return nullptr;
    result = TryOpen(file);
  }
  if (result.status != OpenStatus::Ok) {
    Log::Error("key-value store {} cannot be opened: {}", file.string(), result.reason);
    return nullptr;
  }
  std::unique_ptr<KeyValueStore> store(new KeyValueStore(file, result.db));
  if (!store->Prepare()) return nullptr;
  return store;
}

std::unique_ptr<KeyValueStore> KeyValueStore::OpenDefault() { return Open(DataFolder::Path() / kDefaultFileName); }

KeyValueStore& KeyValueStore::Default() {
  DefaultStore& d = TheDefault();
  std::lock_guard lock(d.mutex);
  if (!d.store) {
    d.store = OpenDefault();
    if (!d.store) {
      Log::Error("key-value store: no store in the data folder; keeping values in memory, nothing is saved this run");
      d.store = Open(":memory:");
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

bool KeyValueStore::Write(sqlite3_stmt* statement, std::string_view key, std::string_view action) {
  ResetOnExit reset(statement);
  int rc = BindText(statement, 1, key);
  if (rc == SQLITE_OK) rc = sqlite3_step(statement);
  if (rc != SQLITE_DONE) {
    Log::Error("key-value store {}: {} \"{}\" failed: {}", file_.string(), action, key, ErrorText(db_, rc));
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
  int rc = sqlite3_step(deleteAll_);
  if (rc != SQLITE_DONE) {
    Log::Error("key-value store {}: deleting all keys failed: {}", file_.string(), ErrorText(db_, rc));
    return false;
  }
  return true;
}

bool KeyValueStore::Flush() {
  int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  // An in-memory store has no log to fold; SQLite answers that with SQLITE_OK as well.
  if (rc != SQLITE_OK) {
    Log::Error("key-value store {}: checkpoint failed: {}", file_.string(), ErrorText(db_, rc));
    return false;
  }
  return true;
}

}  // namespace engine
