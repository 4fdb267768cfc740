// The preference store: the game's saved progress, a flat map from case-sensitive string keys to
// 32-bit integers, floats or strings that survives restarts.
//
// Backed by one SQLite file, DataDir/prefs.sqlite by default, in WAL mode with full sync:
//   - every Set/Delete is committed on its own, so it is on disk when the call returns and a
//     kill -9 at any moment loses no write that has returned and never corrupts the file; Save()
//     therefore has nothing left to do;
//   - one copy of the game uses a save folder at a time (the runner holds the folder's lock, see
//     DataDir::lock), so the game opens the file with SQLite's exclusive locking: the write-ahead
//     index stays in memory (no -shm file) and the log is folded back every few pages, so a
//     disk of 64 KiB still saves. A store opened for sharing lets a second connection wait for
//     the first through a busy timeout, and every read-modify-write (UpdateInt, AddInt) is one
//     transaction that reads the stored value, so no update is lost even then;
//   - keys and values only ever travel as bound parameters of prepared statements;
//   - a file that cannot be read as a preference store (garbage, too short to be a database,
//     truncated, failing its quick check, another kind of database or a table of another shape)
//     is moved aside together with its -wal and -shm files, to
//     prefs.sqlite.corrupt-<UTC timestamp>, with an error line naming both files, and a fresh
//     store is started in its place.
// A key holds one type at a time: writing the other type replaces it, and reading a key through
// the other type gives the reader's default, exactly as a missing key does.
// A file that is sound but cannot be written (a read-only file or folder, a full disk, a folder in
// the way of the file or its -wal) is read instead, and the game plays on in memory from its
// values; when a write fails later because the disk has filled up or the file has become
// unwritable, the store moves to memory the same way, from the values the file holds, and makes
// the write there. Either way saveProblem() says why in the player's words, for the menus.
// While no store is open (before open(), after close()) calls work on an in-memory store that is
// lost at exit, and one warning says so.
// All calls are safe from any thread; the game makes them from the main thread.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace gr {

using PrefValue = std::variant<int32_t, std::string, float>;

class PlayerPrefs {
 public:
  // The game's calls.
  static int GetInt(const std::string& key, int defaultValue = 0);
  static void SetInt(const std::string& key, int value);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static void SetString(const std::string& key, const std::string& value);
  static float GetFloat(const std::string& key, float defaultValue = 0);  // the default also for a value that is not finite
  static void SetFloat(const std::string& key, float value);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  static void Save();  // every write is already durable

  // Read-modify-write in one transaction: `change` gets the stored integer (or defaultValue when
  // the key is missing or holds a string) and returns the new one, which is stored unless it is
  // the same. Returns the value stored afterwards.
  static int UpdateInt(const std::string& key, int defaultValue, const std::function<int(int)>& change);
  // Adds delta to a stored integer (missing: 0) in one transaction; the sum saturates at the
  // limits of a 32-bit integer instead of wrapping. Returns the new value.
  static int AddInt(const std::string& key, int64_t delta);
  // A purchase: `change` gets the stored integer (or defaultValue) and returns the new one, or
  // nothing to refuse; when it gives a value, that value and every entry of `alsoSet` are stored
  // in the same transaction, so either all of them are on disk or none is. True when stored.
  static bool UpdateIntWith(const std::string& key, int defaultValue, const std::function<std::optional<int>(int)>& change,
                            const std::vector<std::pair<std::string, int>>& alsoSet);

  // The engine's calls.
  // Exclusive: this process alone uses the file (the game, which holds the save folder's lock).
  // Shared: other connections may use it at the same time (a tool, a test of two writers).
  enum class Sharing { Exclusive, Shared };
  // Opens (creating if needed) the store in this file, closing any open one. True when the file is
  // in use, including after a corrupt file was moved aside; false (with an error line) when it
  // cannot be written, in which case an in-memory store serves, filled from the file where it
  // can be read, and saveProblem() says why.
  static bool open(const std::string& filePath, Sharing sharing = Sharing::Exclusive);
  static bool openDefault();  // DataDir::file("prefs.sqlite")
  static void openInMemory();  // a fresh, empty store that is never written to disk (tests)
  static void close();
  static bool isOpen();  // a file or openInMemory(); false while the fallback serves
  static std::string filePath();  // the open file, empty when none
  // Why progress is not reaching the disk, in plain words ("the disk is full"); empty while it is.
  static std::string saveProblem();
  // The line the main menu and the results show for it: "Progress can't be saved: <why>", or empty.
  static std::string saveNotice();

  // Every key with its value, sorted by key (bytewise).
  static std::vector<std::pair<std::string, PrefValue>> dumpTyped();
  // The same with numbers in decimal.
  static std::vector<std::pair<std::string, std::string>> dumpAll();
  // A JSON object {"key": value, ...}: numbers as numbers, strings as strings (bytes that are not
  // UTF-8 are replaced), for the --dump-state flag.
  static std::string dumpJson(int indent = 2);

  // A replay that must change nothing saved plays in a sandbox: while it is on, writes and
  // deletes stay in memory and reads see them first, then `seed` (a key with no value reads as
  // missing), then the store. The file is never touched, and endSandbox() drops it all. The
  // dumps above show the store itself, not the sandbox.
  static void beginSandbox(const std::vector<std::pair<std::string, std::optional<PrefValue>>>& seed);
  static void endSandbox();
  static bool inSandbox();
  // Notes what a stretch of play reads: from beginReadLog() on, the first use of each key, when
  // it is a read, is noted with the value read (none when missing); a key written before it is
  // read is not noted. endReadLog() returns the notes in the order of their reads.
  static void beginReadLog();
  static std::vector<std::pair<std::string, std::optional<PrefValue>>> endReadLog();
};

}  // namespace gr
