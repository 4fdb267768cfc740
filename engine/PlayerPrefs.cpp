#include "engine/PlayerPrefs.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/DataDir.h"
#include "engine/Log.h"
#ifdef __EMSCRIPTEN__
#include "engine/BrowserStorage.h"
#endif

namespace gr {
namespace {

// Long enough for another copy of the game to finish any single write it is in the middle of.
constexpr int kBusyTimeoutMs = 5000;

const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL)";
// The value column has no declared type, so an integer stays an integer and a string a string,
// and the stored type tells GetInt from GetString.

enum Stmt { kGet, kSet, kHas, kDelete, kDeleteAll, kAll, kStmtCount };
const char* const kSql[kStmtCount] = {
    "SELECT value FROM prefs WHERE key = ?1",
    "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
    "SELECT 1 FROM prefs WHERE key = ?1",
    "DELETE FROM prefs WHERE key = ?1",
    "DELETE FROM prefs",
    "SELECT key, value FROM prefs ORDER BY key",
};

struct Store {
  std::mutex mutex;
  sqlite3* db = nullptr;
  sqlite3_stmt* stmt[kStmtCount] = {};
  std::string path;       // empty for an in-memory store
  bool fallback = false;  // the in-memory stand-in while nothing is open
};
Store& store() {
  static Store s;
  return s;
}

// Resets a statement when the call is done with it, so no read transaction stays open and blocks
// another copy's checkpoints.
struct Use {
  sqlite3_stmt* s;
  explicit Use(sqlite3_stmt* st) : s(st) {}
  ~Use() {
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
  }
};

void closeLocked(Store& s) {
  for (sqlite3_stmt*& st : s.stmt) {
    sqlite3_finalize(st);
    st = nullptr;
  }
  if (s.db) sqlite3_close_v2(s.db);
  s.db = nullptr;
  s.path.clear();
  s.fallback = false;
}

enum class Outcome { Ok, Unusable, Failed };

// On the desktop the file is the store, written ahead (WAL) and synced on every commit. In the
// browser it lives in the page's memory (this SQLite is built without WAL) and each committed
// write copies it whole to the browser's persistent storage before the call returns.
#ifdef __EMSCRIPTEN__
const char* const kJournalPragma = "PRAGMA journal_mode=DELETE";
const char* const kJournalMode = "delete";
#else
const char* const kJournalPragma = "PRAGMA journal_mode=WAL";
const char* const kJournalMode = "wal";
#endif

// After a committed write: makes it last where the file alone does not (the browser). True
// when it lasts.
bool keep(Store& s) {
#ifdef __EMSCRIPTEN__
  if (s.path.empty() || !s.db) return true;  // the in-memory stand-in is never kept
  sqlite3_int64 size = 0;
  unsigned char* bytes = sqlite3_serialize(s.db, "main", &size, 0);
  const bool ok = bytes && BrowserStorage::store(s.path, bytes, static_cast<size_t>(size));
  if (!bytes) Log::error("Could not copy the preference store " + s.path + " for the browser's storage");
  sqlite3_free(bytes);
  return ok;
#else
  (void)s;
  return true;
#endif
}

// Ok, Unusable (the content is not a sound preference store: move it aside) or Failed (the file
// may be fine but cannot be used now: locked by another copy, no permission, disk error).
Outcome classify(int rc) {
  switch (rc & 0xff) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE: return Outcome::Ok;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
    case SQLITE_ERROR:  // a database, but with a table of another shape
      return Outcome::Unusable;
    default: return Outcome::Failed;
  }
}

Outcome exec(sqlite3* db, const char* sql, std::string* why) {
  char* err = nullptr;
  int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
  if (rc != SQLITE_OK) *why = std::string(sql) + ": " + (err ? err : sqlite3_errstr(rc));
  sqlite3_free(err);
  return classify(rc);
}

// Runs a pragma that answers with one text row.
Outcome pragmaText(sqlite3* db, const char* sql, std::string* answer, std::string* why) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
      const unsigned char* t = sqlite3_column_text(st, 0);
      *answer = t ? reinterpret_cast<const char*>(t) : "";
      // Keep a problem report on one log line.
      for (char& c : *answer)
        if (c == '\n') c = ' ';
    }
  }
  if (classify(rc) != Outcome::Ok) *why = std::string(sql) + ": " + sqlite3_errmsg(db);
  sqlite3_finalize(st);
  return classify(rc);
}

