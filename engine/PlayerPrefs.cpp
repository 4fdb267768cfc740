#include "engine/PlayerPrefs.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <map>
#include <mutex>
#include <set>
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
  // Why the saved progress is not reaching the disk, in the player's words; empty while it is.
  std::string problem;
  int openCode = SQLITE_OK;  // SQLite's answer when the file last failed to open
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

void finalizeStatements(Store& s);

void closeLocked(Store& s) {
  finalizeStatements(s);
  if (s.db) sqlite3_close_v2(s.db);
  s.db = nullptr;
  s.path.clear();
  s.fallback = false;
}

void finalizeStatements(Store& s) {
  for (sqlite3_stmt*& st : s.stmt) {
    sqlite3_finalize(st);
    st = nullptr;
  }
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

Outcome prepareStatements(Store& s, std::string* why) {
  for (int i = 0; i < kStmtCount; ++i) {
    const int rc = sqlite3_prepare_v3(s.db, kSql[i], -1, SQLITE_PREPARE_PERSISTENT, &s.stmt[i], nullptr);
    if (rc != SQLITE_OK) {
      *why = std::string(kSql[i]) + ": " + sqlite3_errmsg(s.db);
      const Outcome o = classify(rc);
      return o == Outcome::Ok ? Outcome::Failed : o;
    }
  }
  return Outcome::Ok;
}

// The write-ahead log is folded back into the file once it holds a few pages and is cut back
// afterwards, so the store needs little more room than its own pages: a small disk still saves.
constexpr const char* kWalLimits[] = {"PRAGMA wal_autocheckpoint=4", "PRAGMA journal_size_limit=16384"};

Outcome tryOpen(Store& s, const std::string& path, bool exclusive, std::string* why) {
  const bool memory = path.empty();
  if (!memory && !looksLikeDatabase(path, why)) return Outcome::Unusable;
  int rc = sqlite3_open_v2(memory ? ":memory:" : path.c_str(), &s.db,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    *why = s.db ? sqlite3_errmsg(s.db) : sqlite3_errstr(rc);
    s.openCode = rc;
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

  Outcome o = Outcome::Ok;
  std::string answer;
#ifndef __EMSCRIPTEN__
  // The game holds the save folder's lock, so the file is this connection's alone: taken before
  // the first read, the exclusive lock keeps the write-ahead index in memory (no -shm file).
  if (!memory && exclusive) o = exec(s.db, "PRAGMA locking_mode=EXCLUSIVE", why);
#else
  (void)exclusive;
#endif
  // Nothing is written to the file before it has passed its check and shown the shape of a
  // preference store, so a file that is not ours is moved aside exactly as it was.
  if (!memory && o == Outcome::Ok) {
    o = pragmaText(s.db, "PRAGMA quick_check", &answer, why);
    if (o == Outcome::Ok && answer != "ok") {
      *why = "quick_check: " + answer;
      o = Outcome::Unusable;
    }
  }
  if (o == Outcome::Ok) o = checkShape(s.db, why);
  if (o == Outcome::Ok) o = exec(s.db, kSchema, why);
  if (o == Outcome::Ok) o = prepareStatements(s, why);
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
    for (const char* limit : kWalLimits)
      if (o == Outcome::Ok) o = exec(s.db, limit, why);
  }
  if (o != Outcome::Ok) {
    s.openCode = sqlite3_extended_errcode(s.db);
    closeLocked(s);
    return o;
  }
  sqlite3_db_config(s.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  s.path = path;
  return Outcome::Ok;
}

bool isDirAt(const std::string& p) {
  struct stat st{};
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Why the store cannot be written, in words a player understands, found by looking at the folder
// and the file rather than trusting SQLite's code alone (it says "unable to open" for most).
std::string plainReason(const std::string& path, int sqliteCode) {
  const std::string dir = folderOf(path);
  struct stat st{};
  if (!isDirAt(dir)) return "the save folder can't be made";
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && ::stat(path.c_str(), &st) != 0)
    return "the save file is a broken link";
  if (isDirAt(path)) return "the save file is a folder";
  for (const char* suffix : {"-wal", "-shm", "-journal"})
    if (isDirAt(path + suffix)) return "a folder is in the way of the save file";
  struct statvfs fs{};
  const bool haveFs = ::statvfs(dir.c_str(), &fs) == 0;
  if ((sqliteCode & 0xff) == SQLITE_FULL || (haveFs && fs.f_bavail == 0)) return "the disk is full";
  if (haveFs && (fs.f_flag & ST_RDONLY)) return "the save folder is on a read-only disk";
  if (::access(dir.c_str(), W_OK) != 0) return "the save folder is read-only";
  if (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0) return "the save file is read-only";
  if ((sqliteCode & 0xff) == SQLITE_BUSY || (sqliteCode & 0xff) == SQLITE_LOCKED)
    return "another program is using the save file";
  return "the save file can't be written";
}

// A path as an SQLite URI (file:...), with the characters that a URI gives a meaning escaped.
std::string fileUri(const std::string& path, const char* query) {
  static const char* const kHex = "0123456789ABCDEF";
  std::string uri = "file:";
  for (const unsigned char c : path) {
    if (std::isalnum(c) || std::strchr("/-._~", c)) {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    }
  }
  return uri + "?" + query;
}

// Opens the file for reading only, as SQLite reads it (with its -wal), or failing that the main
// file alone; null when neither reads as a sound preference store.
sqlite3* openForReading(const std::string& path, std::string* why) {
  if (!looksLikeDatabase(path, why)) return nullptr;
  for (const char* query : {"mode=ro", "mode=ro&immutable=1"}) {
    sqlite3* db = nullptr;
    const std::string uri = fileUri(path, query);
    if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
      sqlite3_extended_result_codes(db, 1);
      std::string answer;
      if (pragmaText(db, "PRAGMA quick_check", &answer, why) == Outcome::Ok && answer == "ok" &&
          checkShape(db, why) == Outcome::Ok)
        return db;
      if (why->empty()) *why = "quick_check: " + answer;
    } else {
      *why = db ? sqlite3_errmsg(db) : "cannot open";
    }
    sqlite3_close_v2(db);
  }
  return nullptr;
}

// Copies every row of the prefs table of `from` (when it has one) into the store's database.
bool copyRows(sqlite3* from, Store& s, std::string* why) {
  sqlite3_stmt* st = nullptr;
  const bool hasTable =
      sqlite3_prepare_v2(from, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'", -1, &st, nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW;
  sqlite3_finalize(st);
  if (!hasTable) return true;
  if (sqlite3_prepare_v2(from, "SELECT key, value FROM prefs", -1, &st, nullptr) != SQLITE_OK) {
    *why = sqlite3_errmsg(from);
    return false;
  }
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    sqlite3_stmt* put = s.stmt[kSet];
    Use use(put);
    sqlite3_bind_value(put, 1, sqlite3_column_value(st, 0));
    sqlite3_bind_value(put, 2, sqlite3_column_value(st, 1));
    if (sqlite3_step(put) != SQLITE_DONE) {
      *why = sqlite3_errmsg(s.db);
      break;
    }
  }
  if (rc != SQLITE_DONE && why->empty()) *why = sqlite3_errmsg(from);
  sqlite3_finalize(st);
  return rc == SQLITE_DONE && why->empty();
}

// Replaces the store with an in-memory one that starts from the rows of `from` (null: empty).
// The player goes on from the values they have; nothing reaches the disk any more.
bool playOnInMemory(Store& s, sqlite3* from, std::string* why) {
  Store fresh;
  if (tryOpen(fresh, "", false, why) != Outcome::Ok) return false;
  if (from && !copyRows(from, fresh, why)) Log::error("Some saved preferences could not be read: " + *why);
  closeLocked(s);
  s.db = fresh.db;
  for (int i = 0; i < kStmtCount; ++i) s.stmt[i] = fresh.stmt[i], fresh.stmt[i] = nullptr;
  fresh.db = nullptr;
  return true;
}

// A write to the file failed. When the disk is full or the file has become unwritable, the game
// plays on in memory from the values the file holds (the failed write was rolled back), says why
// to the player, and the caller makes the write again there. False when the failure was another.
bool degradeAfterFailedWrite(Store& s, int code) {
  if (s.path.empty()) return false;
  switch (code & 0xff) {
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM: break;
    default: return false;
  }
  const std::string path = s.path;
  const std::string reason = plainReason(path, code);
  sqlite3* file = s.db;
  s.db = nullptr;
  finalizeStatements(s);
  std::string why;
  const bool ok = playOnInMemory(s, file, &why);
  sqlite3_close_v2(file);
  s.path.clear();
  s.problem = reason;
  Log::error("Could not write the preference file " + path + " (" + reason +
             "); progress is kept in memory from now on and will not be saved" + (ok ? "" : ": " + why));
  return ok;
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
  if (tryOpen(s, "", false, &why) != Outcome::Ok) {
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
  } else if (sqlite3_column_type(st, col) == SQLITE_FLOAT) {
    return static_cast<float>(sqlite3_column_double(st, col));
  } else if (sqlite3_column_type(st, col) == SQLITE_TEXT) {
    const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
    return std::string(t ? t : "", static_cast<size_t>(sqlite3_column_bytes(st, col)));
  }
  *ok = false;  // a value this game never writes (a blob, a 64-bit number)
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


// The sandbox and the read log (see the header); their own lock, never held with the store's.
struct Layer {
  std::mutex mutex;
  bool sandbox = false;
  bool cleared = false;  // everything deleted inside the sandbox
  std::map<std::string, std::optional<PrefValue>> values;
  bool logging = false;
  std::set<std::string> touched;
  std::vector<std::pair<std::string, std::optional<PrefValue>>> reads;
};
Layer& layer() {
  static Layer l;
  return l;
}
bool sandboxOn() {
  Layer& l = layer();
  std::lock_guard<std::mutex> lock(l.mutex);
  return l.sandbox;
}
void noteUse(const std::string& key, bool isRead, const std::optional<PrefValue>& value) {
  Layer& l = layer();
  std::lock_guard<std::mutex> lock(l.mutex);
  if (!l.logging || !l.touched.insert(key).second) return;
  if (isRead) l.reads.emplace_back(key, value);
}
void sandboxSet(const std::string& key, std::optional<PrefValue> value) {
  Layer& l = layer();
  std::lock_guard<std::mutex> lock(l.mutex);
  l.values[key] = std::move(value);
}

// A read through the sandbox and the read log.
bool find(const std::string& key, PrefValue* out) {
  bool found = false;
  bool decided = false;
  {
    Layer& l = layer();
    std::lock_guard<std::mutex> lock(l.mutex);
    if (l.sandbox) {
      if (auto it = l.values.find(key); it != l.values.end()) {
        decided = true;
        if (it->second) *out = *it->second, found = true;
      } else if (l.cleared) {
        decided = true;
      }
    }
  }
  if (!decided) found = lookup(key, out);
  noteUse(key, true, found ? std::optional<PrefValue>(*out) : std::nullopt);
  return found;
}

// Runs a one-shot write (bind and step in `fn`); when the file can no longer take writes the
// store moves to memory and the write is made there, so the session keeps it.
template <class Fn>
bool runWrite(Stmt which, const std::string* key, Fn&& fn) {
  Store& s = store();
  std::lock_guard<std::mutex> lock(s.mutex);
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!ensureLocked(s)) return false;
    int code = SQLITE_OK;
    {
      sqlite3_stmt* st = s.stmt[which];
      Use use(st);
      if (key) bindKey(st, *key);
      if (fn(s, st)) return keep(s);
      code = sqlite3_extended_errcode(s.db);
    }
    if (!degradeAfterFailedWrite(s, code)) return false;
  }
  return false;
}

