// The settings the build carries: link URLs, the store's package identifier, the feed URL and the
// ad service's app key. One table, each entry with a compiled-in default and a line of help, and
// each overridable by an environment variable named GLASSRANGE_ followed by the name in upper
// snake case (DeveloperPageUrl -> GLASSRANGE_DEVELOPER_PAGE_URL). A variable that is set but empty
// is ignored. The environment is read on first use and again by reload().
//
// Secret settings (the app key) are never logged or listed in full: use redacted(name) wherever a
// value is shown.
#pragma once
#include <string>
#include <vector>

namespace gr {

struct SettingInfo {
  std::string name;          // "DeveloperPageUrl"
  std::string defaultValue;  // compiled in
  std::string help;          // one line for --help
  bool secret = false;
};

class Settings {
 public:
  // The current value; an unknown name logs an error and gives an empty string.
  static const std::string& get(const std::string& name);
  // Replaces a value until the next reload() (tests). An unknown name logs an error.
  static void set(const std::string& name, const std::string& value);
  // Back to the defaults and the environment, dropping set() values.
  static void reload();

  static const std::vector<SettingInfo>& all();
  static bool has(const std::string& name);
  // "GLASSRANGE_" + the name in upper snake case.
  static std::string envName(const std::string& name);
  // The value as it may be shown: in full for ordinary settings; for a secret at most its first
  // four characters (never more than half of it) followed by "…".
  static std::string redacted(const std::string& name);
  // The settings block of --help: one entry a setting with its variable, default and help.
  static std::string helpText();
};

}  // namespace gr
