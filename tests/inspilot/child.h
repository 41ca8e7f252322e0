// Helpers of the installation utility's process tests: a scratch home with
// a copy of the staged payload as the bootstrap's temporary folder, a child
// started with a chosen environment (its standard error kept), and the
// robot's command channel.
#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

namespace pilot {

// A scratch tree below the build folder: home/ (HOME), config/
// (XDG_CONFIG_HOME) and temp/ holding a copy of the payload (the folder the
// bootstrap restores the medium into). Removed at the end.
struct Scratch {
  std::string root;
  Scratch();
  ~Scratch();
  std::string Home() const { return root + "/home"; }
  std::string Temp() const { return root + "/temp"; }
  std::string Utility() const { return Temp() + "/INSPILOT.EXE"; }
  // The environment of a child: the test's own without HOME, XDG_* and OS2_*
  // (OS2_BUILD_DIR stays), then HOME, XDG_CONFIG_HOME and extra.
  std::vector<std::string> Environment(const std::vector<std::string>& extra = {}) const;
};

struct ChildResult {
  int exitCode = -1;  // -1: did not end by itself or ended by a signal
  std::string errors; // its standard error
};

// Runs program with args and env; when robotSocket is not empty, connects
// to it and sends each command in turn, keeping the answers. Waits up to
// 60 s for the end.
ChildResult RunChild(const std::string& program, const std::vector<std::string>& args,
                     const std::vector<std::string>& env, const std::string& robotSocket = "",
                     const std::vector<std::string>& commands = {}, std::vector<std::string>* answers = nullptr);

// Every file and folder below dir as relative paths ("a/", "a/b"), with file
// contents.
std::map<std::string, std::string> Tree(const std::string& dir);
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& text);

}  // namespace pilot