// The table as this game makes it, as SQLite keeps its text.
const char* const kStoredSchema = "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL)";

// Unusable when the file holds a prefs table of another shape (another column, constraint,
// index or trigger that would make the game's writes fail or change what they do); Ok for ours
// or for none yet.
Outcome checkShape(sqlite3* db, std::string* why) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, "SELECT type, name, sql FROM sqlite_schema WHERE tbl_name = 'prefs'", -1, &st, nullptr);
  Outcome o = classify(rc);
  while (o == Outcome::Ok && (rc = sqlite3_step(st)) == SQLITE_ROW) {
    auto text = [&](int col) {
      const unsigned char* t = sqlite3_column_text(st, col);
      return std::string(t ? reinterpret_cast<const char*>(t) : "");
    };
    const std::string type = text(0), name = text(1), sql = text(2);
    const bool ours = (type == "table" && name == "prefs" && sql == kStoredSchema) ||
                      (type == "index" && name == "sqlite_autoindex_prefs_1");
    if (!ours) {
      *why = "the prefs table is not the game's: " + type + " " + name + (sql.empty() ? "" : " (" + sql + ")");
      o = Outcome::Unusable;
    }
  }
  if (o == Outcome::Ok && rc != SQLITE_DONE) o = classify(rc);
  if (o != Outcome::Ok && why->empty()) *why = std::string("reading the schema: ") + sqlite3_errmsg(db);
  sqlite3_finalize(st);
  return o;
}

// A file that is not empty yet too short for a database, or without SQLite's header, is damage:
// SQLite itself would take a short one for an empty database and write over it.
bool looksLikeDatabase(const std::string& path, std::string* why) {
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) return true;
  static const char kHeader[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
  char head[16] = {};
  FILE* f = std::fopen(path.c_str(), "rb");
  const size_t n = f ? std::fread(head, 1, sizeof head, f) : 0;
  if (f) std::fclose(f);
  if (!f) return true;  // left to SQLite, which says why it cannot open it
  if (st.st_size < 512 || n != sizeof head || std::memcmp(head, kHeader, sizeof head) != 0) {
    *why = "not a SQLite database (" + std::to_string(st.st_size) + " bytes)";
    return false;
  }
  return true;
}

