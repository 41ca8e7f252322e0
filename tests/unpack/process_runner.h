// Starting a built program as a user would, with a watchdog: its standard
// output and error, its exit code, and optionally a Ctrl+C sent once its
// output shows a given text.
#pragma once
#include <signal.h>

#include <functional>
#include <string>
#include <vector>

struct ProcResult {
  int exit_code = -1;  // -1: did not exit normally
  bool timed_out = false;
  std::string out;
  std::string err;
};

struct ProcOptions {
  std::vector<std::string> env;  // NAME=VALUE added to the environment
  std::string input;             // standard input
  std::string cwd;
  std::string interrupt_when;    // send interrupt_signal once stdout holds this text
  int interrupt_signal = SIGINT;
  std::function<void()> when_seen;  // called instead of the signal, when set
  int timeout_seconds = 60;
  int cpus = 0;                  // > 0: the child may run on this many of the test's processors
  long file_size_limit = 0;      // > 0: the child's files may grow to this many bytes at most
};

ProcResult RunProgram(const std::vector<std::string>& argv, const ProcOptions& opt = ProcOptions());

// The built program bin/<name> of the tree under test (OS2_BUILD_DIR).
std::string BuiltProgram(const std::string& name);
