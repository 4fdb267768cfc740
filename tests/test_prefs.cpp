/*
 * Tests the key-value store on real SQLite files, each test in a fresh temporary folder: types,
 * persistence, the fallback to memory, damaged files, parallel and killed writers, and the choice
 * and locking of the save folder. PlayerPrefs is used through static calls, so a process works
 * with one store at a time, and the parent has none open when it forks. Children open the store
 * themselves and answer through exit codes or a pipe, because a failed expectation in a child
 * would not reach the parent. File health is judged by a separate plain SQLite connection.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>

#include "engine/DataDir.h"
#include "engine/Log.h"
#include "ParamNames.h"
#include "TestEnv.h"
#include "engine/PlayerPrefs.h"

namespace fs = std::filesystem;
using gr::Log;
using gr::LogLevel;
using gr::PlayerPrefs;

namespace {

// mkdtemp replaces the X characters inside tmpl itself, so the returned string is the name of the
// folder it created.
std::string makeTempDir() {
  std::string tmpl = (fs::temp_directory_path() / "gr-prefs-XXXXXX").string();
  EXPECT_NE(mkdtemp(tmpl.data()), nullptr);
  return tmpl;
}

// Binary mode and stream iterators keep every byte, including NULs and line ends, so results can
// be compared byte for byte. A missing file gives an empty string.
std::string readFile(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The stream is a temporary that is flushed and closed at the end of the statement, so the next
// line of a test can already open the file.
void writeFile(const std::string& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Files in dir whose names contain the text.
std::vector<std::string> filesContaining(const std::string& dir, const std::string& text) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().find(text) != std::string::npos) out.push_back(e.path());
  // Directory order is unspecified. Sorting makes element 0 predictable, and puts a file ahead of
  // its "-wal" companion, since a name sorts before a longer name that begins with it.
  std::sort(out.begin(), out.end());
  return out;
}

// Opens without the create flag, so a missing file reports "cannot open" instead of being made as
// an empty, healthy database. Only the first result row is read: "ok" for a sound file, otherwise
// the first problem found.
std::string integrityCheck(const std::string& path) {
  sqlite3* db = nullptr;
  std::string result = "cannot open";
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
      result = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    else
      result = sqlite3_errmsg(db);
    // The column text belongs to the statement and dies with it; result already holds its own copy
    // here.
    sqlite3_finalize(st);
  }
  // SQLite can hand out a handle even when opening fails, so it is closed on both paths. Closing
  // null does nothing.
  sqlite3_close(db);
  return result;
}


// SetUp leaves the store unopened, because many tests first plant a damaged file or fork. TearDown
// closes the store before deleting the folder, so no connection of this process still uses the
// files.
class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = makeTempDir();
    path_ = dir_ + "/prefs.sqlite";
    Log::startCapture();
  }
  void TearDown() override {
    PlayerPrefs::close();
    Log::stopCapture();
    fs::remove_all(dir_);
  }
  std::string dir_, path_;
};

TEST_F(PrefsTest, TypesDefaultsKeysAndDeletion) {
  ASSERT_TRUE(PlayerPrefs::open(path_));
  EXPECT_EQ(PlayerPrefs::GetInt("missing"), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("missing", -7), -7);
  EXPECT_EQ(PlayerPrefs::GetString("missing"), "");
  EXPECT_EQ(PlayerPrefs::GetString("missing", "Level_2"), "Level_2");
  EXPECT_FALSE(PlayerPrefs::HasKey("missing"));

  const std::vector<int> ints = {0, -1, 1000000, INT_MIN, INT_MAX};
  for (int v : ints) {
    PlayerPrefs::SetInt("TotalCurrency", v);
    // 99 is not among the values, so a read that fell back to the default could not pass for a
    // stored one.
    EXPECT_EQ(PlayerPrefs::GetInt("TotalCurrency", 99), v);
  }
  // Keys and values are data, whatever they look like.
  const std::vector<std::pair<std::string, std::string>> strings = {
      {"LevelToload", "ForestLevel3"},
      {"empty", ""},
      {"x'); DROP TABLE prefs; --", "\"; DELETE FROM prefs; --"},
      {"ünïcødé ✓", "値 ✓"},
      {std::string("nul\0key", 7), std::string("a\0b", 3)},
  };
  // All pairs are written before the first is read, so keys that ran into each other would show up
  // below.
  for (const auto& [k, v] : strings) PlayerPrefs::SetString(k, v);
  for (const auto& [k, v] : strings) {
    EXPECT_TRUE(PlayerPrefs::HasKey(k)) << k;
    EXPECT_EQ(PlayerPrefs::GetString(k, "default"), v) << k;
  }
  // The stored key has seven bytes with a NUL in the middle. Had it been cut at the NUL, "nul"
  // would now exist.
  EXPECT_FALSE(PlayerPrefs::HasKey("nul"));

  // Keys are case-sensitive.
  PlayerPrefs::SetInt("PlayerIndex", 3);
  PlayerPrefs::SetInt("playerindex", 5);
  EXPECT_EQ(PlayerPrefs::GetInt("PlayerIndex"), 3);
  EXPECT_EQ(PlayerPrefs::GetInt("playerindex"), 5);
  EXPECT_FALSE(PlayerPrefs::HasKey("PLAYERINDEX"));

  // A key holds one type; reading it as the other gives the default.
  PlayerPrefs::SetInt("k", 5);
  EXPECT_EQ(PlayerPrefs::GetString("k", "d"), "d");
  PlayerPrefs::SetString("k", "five");
  EXPECT_EQ(PlayerPrefs::GetInt("k", 7), 7);
  EXPECT_EQ(PlayerPrefs::GetString("k"), "five");
  PlayerPrefs::SetInt("k", 6);
  EXPECT_EQ(PlayerPrefs::GetInt("k"), 6);
  EXPECT_EQ(PlayerPrefs::GetString("k", "d"), "d");

  PlayerPrefs::DeleteKey("PlayerIndex");
  EXPECT_FALSE(PlayerPrefs::HasKey("PlayerIndex"));
  EXPECT_TRUE(PlayerPrefs::HasKey("playerindex"));
  PlayerPrefs::DeleteAll();
  EXPECT_TRUE(PlayerPrefs::dumpAll().empty());
  EXPECT_FALSE(PlayerPrefs::HasKey("TotalCurrency"));
  // None of the odd keys, type changes and deletions above may log an error.
  EXPECT_FALSE(Log::contains("", LogLevel::Error));
}

TEST_F(PrefsTest, PersistsAcrossReopenAndDumps) {
  ASSERT_TRUE(PlayerPrefs::open(path_));
  PlayerPrefs::SetInt("TotalCurrency", -250);
  PlayerPrefs::SetString("LevelToload", "AirportLevel12");
  PlayerPrefs::SetInt("firstRun", 1);
  PlayerPrefs::SetInt("gone", 1);
  PlayerPrefs::DeleteKey("gone");
  PlayerPrefs::Save();
  PlayerPrefs::close();

  ASSERT_TRUE(PlayerPrefs::open(path_));
  EXPECT_EQ(PlayerPrefs::filePath(), path_);
  EXPECT_EQ(PlayerPrefs::GetInt("TotalCurrency"), -250);
  EXPECT_EQ(PlayerPrefs::GetString("LevelToload"), "AirportLevel12");
  EXPECT_TRUE(PlayerPrefs::HasKey("firstRun"));
  EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
  using P = std::pair<std::string, std::string>;
  // Keys come back in byte order, not in the order written, so the capitals L and T precede the
  // small f. Integers appear as text here.
  EXPECT_EQ(PlayerPrefs::dumpAll(), (std::vector<P>{{"LevelToload", "AirportLevel12"},
                                                    {"TotalCurrency", "-250"},
                                                    {"firstRun", "1"}}));
  // Unlike dumpAll, the JSON keeps the types: integers stand without quotes.
  EXPECT_EQ(PlayerPrefs::dumpJson(-1),
            R"({"LevelToload":"AirportLevel12","TotalCurrency":-250,"firstRun":1})");
  // The store is still open here, so the check runs over a second connection beside the game's
  // own.
  EXPECT_EQ(integrityCheck(path_), "ok");
}

TEST_F(PrefsTest, WithoutAnOpenStoreCallsUseMemoryAndWarnOnce) {
  // The fixture opens nothing, but closing explicitly fixes the starting state whatever ran
  // earlier in this process.
  PlayerPrefs::close();
  EXPECT_FALSE(PlayerPrefs::isOpen());
  PlayerPrefs::SetInt("a", 1);
  EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);
  EXPECT_TRUE(PlayerPrefs::HasKey("a"));
  // Each comparison adds 0 or 1. The three calls above together may log just one warning.
  size_t warnings = 0;
  for (const auto& l : Log::lines()) warnings += l.level == LogLevel::Warning;
  EXPECT_EQ(warnings, 1u);
  EXPECT_TRUE(Log::contains("not open", LogLevel::Warning));

  // A file that cannot be opened at all (its folder is missing) leaves the game running the same way.
  EXPECT_FALSE(PlayerPrefs::open(dir_ + "/no/such/folder/prefs.sqlite"));
  EXPECT_TRUE(Log::contains(dir_ + "/no/such/folder/prefs.sqlite", LogLevel::Error));
  PlayerPrefs::SetString("b", "x");
  EXPECT_EQ(PlayerPrefs::GetString("b"), "x");

  PlayerPrefs::openInMemory();
  EXPECT_TRUE(PlayerPrefs::isOpen());
  // The in-memory store starts empty; values kept while no store was open are not carried into it.
  EXPECT_FALSE(PlayerPrefs::HasKey("b"));
}

// Runs `body(who)` in `copies` child processes started at the same moment; each child's exit code
// is what body returns, and every one must be 0.
void runTogether(int copies, const std::function<int(int who)>& body) {
  // The pipe is the starting gate: each child blocks in read until the parent has forked them all
  // and writes.
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  std::vector<pid_t> children;
  for (int who = 0; who < copies; ++who) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(go[1]);
      // Reading one byte releases one child. If the parent goes away first, read returns 0 and the
      // child leaves with code 4.
      char c;
      if (read(go[0], &c, 1) != 1) _exit(4);
      // _exit ends the child right here. Returning would run the rest of the test and its TearDown
      // in the child too, deleting the folder the others still use.
      _exit(body(who));
    }
    children.push_back(pid);
  }
  ::close(go[0]);
  // Two bytes release two children, so copies may be at most 2. A third child would find the pipe
  // empty and closed and exit with 4.
  ASSERT_EQ(write(go[1], "go", 2), 2);
  ::close(go[1]);
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
  }
}

// A store written by the game, for the corruption fixtures below.
std::string makeBigStore(const std::string& path) {
  EXPECT_TRUE(PlayerPrefs::open(path));
  // 400 values of 200 bytes make at least 80,000 bytes, well beyond the offsets at which the
  // fixtures below cut or overwrite the file.
  for (int i = 0; i < 400; ++i) PlayerPrefs::SetString("key" + std::to_string(i), std::string(200, 'v'));
  PlayerPrefs::close();  // the last close checkpoints the WAL into the file
  // With the side file gone, the bytes read next are the whole store.
  EXPECT_FALSE(fs::exists(path + "-wal"));
  return readFile(path);
}

// A database made by other code than the game's, holding what `sql` makes.
std::string databaseWith(const std::string& path, const char* sql) {
  // Uses plain SQLite calls, so PlayerPrefs has no part in the file. The connection is closed
  // before the bytes are read.
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return readFile(path);
}

// One way of spoiling the store file. The bytes that make returns are what the test later expects
// to find in the file set aside.
struct Damage {
  const char* name;
  std::function<std::string(const std::string& path)> make;  // writes the damaged file, returns its bytes
  // When set, a "-wal" file is planted beside the store, to see that it moves along with it.
  bool withWal;
};
// GoogleTest finds this by argument type and prints the name in messages; otherwise it would dump
// the raw bytes of the struct.
void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

class CorruptPrefsTest : public PrefsTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(CorruptPrefsTest, FileIsMovedAsideAndAFreshStoreStarts) {
  std::string bytes = GetParam().make(path_);
  // The side file is planted after make, because makeBigStore opens and closes a store at this
  // path and expects no "-wal" file afterwards.
  if (GetParam().withWal) writeFile(path_ + "-wal", "stale wal bytes");
  // Drops whatever make logged, so the error lines checked below come from the open that follows.
  Log::clear();

  ASSERT_TRUE(PlayerPrefs::open(path_));
  auto aside = filesContaining(dir_, "prefs.sqlite.corrupt-");
  // There can be two matches, as the moved "-wal" file carries the same text in its name. Sorting
  // puts the main file at index 0.
  ASSERT_GE(aside.size(), 1u);
  // Comparing inside EXPECT_TRUE keeps a failure from printing thousands of binary bytes.
  EXPECT_TRUE(readFile(aside[0]) == bytes) << "the damaged file is kept as it was";
  EXPECT_TRUE(Log::contains(path_, LogLevel::Error));
  EXPECT_TRUE(Log::contains(aside[0], LogLevel::Error));
  if (GetParam().withWal) {
    EXPECT_TRUE(fs::exists(aside[0] + "-wal"));
    EXPECT_EQ(readFile(aside[0] + "-wal"), "stale wal bytes");
  }

  EXPECT_TRUE(PlayerPrefs::dumpAll().empty());
  PlayerPrefs::SetInt("TotalCurrency", 10);
  PlayerPrefs::close();
  Log::clear();
  // Opening once more shows that the replacement is a normal store: it keeps its value and is not
  // taken for damaged again.
  ASSERT_TRUE(PlayerPrefs::open(path_));
  EXPECT_EQ(PlayerPrefs::GetInt("TotalCurrency"), 10);
  EXPECT_FALSE(Log::contains("", LogLevel::Error));
  EXPECT_EQ(integrityCheck(path_), "ok");
}

INSTANTIATE_TEST_SUITE_P(
    Damages, CorruptPrefsTest,
    ::testing::Values(
        Damage{"GarbageBytes",
               [](const std::string& p) {
                 std::string b;
                 std::mt19937 rng(7);
                 // The fixed seed gives the same 8192 bytes on each run; the cast keeps the low
                 // byte of each number.
                 for (int i = 0; i < 8192; ++i) b += static_cast<char>(rng());
                 writeFile(p, b);
                 return b;
               },
               true},
        Damage{"TextFile",
               [](const std::string& p) {
                 writeFile(p, "TotalCurrency=100\n");
                 return std::string("TotalCurrency=100\n");
               },
               false},
        Damage{"Truncated",
               [](const std::string& p) {
                 // Keeps 4096 * 5 + 100 = 20580 bytes. With pages of 4096 bytes that is five whole
                 // pages and a piece of the sixth.
                 std::string b = makeBigStore(p).substr(0, 4096 * 5 + 100);
                 writeFile(p, b);
                 return b;
               },
               false},
        Damage{"DamagedPage",
               [](const std::string& p) {
                 std::string b = makeBigStore(p);
                 // Overwrites bytes 8192 to 12287, the third page of 4096. The file header stays
                 // intact, so looking at the header alone would not reveal the damage.
                 for (size_t i = 4096 * 2; i < 4096 * 3 && i < b.size(); ++i) b[i] = '\x5a';
                 writeFile(p, b);
                 return b;
               },
               false},
        Damage{"OtherDatabase",
               [](const std::string& p) { return databaseWith(p, "CREATE TABLE prefs(x INTEGER); INSERT INTO prefs VALUES(1);"); },
               false},
        // Our table with one more NOT NULL column: every save would fail.
        Damage{"ExtraNotNullColumn",
               [](const std::string& p) { return databaseWith(p, "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL, extra NOT NULL);"
                              "INSERT INTO prefs VALUES('TotalCurrency', 5, 1);"); },
               false},
        Damage{"TriggerOnTheTable",
               [](const std::string& p) { return databaseWith(p, "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL);"
                              "CREATE TRIGGER t BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'no'); END;"); },
               false},
        // SQLite takes a file this short for an empty database and would write over it.
        Damage{"OneByte",
               [](const std::string& p) {
                 writeFile(p, "x");
                 return std::string("x");
               },
               false}),
    grtest::ByName());

// A child process writes keys and reports each write through a pipe the moment the call returns;
// the parent kills it with SIGKILL mid-stream. Every reported write must be there afterwards, and
// the file must pass its integrity check.
TEST_F(PrefsTest, KillNineLosesNoAcknowledgedWrite) {
  std::mt19937 rng(12345);
  int32_t last = -1;  // highest acknowledged write over all rounds
  for (int round = 0; round < 3; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      Log::stopCapture();
      if (!PlayerPrefs::open(path_)) _exit(2);
      // Each round has its own range of numbers, starting at 0, 1000000 and 2000000, so a later
      // round does not overwrite the keys of an earlier one.
      for (int32_t i = round * 1000000;; ++i) {
        PlayerPrefs::SetInt("k" + std::to_string(i), i);
        // The length runs from 0 to 2999 and then starts over. The rounds begin at lengths 0, 1000
        // and 2000, so the kills fall among values of different sizes.
        PlayerPrefs::SetString("s" + std::to_string(i), std::string(static_cast<size_t>(i % 3000), 'x'));
        PlayerPrefs::SetInt("counter", i);
        // The number is sent only after all three saves have returned, so one report vouches for
        // the k key, the s key and the counter.
        if (write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(3);
      }
    }
    ::close(fds[1]);
    // Between 20 and 79 reports, so the kill comes at a different point in the stream from round
    // to round.
    const int killAfter = 20 + static_cast<int>(rng() % 60);
    std::vector<int32_t> acked;
    int32_t v;
    while (static_cast<int>(acked.size()) < killAfter && read(fds[0], &v, sizeof v) == sizeof v)
      acked.push_back(v);
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // Tells the kill apart from an early exit: code 2 means the store did not open, code 3 that
    // the report could not be written.
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer stopped by itself, status " << status;
    while (read(fds[0], &v, sizeof v) == sizeof v) acked.push_back(v);  // acks still in the pipe
    ::close(fds[0]);
    // The read loop above ends because the child is dead and the parent closed its own write end.
    // With that end still open, it would wait forever.
    ASSERT_GE(static_cast<int>(acked.size()), killAfter);

    // This must come before PlayerPrefs::open, which moves a damaged file aside and starts a fresh
    // one, so a later check would see only the replacement.
    EXPECT_EQ(integrityCheck(path_), "ok") << "round " << round;
    ASSERT_TRUE(PlayerPrefs::open(path_));
    for (int32_t i : acked) {
      ASSERT_EQ(PlayerPrefs::GetInt("k" + std::to_string(i), -1), i) << "round " << round;
      ASSERT_EQ(PlayerPrefs::GetString("s" + std::to_string(i), "?").size(), static_cast<size_t>(i % 3000));
    }
    // At least, not equal: the child may have saved a higher counter and been killed before
    // reporting it.
    EXPECT_GE(PlayerPrefs::GetInt("counter"), acked.back());
    // From the second round on, the last key reported in the round before must also have survived
    // this kill.
    if (last >= 0) {
      EXPECT_EQ(PlayerPrefs::GetInt("k" + std::to_string(last), -1), last);
    }
    last = acked.back();
    // Closed before the next fork, because an SQLite connection must not be carried into a child
    // process.
    PlayerPrefs::close();
  }
  // No open in any round may have taken the killed store for a damaged one and set it aside.
  EXPECT_TRUE(filesContaining(dir_, "corrupt").empty());
  EXPECT_FALSE(Log::contains("", LogLevel::Error));
}

// Two copies of the game start on the same fresh file at the same moment and write at once.
TEST_F(PrefsTest, TwoProcessesWritingAtOnceKeepAllTheirWrites) {
  // The children use separate keys, a0 to a149 and b0 to b149, so a lost write shows up as a
  // missing key. Only "last" is shared.
  const int kWrites = 150;
  runTogether(2, [&](int n) {
    const char* who = n ? "b" : "a";
    Log::startCapture();
    if (!PlayerPrefs::open(path_)) return 2;
    for (int i = 0; i < kWrites; ++i) {
      PlayerPrefs::SetInt(std::string(who) + std::to_string(i), i);
      PlayerPrefs::SetString("last", who);  // both write this one
    }
    // Each child reads its own keys back while the other may still be writing.
    for (int i = 0; i < kWrites; ++i)
      if (PlayerPrefs::GetInt(std::string(who) + std::to_string(i), -1) != i) return 5;
    PlayerPrefs::close();
    // Warnings count as failures too, so waiting for the other writer has to pass without a logged
    // complaint.
    return Log::contains("", LogLevel::Error) || Log::contains("", LogLevel::Warning) ? 6 : 0;
  });
  EXPECT_EQ(integrityCheck(path_), "ok");
  ASSERT_TRUE(PlayerPrefs::open(path_));
  for (const char* who : {"a", "b"})
    for (int i = 0; i < kWrites; ++i) EXPECT_EQ(PlayerPrefs::GetInt(who + std::to_string(i), -1), i);
  std::string last = PlayerPrefs::GetString("last");
  // Either child may have written last, so both values are right, but nothing else is.
  EXPECT_TRUE(last == "a" || last == "b");
  // 2 * 150 keys of their own and the shared one make 301, so there are no extra keys either.
  EXPECT_EQ(PlayerPrefs::dumpAll().size(), 2u * kWrites + 1);
}

TEST_F(PrefsTest, CountersAndCoinsSaturateInsteadOfWrapping) {
  ASSERT_TRUE(PlayerPrefs::open(path_));
  struct Case {
    int stored;
    int64_t delta;
    int expected;
  };
  // For example, 2147483600 + 1000 = 2147484600 lies above the int range and is held at
  // 2147483647. The smallest int is written as -2147483647 - 1 because 2147483648 does not fit an
  // int literal.
  const Case cases[] = {{2147483647, 1, 2147483647}, {2147483600, 1000, 2147483647}, {-2147483647 - 1, -1, -2147483647 - 1},
                        {5, -7, -2}, {0, INT64_MAX, 2147483647}, {0, INT64_MIN, -2147483647 - 1}};
  for (const Case& c : cases) {
    PlayerPrefs::SetInt("n", c.stored);
    EXPECT_EQ(PlayerPrefs::AddInt("n", c.delta), c.expected) << c.stored << " + " << c.delta;
    EXPECT_EQ(PlayerPrefs::GetInt("n"), c.expected);
  }
  // A missing key counts as 0, so adding 3 stores 3.
  EXPECT_EQ(PlayerPrefs::AddInt("missing", 3), 3);
  PlayerPrefs::SetString("text", "abc");  // a string reads as missing, as for GetInt
  // The string is passed over and the default 10 goes into the function, giving 20, which replaces
  // the text as an integer.
  EXPECT_EQ(PlayerPrefs::UpdateInt("text", 10, [](int v) { return v * 2; }), 20);
  EXPECT_EQ(PlayerPrefs::GetInt("text"), 20);
  EXPECT_FALSE(Log::contains("", LogLevel::Error));
}

// Two connections adding to one stored value at once: each addition reads what the other wrote,
// so none is lost and the value never goes down.
TEST_F(PrefsTest, AdditionsFromTwoProcessesAreNeverLost) {
  const int kAdds = 200;
  ASSERT_TRUE(PlayerPrefs::open(path_));
  PlayerPrefs::SetInt("TotalCurrency", 1000);
  // The start value is saved and the connection closed before the fork, so each child opens its
  // own.
  PlayerPrefs::close();
  runTogether(2, [&](int who) {
    Log::startCapture();
    if (!PlayerPrefs::open(path_)) return 2;
    int seen = 0;
    for (int i = 0; i < kAdds; ++i) {
      // One child uses AddInt and the other UpdateInt, so the two calls must also exclude each
      // other, not just themselves.
      const int now = who ? PlayerPrefs::AddInt("TotalCurrency", 3) : PlayerPrefs::UpdateInt("TotalCurrency", 0, [](int v) { return v + 3; });
      // Each result must exceed this child's previous one. The second read may be higher than now,
      // since the other child can add in between, but not lower.
      if (now <= seen || PlayerPrefs::GetInt("TotalCurrency") < now) return 5;  // the wallet went down
      seen = now;
    }
    PlayerPrefs::close();
    return Log::contains("", LogLevel::Error) ? 6 : 0;
  });
  ASSERT_TRUE(PlayerPrefs::open(path_));
  // 200 additions of 3 from each of two children: 1000 + 1200 = 2200. One lost addition would
  // leave it 3 short.
  EXPECT_EQ(PlayerPrefs::GetInt("TotalCurrency"), 1000 + 2 * 3 * kAdds);
}

TEST_F(PrefsTest, ASecondCopyOfTheGameOnASaveFolderInUseIsRefused) {
  // Makes lock() take this test's folder, the same one the command below passes with --data-dir.
  ScopedEnv env("GLASSRANGE_DATA_DIR", dir_);
  std::string err;
  ASSERT_TRUE(gr::DataDir::lock(err)) << err;
  EXPECT_TRUE(gr::DataDir::lock(err));  // this process has it already
  // Another process: the game itself.
  const std::string cmd = std::string(GLASSRANGE_BINARY) + " --headless --frames 1 --data-dir " + dir_ + " 2>" + dir_ + "/err";
  const int status = std::system(cmd.c_str());
  // system() returns a wait status, not the exit code, so it is unpacked first. Code 3 is the
  // refusal.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << status;
  const std::string said = readFile(dir_ + "/err");
  // The process named is the holder of the lock, which is this test, not the copy that was
  // refused.
  EXPECT_NE(said.find("the save folder " + dir_ + " is in use by another copy of the game (process " + std::to_string(getpid()) + ")"),
            std::string::npos) << said;
  // The refused copy must stop before it creates a store in the folder.
  EXPECT_FALSE(fs::exists(dir_ + "/prefs.sqlite"));
  gr::DataDir::unlock();
  // The same command now succeeds, so the lock alone caused the refusal.
  const int again = std::system(cmd.c_str());
  EXPECT_TRUE(WIFEXITED(again) && WEXITSTATUS(again) == 0) << readFile(dir_ + "/err");
}

TEST_F(PrefsTest, DataDirFollowsFlagThenEnvironmentThenXdg) {
  const std::string home = dir_ + "/home";
  // With both variables absent, HOME alone decides. The guards stay in force for the whole test,
  // and the blocks below add settings on top.
  ScopedEnv h("HOME", home), d("GLASSRANGE_DATA_DIR", std::nullopt), x("XDG_DATA_HOME", std::nullopt);
  gr::DataDir::setOverride("");

  EXPECT_EQ(gr::DataDir::path(), home + "/.local/share/glassrange");
  {
    ScopedEnv emptyXdg("XDG_DATA_HOME", "");  // set but empty: ignored
    EXPECT_EQ(gr::DataDir::path(), home + "/.local/share/glassrange");
  }
  {
    // From here each stronger setting is added while the weaker ones stay set, so each has to win:
    // XDG_DATA_HOME, then GLASSRANGE_DATA_DIR, then the override.
    ScopedEnv xdg("XDG_DATA_HOME", dir_ + "/xdg");
    EXPECT_EQ(gr::DataDir::path(), dir_ + "/xdg/glassrange");
    ScopedEnv env("GLASSRANGE_DATA_DIR", dir_ + "/env/");
    // The trailing slash of the variable is dropped, so paths built from this one have no double
    // slash.
    EXPECT_EQ(gr::DataDir::path(), dir_ + "/env");
    gr::DataDir::setOverride(dir_ + "/flag");
    EXPECT_EQ(gr::DataDir::path(), dir_ + "/flag");
    ASSERT_TRUE(PlayerPrefs::openDefault());
    EXPECT_EQ(PlayerPrefs::filePath(), dir_ + "/flag/prefs.sqlite");
    // The override is not undone by leaving the scope as the variables are; left set, it would win
    // over the variable used further down.
    gr::DataDir::setOverride("");
  }
  // For the first three folders only path() was called, so asking for the path is what creates the
  // folder.
  for (const char* made : {"/home/.local/share/glassrange", "/xdg/glassrange", "/env", "/flag"})
    EXPECT_TRUE(fs::is_directory(dir_ + made)) << made;
  // Exactly read, write and enter for the owner, with nothing for group or others.
  EXPECT_EQ(fs::status(dir_ + "/flag").permissions() & fs::perms::all, fs::perms::owner_all);

  // Something in the way: a clear error naming the folder, and the game goes on in memory.
  writeFile(dir_ + "/file", "x");
  // The parent is a regular file, so creating the folder fails whatever rights the test runs with;
  // a read-only folder would not stop root.
  ScopedEnv env("GLASSRANGE_DATA_DIR", dir_ + "/file/sub");
  Log::clear();
  // The path is returned even though the folder could not be made; the failure shows in the log
  // and in openDefault.
  EXPECT_EQ(gr::DataDir::path(), dir_ + "/file/sub");
  EXPECT_TRUE(Log::contains("Could not create the data folder " + dir_ + "/file/sub", LogLevel::Error));
  EXPECT_FALSE(PlayerPrefs::openDefault());
  PlayerPrefs::SetInt("a", 2);
  EXPECT_EQ(PlayerPrefs::GetInt("a"), 2);
}

}  // namespace

// A purchase saves the coins taken and the thing bought together: a process killed at any moment
// of a run of purchases leaves exactly the price of each owned item gone, and every purchase it
// reported is there. A refused purchase writes nothing.
TEST_F(PrefsTest, APurchaseKilledAtAnyMomentNeverTakesCoinsWithoutTheGunOrTheGunWithoutTheCoins) {
  // 1000000 coins at 7 each last for 142857 purchases, far more than the 40 reports the parent
  // waits for, so the child should not run out.
  constexpr int kStart = 1000000, kPrice = 7;
  ASSERT_TRUE(PlayerPrefs::open(path_));
  PlayerPrefs::SetInt("coins", kStart);
  PlayerPrefs::close();
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::close(fds[0]);
    Log::stopCapture();
    if (!PlayerPrefs::open(path_)) _exit(2);
    for (int32_t i = 0;; ++i) {
      // The function returns the new balance, or nullopt to refuse. The listed key is written in
      // the same step as the coins.
      const bool bought = PlayerPrefs::UpdateIntWith(
          "coins", 0, [](int c) -> std::optional<int> { return c >= kPrice ? std::optional<int>(c - kPrice) : std::nullopt; },
          {{"own" + std::to_string(i), 1}});
      if (!bought) _exit(4);
      // Reported only after the purchase has returned, so each number the parent reads must be
      // found in the store later.
      if (write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(3);
    }
  }
  ::close(fds[1]);
  std::vector<int32_t> acked;
  int32_t v;
  while (acked.size() < 40 && read(fds[0], &v, sizeof v) == sizeof v) acked.push_back(v);
  kill(pid, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // Exit code 4 would mean a refused purchase, 2 a store that did not open, 3 a failed report.
  ASSERT_TRUE(WIFSIGNALED(status)) << "buyer stopped by itself, status " << status;
  while (read(fds[0], &v, sizeof v) == sizeof v) acked.push_back(v);
  ::close(fds[0]);

  ASSERT_TRUE(PlayerPrefs::open(path_));
  // Items are counted from the store and not from the reports, because the last purchase may be
  // saved but unreported. With 45 owned, the coins must be 1000000 - 315 = 999685.
  int owned = 0;
  for (const auto& [key, value] : PlayerPrefs::dumpAll())
    if (key.rfind("own", 0) == 0) ++owned;
  EXPECT_EQ(PlayerPrefs::GetInt("coins"), kStart - kPrice * owned);
  for (int32_t i : acked) EXPECT_EQ(PlayerPrefs::GetInt("own" + std::to_string(i)), 1);

  // Refused: neither the coins nor the item change.
  PlayerPrefs::SetInt("coins", kPrice - 1);
  EXPECT_FALSE(PlayerPrefs::UpdateIntWith(
      "coins", 0, [](int c) -> std::optional<int> { return c >= kPrice ? std::optional<int>(c - kPrice) : std::nullopt; },
      {{"ownLast", 1}}));
  EXPECT_EQ(PlayerPrefs::GetInt("coins"), kPrice - 1);
  EXPECT_FALSE(PlayerPrefs::HasKey("ownLast"));
  EXPECT_FALSE(Log::contains("", LogLevel::Error));
}
