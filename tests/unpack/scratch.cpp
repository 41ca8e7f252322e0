/*
 * Creates two temporary directories per Scratch, deletes them with it, and runs the built pack and
 * unpack against them. Paths given to the file helpers are relative to root, and the programs
 * start there too unless the caller of Unpack sets another directory. env() ties the directories
 * to the drive letters that unpack's arguments use.
 */
#include "scratch.h"

#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

Scratch::Scratch() {
  // A writable array, because mkdtemp replaces the X characters in place.
  char t[] = "/tmp/unpack-test-XXXXXX";
  root = mkdtemp(t);
  char u[] = "/tmp/unpack-noea-XXXXXX";
  noea = mkdtemp(u);
}

Scratch::~Scratch() {
  std::string cmd = "rm -rf '" + root + "' '" + noea + "'";
  if (system(cmd.c_str()) != 0) perror("rm");
}

void Scratch::write(const std::string& rel, const std::string& data) const {
  FILE* f = fopen(path(rel).c_str(), "wb");
  if (f == nullptr) return;
  fwrite(data.data(), 1, data.size(), f);
  fclose(f);
}

void Scratch::write(const std::string& rel, const std::vector<unsigned char>& data) const {
  write(rel, std::string(data.begin(), data.end()));
}

std::string ReadFile(const std::string& p) {
  FILE* f = fopen(p.c_str(), "rb");
  // A marker instead of an empty string, so tests can tell an absent file from an empty one.
  if (f == nullptr) return "<missing>";
  std::string out;
  char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  fclose(f);
  return out;
}

std::string Scratch::read(const std::string& rel) const { return ReadFile(path(rel)); }

bool Scratch::exists(const std::string& rel) const { return access(path(rel).c_str(), F_OK) == 0; }

std::vector<std::string> Scratch::env() const {
  return {"OS2_DRIVES=C:=" + root + ";D:=" + noea + ",noea", "OS2_CODEPAGE=850"};
}

int Pack(const Scratch& s, const std::vector<std::string>& args) {
  std::vector<std::string> argv = {BuiltProgram("pack")};
  argv.insert(argv.end(), args.begin(), args.end());
  ProcOptions opt;
  opt.cwd = s.root;
  ProcResult r = RunProgram(argv, opt);
  if (r.exit_code != 0) fprintf(stderr, "pack failed: %s\n", r.err.c_str());
  return r.exit_code;
}

ProcResult Unpack(const Scratch& s, const std::vector<std::string>& args, bool real_mode, ProcOptions opt) {
  std::vector<std::string> argv = {BuiltProgram("unpack")};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<std::string> env = s.env();
  env.push_back(real_mode ? "OS2_REALMODE=1" : "OS2_REALMODE=0");
  // Added after the caller's own variables, which are kept.
  opt.env.insert(opt.env.end(), env.begin(), env.end());
  if (opt.cwd.empty()) opt.cwd = s.root;
  return RunProgram(argv, opt);
}
