// The preference store: the game's saved progress, a flat map from case-sensitive string keys to
// 32-bit integers, floats or strings that survives restarts.
//
// Backed by one SQLite file, DataDir/prefs.sqlite by default, in WAL mode with full sync:
//   - every Set/Delete is committed on its own, so it is on disk when the call returns and a
//     kill -9 at any moment loses no write that has returned and never corrupts the file; Save()
//     therefore has nothing left to do;
//   - one copy of the game uses a save folder at a time (the runner holds the folder's lock, see
//     DataDir::lock); a second connection to the file still waits for the first through a busy
//     timeout, and every read-modify-write (UpdateInt, AddInt) is one transaction that reads the
//     stored value, so no update is lost even then;
//   - keys and values only ever travel as bound parameters of prepared statements;
//   - a file that cannot be read as a preference store (garbage, too short to be a database,
//     truncated, failing its quick check, another kind of database or a table of another shape)
//     is moved aside together with its -wal and -shm files, to
//     prefs.sqlite.corrupt-<UTC timestamp>, with an error line naming both files, and a fresh
//     store is started in its place.
// A key holds one type at a time: writing the other type replaces it, and reading a key through
// the other type gives the reader's default, exactly as a missing key does.
// While no store is open (before open(), after close(), or when the file cannot be opened at all)
// calls work on an in-memory store that is lost at exit, and one warning says so.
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
  // Opens (creating if needed) the store in this file, closing any open one. True when the file is
  // in use, including after a corrupt file was moved aside; false (with an error line) when it
  // could not be used at all, in which case the in-memory store serves.
  static bool open(const std::string& filePath);
  static bool openDefault();  // DataDir::file("prefs.sqlite")
  static void openInMemory();  // a fresh, empty store that is never written to disk (tests)
  static void close();
  static bool isOpen();  // a file or openInMemory(); false while the fallback serves
  static std::string filePath();  // the open file, empty when none

  // Every key with its value, sorted by key (bytewise).
  static std::vector<std::pair<std::string, PrefValue>> dumpTyped();
  // The same with numbers in decimal.
  static std::vector<std::pair<std::string, std::string>> dumpAll();
  // A JSON object {"key": value, ...}: numbers as numbers, strings as strings (bytes that are not
  // UTF-8 are replaced), for the --dump-state flag.
  static std::string dumpJson(int indent = 2);
};

}  // namespace gr
