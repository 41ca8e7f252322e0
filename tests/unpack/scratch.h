// A scratch directory mapped as drive C: (and a second one as D:, a drive
// without extended attributes) for tests that run the built programs.
#pragma once
#include <string>
#include <vector>

#include "process_runner.h"

struct Scratch {
  std::string root;    // C:
  std::string noea;    // D: (marked noea)
  Scratch();
  ~Scratch();
  std::string path(const std::string& rel) const { return root + "/" + rel; }
  void write(const std::string& rel, const std::string& data) const;
  void write(const std::string& rel, const std::vector<unsigned char>& data) const;
  std::string read(const std::string& rel) const;
  bool exists(const std::string& rel) const;
  std::vector<std::string> env() const;
};

// Runs the built pack with args (paths relative to the scratch root);
// returns its exit code.
int Pack(const Scratch& s, const std::vector<std::string>& args);

// Runs the built unpack with args and the scratch drive table.
ProcResult Unpack(const Scratch& s, const std::vector<std::string>& args, bool real_mode = false,
                  ProcOptions opt = ProcOptions());

std::string ReadFile(const std::string& path);