void set(const std::string& key, const PrefValue& value) {
  noteUse(key, false, std::nullopt);
  if (sandboxOn()) return sandboxSet(key, value);
  runWrite(kSet, &key, [&](Store& s, sqlite3_stmt* st) {
    if (const int32_t* i = std::get_if<int32_t>(&value)) {
      sqlite3_bind_int(st, 2, *i);
    } else if (const float* f = std::get_if<float>(&value)) {
      sqlite3_bind_double(st, 2, static_cast<double>(*f));
    } else {
      const std::string& v = std::get<std::string>(value);
      sqlite3_bind_text(st, 2, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    }
    return stepWrite(s, st, key, "save");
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
  {
    Layer& l = layer();
    std::unique_lock<std::mutex> lock(l.mutex);
    const bool log = l.logging && !l.touched.count(key);
    const bool sandbox = l.sandbox;
    lock.unlock();
    if (log || sandbox) {
      PrefValue v;
      const bool present = find(key, &v);  // notes the read
      if (sandbox) {
        const int32_t* i = present ? std::get_if<int32_t>(&v) : nullptr;
        const std::optional<int> now = change(i ? *i : defaultValue);
        if (!now) return false;
        if (!i || *now != *i) sandboxSet(key, int32_t{*now});
        for (const auto& [k, val] : alsoSet) sandboxSet(k, int32_t{val});
        return true;
      }
    }
  }
  Store& s = store();
  std::lock_guard<std::mutex> lock(s.mutex);
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!ensureLocked(s)) return change(defaultValue).has_value();
    // IMMEDIATE takes the write lock before the read, so no other writer can slip in between.
    std::string why;
    if (exec(s.db, "BEGIN IMMEDIATE", &why) != Outcome::Ok) {
      const int code = sqlite3_extended_errcode(s.db);
      Log::error("Could not update preference " + quoted(key) + (s.path.empty() ? "" : " in " + s.path) + ": " + why);
      if (degradeAfterFailedWrite(s, code)) continue;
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
    if (!now) {
      exec(s.db, "ROLLBACK", &why);
      return false;
    }
    if (ok && exec(s.db, "COMMIT", &why) == Outcome::Ok) return keep(s);
    const int code = sqlite3_extended_errcode(s.db);
    if (ok) Log::error("Could not save preference " + quoted(key) + (s.path.empty() ? "" : " in " + s.path) + ": " + why);
    exec(s.db, "ROLLBACK", &why);
    if (!degradeAfterFailedWrite(s, code)) return false;
  }
  return false;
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
  if (find(key, &v))
    if (const int32_t* i = std::get_if<int32_t>(&v)) return *i;
  return defaultValue;
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
  PrefValue v;
  if (find(key, &v))
    if (std::string* str = std::get_if<std::string>(&v)) return std::move(*str);
  return defaultValue;
}

void PlayerPrefs::SetInt(const std::string& key, int value) { set(key, int32_t{value}); }
void PlayerPrefs::SetFloat(const std::string& key, float value) {
  if (!std::isfinite(value)) return Log::error("Preference " + quoted(key) + " not saved: the value is not a finite number");
  set(key, value);
}

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
  PrefValue v;
  if (find(key, &v))
    if (const float* f = std::get_if<float>(&v); f && std::isfinite(*f)) return *f;
  return defaultValue;
}
void PlayerPrefs::SetString(const std::string& key, const std::string& value) { set(key, value); }

bool PlayerPrefs::HasKey(const std::string& key) {
  if (sandboxOn()) {
    PrefValue v;
    return find(key, &v);
  }
  {
    Layer& l = layer();
    std::unique_lock<std::mutex> lock(l.mutex);
    if (l.logging && !l.touched.count(key)) {
      lock.unlock();
      PrefValue v;
      return find(key, &v);
    }
  }
  return run(kHas, &key, false, [&](Store& s, sqlite3_stmt* st) {
    int rc = sqlite3_step(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) logFailure(s, "read", key);
    return rc == SQLITE_ROW;
  });
}

void PlayerPrefs::DeleteKey(const std::string& key) {
  noteUse(key, false, std::nullopt);
  if (sandboxOn()) return sandboxSet(key, std::nullopt);
  runWrite(kDelete, &key, [&](Store& s, sqlite3_stmt* st) { return stepWrite(s, st, key, "delete"); });
}

void PlayerPrefs::DeleteAll() {
  {
    Layer& l = layer();
    std::lock_guard<std::mutex> lock(l.mutex);
    if (l.sandbox) {
      l.values.clear();
      l.cleared = true;
      return;
    }
  }
  runWrite(kDeleteAll, nullptr, [&](Store& s, sqlite3_stmt* st) { return stepWrite(s, st, "", "delete all preferences"); });
}

void PlayerPrefs::Save() {}

void PlayerPrefs::beginSandbox(const std::vector<std::pair<std::string, std::optional<PrefValue>>>& seed) {
  Layer& l = layer();
  std::lock_guard<std::mutex> lock(l.mutex);
  l.sandbox = true;
  l.cleared = false;
  l.values.clear();
  for (const auto& [k, v] : seed) l.values[k] = v;
}

void PlayerPrefs::endSandbox() {
  Layer& l = layer();
  std::lock_guard<std::mutex> lock(l.mutex);
  l.sandbox = false;
  l.cleared = false;
  l.values.clear();
}

bool PlayerPrefs::inSandbox() { return sandboxOn(); }

void PlayerPrefs::beginReadLog() {
  Layer& l = layer();
  std::lock_guard<std::mutex> lock(l.mutex);
  l.logging = true;
  l.touched.clear();
  l.reads.clear();
}

std::vector<std::pair<std::string, std::optional<PrefValue>>> PlayerPrefs::endReadLog() {
  Layer& l = layer();
  std::lock_guard<std::mutex> lock(l.mutex);
  l.logging = false;
  l.touched.clear();
  return std::move(l.reads);
}

bool PlayerPrefs::open(const std::string& filePath, Sharing sharing) {
  Store& s = store();
  std::lock_guard<std::mutex> lock(s.mutex);
  closeLocked(s);
  s.problem.clear();
  if (filePath.empty()) {
    Log::error("No preference file given; preferences are kept in memory only");
    return false;
  }
  std::string why;
#ifdef __EMSCRIPTEN__
  BrowserStorage::restore(filePath);
#endif
  const bool exclusive = sharing == Sharing::Exclusive;
  Outcome o = tryOpen(s, filePath, exclusive, &why);
  if (o == Outcome::Unusable) {
    std::string aside = moveAside(filePath);
#ifdef __EMSCRIPTEN__
    if (!aside.empty()) BrowserStorage::rename(filePath, aside);
#endif
    if (!aside.empty()) {
      Log::error("The preference file " + filePath + " is unreadable or corrupt (" + why +
                 "); moved it aside to " + aside + " and started a fresh store");
      why.clear();
      o = tryOpen(s, filePath, exclusive, &why);
    } else {
      o = Outcome::Failed;
    }
  }
  if (o == Outcome::Ok) return true;

  // The file cannot be written. The player still sees their progress where it can be read, and
  // plays on from it in memory; the menus say that nothing more is saved, and why.
  std::string reason = plainReason(filePath, s.openCode);
  const bool present = exists(filePath);
  std::string readWhy;
  sqlite3* saved = present ? openForReading(filePath, &readWhy) : nullptr;
  if (present && !saved) reason += "; saved progress can't be read either";
  std::string memWhy;
  if (!playOnInMemory(s, saved, &memWhy)) Log::error("Could not start the in-memory preference store: " + memWhy);
  sqlite3_close_v2(saved);
  s.problem = reason;
  Log::error("Could not open the preference file " + filePath + " for writing: " + why + " (" + reason + "); " +
             (saved ? "playing on in memory from the values it holds, which will not be saved"
                    : (present ? "it cannot be read either (" + readWhy + "); " : std::string()) +
                          "preferences are kept in memory only"));
  return false;
}

bool PlayerPrefs::openDefault() { return open(DataDir::file("prefs.sqlite")); }

std::string PlayerPrefs::saveProblem() {
  Store& s = store();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.problem;
}

std::string PlayerPrefs::saveNotice() {
  const std::string problem = saveProblem();
  return problem.empty() ? std::string() : "Progress can't be saved: " + problem;
}

void PlayerPrefs::openInMemory() {
  Store& s = store();
  std::lock_guard<std::mutex> lock(s.mutex);
  closeLocked(s);
  std::string why;
  if (tryOpen(s, "", false, &why) != Outcome::Ok)
    Log::error("Could not start the in-memory preference store: " + why);
  s.problem.clear();
}

void PlayerPrefs::close() {
  Store& s = store();
  std::lock_guard<std::mutex> lock(s.mutex);
  closeLocked(s);
  s.problem.clear();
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
    else if (const float* f = std::get_if<float>(&value))
      out.emplace_back(key, nlohmann::json(*f).dump());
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