Outcome tryOpen(Store& s, const std::string& path, std::string* why) {
  const bool memory = path.empty();
  if (!memory && !looksLikeDatabase(path, why)) return Outcome::Unusable;
  int rc = sqlite3_open_v2(memory ? ":memory:" : path.c_str(), &s.db,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    *why = s.db ? sqlite3_errmsg(s.db) : sqlite3_errstr(rc);
    closeLocked(s);
    return Outcome::Failed;
  }
  sqlite3_extended_result_codes(s.db, 1);
  sqlite3_busy_timeout(s.db, kBusyTimeoutMs);
  // Until the file has passed its checks, closing must not checkpoint: that would write the -wal
  // into a damaged file and delete it, when both are to be moved aside untouched.
  sqlite3_db_config(s.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  if (!memory && sqlite3_db_readonly(s.db, "main") == 1) {
    *why = "the file is read-only";
    closeLocked(s);
    return Outcome::Failed;
  }

  // Nothing is written to the file before it has passed its check and shown the shape of a
  // preference store, so a file that is not ours is moved aside exactly as it was.
  Outcome o = Outcome::Ok;
  std::string answer;
  if (!memory) {
    o = pragmaText(s.db, "PRAGMA quick_check", &answer, why);
    if (o == Outcome::Ok && answer != "ok") {
      *why = "quick_check: " + answer;
      o = Outcome::Unusable;
    }
  }
  if (o == Outcome::Ok) o = checkShape(s.db, why);
  if (o == Outcome::Ok) o = exec(s.db, kSchema, why);
  for (int i = 0; i < kStmtCount && o == Outcome::Ok; ++i) {
    rc = sqlite3_prepare_v3(s.db, kSql[i], -1, SQLITE_PREPARE_PERSISTENT, &s.stmt[i], nullptr);
    if (rc != SQLITE_OK) {
      *why = std::string(kSql[i]) + ": " + sqlite3_errmsg(s.db);
      o = classify(rc);
      if (o == Outcome::Ok) o = Outcome::Failed;
    }
  }
  if (!memory && o == Outcome::Ok) {
    // Switching to WAL takes the file for itself, and SQLite answers "locked" at once, without
    // waiting, while another copy of the game is opening the same file: try again for a while.
    for (int tries = 0;; ++tries) {
      o = pragmaText(s.db, kJournalPragma, &answer, why);
      const int code = sqlite3_errcode(s.db) & 0xff;
      if (o == Outcome::Ok || (code != SQLITE_BUSY && code != SQLITE_LOCKED) || tries >= 250) break;
      usleep(20000);
    }
    if (o == Outcome::Ok && answer != kJournalMode)
      Log::warning("Preference store " + path + " runs in journal mode '" + answer + "' instead of " +
                   kJournalMode);
    // synchronous is not stored in the file: set it on every connection. FULL syncs the WAL on
    // every commit, so a write that has returned also survives a power cut.
    if (o == Outcome::Ok) o = exec(s.db, "PRAGMA synchronous=FULL", why);
  }
  if (o != Outcome::Ok) {
    closeLocked(s);
    return o;
  }
  sqlite3_db_config(s.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  s.path = path;
  return Outcome::Ok;
}

bool exists(const std::string& p) {
  struct stat st{};
  return ::lstat(p.c_str(), &st) == 0;
}

// Moves the main file and its -wal and -shm aside under one free name. Returns the new main name,
// empty when the main file could not be moved.
std::string moveAside(const std::string& path) {
  char stamp[32];
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  std::string base = path + ".corrupt-" + stamp;
  std::string aside = base;
  for (int n = 2; exists(aside) || exists(aside + "-wal") || exists(aside + "-shm"); ++n)
    aside = base + "-" + std::to_string(n);
  if (::rename(path.c_str(), aside.c_str()) != 0) {
    Log::error("Could not move the unreadable preference file " + path + " aside to " + aside +
               ": " + std::strerror(errno));
    return {};
  }
  // A -wal belongs to its main file: never leave it behind for the fresh store to replay.
  for (const char* suffix : {"-wal", "-shm"}) {
    std::string from = path + suffix;
    if (exists(from) && ::rename(from.c_str(), (aside + suffix).c_str()) != 0) {
      Log::error("Could not move " + from + " aside: " + std::strerror(errno) + "; removing it");
      ::unlink(from.c_str());
    }
  }
  return aside;
}

// The in-memory stand-in while no store is open.
bool ensureLocked(Store& s) {
  if (s.db) return true;
  Log::warning("The preference store is not open; preferences are kept in memory only and will "
               "not be saved");
  std::string why;
  if (tryOpen(s, "", &why) != Outcome::Ok) {
    Log::error("Could not start the in-memory preference store: " + why);
    return false;
  }
  s.fallback = true;
  return true;
}

std::string quoted(const std::string& key) { return "\"" + key + "\""; }

void logFailure(Store& s, const char* what, const std::string& key) {
  Log::error(std::string("Could not ") + what + (key.empty() ? "" : " preference " + quoted(key)) +
             (s.path.empty() ? "" : " in " + s.path) + ": " + sqlite3_errmsg(s.db));
}

// Steps a one-shot write; logs a failure.
bool stepWrite(Store& s, sqlite3_stmt* st, const std::string& key, const char* what) {
  if (sqlite3_step(st) == SQLITE_DONE) return true;
  logFailure(s, what, key);
  return false;
}

void bindKey(sqlite3_stmt* st, const std::string& key) {
  sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

PrefValue columnValue(sqlite3_stmt* st, int col, bool* ok) {
  *ok = true;
  if (sqlite3_column_type(st, col) == SQLITE_INTEGER) {
    sqlite3_int64 v = sqlite3_column_int64(st, col);
    if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
      return static_cast<int32_t>(v);
  } else if (sqlite3_column_type(st, col) == SQLITE_TEXT) {
    const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
    return std::string(t ? t : "", static_cast<size_t>(sqlite3_column_bytes(st, col)));
  }
  *ok = false;  // a value this game never writes (a real, a blob, a 64-bit number)
  return int32_t{0};
}

// Runs one statement under the lock, with the key bound when there is one, and resets it
// afterwards; gives the fallback when no store can serve.
template <class R, class Fn>
R run(Stmt which, const std::string* key, R fallback, Fn&& fn) {
  Store& s = store();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (!ensureLocked(s)) return fallback;
  sqlite3_stmt* st = s.stmt[which];
  Use use(st);
  if (key) bindKey(st, *key);
  return fn(s, st);
}

// Looks the key up; true with the value when it is present with a type we know.
bool lookup(const std::string& key, PrefValue* out) {
  return run(kGet, &key, false, [&](Store& s, sqlite3_stmt* st) {
    int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
      bool ok = false;
      *out = columnValue(st, 0, &ok);
      return ok;
    }
    if (rc != SQLITE_DONE) logFailure(s, "read", key);
    return false;
  });
}

void set(const std::string& key, const PrefValue& value) {
  run(kSet, &key, false, [&](Store& s, sqlite3_stmt* st) {
    if (const int32_t* i = std::get_if<int32_t>(&value)) {
      sqlite3_bind_int(st, 2, *i);
    } else {
      const std::string& v = std::get<std::string>(value);
      sqlite3_bind_text(st, 2, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    }
    return stepWrite(s, st, key, "save") && keep(s);
  });
}

// The stored integer of a key in the open transaction; the default when missing or a string.
int readIntLocked(Store& s, const std::string& key, int defaultValue, bool* present) {
  sqlite3_stmt* st = s.stmt[kGet];
  Use use(st);
  bindKey(st, key);
  *present = false;
  const int rc = sqlite3_step(st);
  if (rc == SQLITE_ROW) {
    bool ok = false;
    PrefValue v = columnValue(st, 0, &ok);
    if (const int32_t* i = std::get_if<int32_t>(&v); ok && i) return *present = true, *i;
  } else if (rc != SQLITE_DONE) {
    logFailure(s, "read", key);
  }
  return defaultValue;
}

}  // namespace

int PlayerPrefs::UpdateInt(const std::string& key, int defaultValue, const std::function<int(int)>& change) {
  int now = defaultValue, old = defaultValue;
  const bool stored = UpdateIntWith(key, defaultValue, [&](int v) -> std::optional<int> { old = v; return now = change(v); }, {});
  return stored ? now : old;
}

bool PlayerPrefs::UpdateIntWith(const std::string& key, int defaultValue, const std::function<std::optional<int>(int)>& change,
                                const std::vector<std::pair<std::string, int>>& alsoSet) {
  Store& s = store();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (!ensureLocked(s)) return change(defaultValue).has_value();
  // IMMEDIATE takes the write lock before the read, so no other writer can slip in between.
  std::string why;
  if (exec(s.db, "BEGIN IMMEDIATE", &why) != Outcome::Ok) {
    Log::error("Could not update preference " + quoted(key) + (s.path.empty() ? "" : " in " + s.path) + ": " + why);
    return false;
  }
  bool present = false;
  const int old = readIntLocked(s, key, defaultValue, &present);
  const std::optional<int> now = change(old);
  bool ok = true;
  auto write = [&](const std::string& k, int v) {
    sqlite3_stmt* st = s.stmt[kSet];
    Use use(st);
    bindKey(st, k);
    sqlite3_bind_int(st, 2, v);
    return stepWrite(s, st, k, "save");
  };
  if (now && (!present || *now != old)) ok = write(key, *now);
  if (now)
    for (const auto& [k, v] : alsoSet) ok = ok && write(k, v);
  if (!now || !ok || exec(s.db, "COMMIT", &why) != Outcome::Ok) {
    if (now && ok) Log::error("Could not save preference " + quoted(key) + (s.path.empty() ? "" : " in " + s.path) + ": " + why);
    exec(s.db, "ROLLBACK", &why);
    return false;
  }
  return keep(s);
}

int PlayerPrefs::AddInt(const std::string& key, int64_t delta) {
  const int64_t d = std::clamp<int64_t>(delta, -(int64_t{1} << 40), int64_t{1} << 40);  // no overflow below
  return UpdateInt(key, 0, [d](int v) {
    return static_cast<int>(std::clamp<int64_t>(int64_t{v} + d, std::numeric_limits<int32_t>::min(),
                                                 std::numeric_limits<int32_t>::max()));
  });
}

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
  PrefValue v;
  if (lookup(key, &v))
    if (const int32_t* i = std::get_if<int32_t>(&v)) return *i;
  return defaultValue;
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
  PrefValue v;
  if (lookup(key, &v))
    if (std::string* str = std::get_if<std::string>(&v)) return std::move(*str);
  return defaultValue;
}

void PlayerPrefs::SetInt(const std::string& key, int value) { set(key, int32_t{value}); }
void PlayerPrefs::SetString(const std::string& key, const std::string& value) { set(key, value); }

bool PlayerPrefs::HasKey(const std::string& key) {
  return run(kHas, &key, false, [&](Store& s, sqlite3_stmt* st) {
    int rc = sqlite3_step(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) logFailure(s, "read", key);
    return rc == SQLITE_ROW;
  });
}

void PlayerPrefs::DeleteKey(const std::string& key) {
  run(kDelete, &key, false,
      [&](Store& s, sqlite3_stmt* st) { return stepWrite(s, st, key, "delete") && keep(s); });
}

void PlayerPrefs::DeleteAll() {
  run(kDeleteAll, nullptr, false,
      [&](Store& s, sqlite3_stmt* st) { return stepWrite(s, st, "", "delete all preferences") && keep(s); });
}

void PlayerPrefs::Save() {}

bool PlayerPrefs::open(const std::string& filePath) {
  Store& s = store();
  std::lock_guard<std::mutex> lock(s.mutex);
  closeLocked(s);
  if (filePath.empty()) {
    Log::error("No preference file given; preferences are kept in memory only");
    return false;
  }
  std::string why;
#ifdef __EMSCRIPTEN__
  BrowserStorage::restore(filePath);
#endif
  Outcome o = tryOpen(s, filePath, &why);
  if (o == Outcome::Unusable) {
    std::string aside = moveAside(filePath);
#ifdef __EMSCRIPTEN__
    if (!aside.empty()) BrowserStorage::rename(filePath, aside);
#endif
    if (!aside.empty()) {
      Log::error("The preference file " + filePath + " is unreadable or corrupt (" + why +
                 "); moved it aside to " + aside + " and started a fresh store");
      o = tryOpen(s, filePath, &why);
    } else {
      o = Outcome::Failed;
    }
  }
  if (o != Outcome::Ok) {
    Log::error("Could not open the preference file " + filePath + ": " + why +
               "; preferences are kept in memory only");
    return false;
  }
  return true;
}

bool PlayerPrefs::openDefault() { return open(DataDir::file("prefs.sqlite")); }

void PlayerPrefs::openInMemory() {
  Store& s = store();
  std::lock_guard<std::mutex> lock(s.mutex);
  closeLocked(s);
  std::string why;
  if (tryOpen(s, "", &why) != Outcome::Ok)
    Log::error("Could not start the in-memory preference store: " + why);
}

void PlayerPrefs::close() {
  Store& s = store();
  std::lock_guard<std::mutex> lock(s.mutex);
  closeLocked(s);
}

bool PlayerPrefs::isOpen() {
  Store& s = store();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.db && !s.fallback;
}

std::string PlayerPrefs::filePath() {
  Store& s = store();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.path;
}

std::vector<std::pair<std::string, PrefValue>> PlayerPrefs::dumpTyped() {
  using List = std::vector<std::pair<std::string, PrefValue>>;
  return run(kAll, nullptr, List{}, [&](Store& s, sqlite3_stmt* st) {
    List out;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      const char* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      std::string key(k ? k : "", static_cast<size_t>(sqlite3_column_bytes(st, 0)));
      bool ok = false;
      PrefValue v = columnValue(st, 1, &ok);
      if (ok) out.emplace_back(std::move(key), std::move(v));
    }
    if (rc != SQLITE_DONE) logFailure(s, "list the preferences", "");
    return out;
  });
}

std::vector<std::pair<std::string, std::string>> PlayerPrefs::dumpAll() {
  std::vector<std::pair<std::string, std::string>> out;
  for (auto& [key, value] : dumpTyped()) {
    if (const int32_t* i = std::get_if<int32_t>(&value))
      out.emplace_back(key, std::to_string(*i));
    else
      out.emplace_back(key, std::get<std::string>(value));
  }
  return out;
}

std::string PlayerPrefs::dumpJson(int indent) {
  nlohmann::json j = nlohmann::json::object();
  for (auto& [key, value] : dumpTyped())
    std::visit([&, &k = key](const auto& v) { j[k] = v; }, value);
  return j.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace gr
