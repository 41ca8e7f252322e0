// A scratch drive table for the tests: two fresh host directories mapped as
// C: (fixed) and D: (fixed, no extended attributes), current drive C:.
#pragma once
#include <os2.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "host/drives.h"

class ScratchDrives {
 public:
  explicit ScratchDrives(const std::string& extra_c = "", const std::string& extra_d = ",noea") {
    // Below the build tree when the tests know it: that file system holds user xattrs.
    const char* build = getenv("OS2_BUILD_DIR");
    std::string root = build && *build ? std::string(build) + "/scratch" : std::string("/tmp");
    mkdir(root.c_str(), 0777);
    std::string tmpl = root + "/os2dos.XXXXXX";
    base_ = mkdtemp(&tmpl[0]);
    c_ = base_ + "/c";
    d_ = base_ + "/d";
    mkdir(c_.c_str(), 0777);
    mkdir(d_.c_str(), 0777);
    std::string drives = "C:=" + c_ + extra_c + ";D:=" + d_ + extra_d;
    setenv("OS2_DRIVES", drives.c_str(), 1);
    chdir(c_.c_str());
    os2::reload_settings();
  }
  ~ScratchDrives() {
    chdir("/");
    std::string cmd = "rm -rf '" + base_ + "'";
    if (system(cmd.c_str()) != 0) fprintf(stderr, "could not remove %s\n", base_.c_str());
    unsetenv("OS2_DRIVES");
    os2::reload_settings();
  }
  const std::string& c() const { return c_; }
  const std::string& d() const { return d_; }
  // Writes a host file below C:'s root.
  void put(const std::string& rel, const std::string& data = "x") const {
    std::ofstream(c_ + "/" + rel, std::ios::binary) << data;
  }
  void dir(const std::string& rel) const { mkdir((c_ + "/" + rel).c_str(), 0777); }
  bool exists(const std::string& host_rel) const {
    struct stat st;
    return stat((c_ + "/" + host_rel).c_str(), &st) == 0;
  }

 private:
  std::string base_, c_, d_;
};
