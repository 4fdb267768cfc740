// The user's save folder: where the preference store and the log file live.
//
// Chosen in this order, first match wins:
//   1. DataDir::setOverride(dir)            (the --data-dir flag)
//   2. $GLASSRANGE_DATA_DIR                  (when set and non-empty)
//   3. $XDG_DATA_HOME/glassrange             (when set and non-empty; an empty value is ignored)
//   4. $HOME/.local/share/glassrange         (the account's home from the password database
//                                             when HOME is unset or empty)
// path() creates the folder (and missing parents, mode 0700) when it is missing. When that is not
// possible it logs an error naming the folder and still returns the path, so the caller's own
// open fails with its own clear message and the game carries on with in-memory state.
#pragma once
#include <string>

namespace gr {

class DataDir {
 public:
  // The folder, without a trailing slash, created if missing.
  static std::string path();
  // path() + "/" + name.
  static std::string file(const std::string& name);
  // Pins the folder (the --data-dir flag); an empty string removes the pin.
  static void setOverride(const std::string& dir);

  // Takes the save folder for this process: an exclusive lock on the file "glassrange.lock" in
  // it, held until exit (a killed process lets go at once) or unlock(). Two copies of the game on
  // one save folder would each overwrite the other's progress, so the second is refused: InUse,
  // with `error` naming the folder and the process holding it. A folder where no lock file can
  // be made or opened (read-only, missing) gives Unavailable with the reason: nothing can be
  // saved there, so no other copy can overwrite anything, and the game plays on.
  enum class Lock { Taken, InUse, Unavailable };
  static Lock lock(std::string& error);
  static void unlock();

  // Creates dir and its missing parents with mode 0700. False (and an error line naming the
  // folder) when it cannot, or when something that is not a folder is in the way.
  static bool ensure(const std::string& dir);
};

}  // namespace gr
