// A scratch installation for install-mode tests: a drive table with the
// target drive C:, the fixture root as D: (table and diskette images) and a
// removable drive A:, a group code table written by the packer from a
// description, and runs of the real unpack program.
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "capture_file.h"
#include "child_process.h"

namespace fs = std::filesystem;

class InstallFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    static int serial = 0;
    root = fs::path(::testing::TempDir()) /
           ("install_" + std::to_string(getpid()) + "_" + std::to_string(++serial));
    fs::remove_all(root);
    fs::create_directories(root / "c");
    fs::create_directories(root / "a");
    fs::create_directories(root / "src");
    screen = (root / "screen.txt").string();
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(root);
  }

  std::string drives() const {
    return "OS2_DRIVES=C:=" + (root / "c").string() + ";D:=" + root.string() + ";A:=" +
           (root / "a").string() + ",removable";
  }

  void write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  static std::string read(const fs::path& path) { return ChildProcess::slurp(path.string()); }

  // Writes the description and runs the packer: the table D:\TABLE.BIN and,
  // with images, the diskette images below D:\IMG.
  void make_table(const std::string& description, bool images = true, bool flat = false) {
    write(root / "desc.txt", description);
    std::vector<std::string> argv = {PACK_PATH_, "--group-table", (root / "desc.txt").string(),
                                     (root / "TABLE.BIN").string()};
    if (images) argv.push_back((root / "IMG").string());
    if (flat) argv.push_back("--flat");
    ChildProcess pack(argv, {});
    ChildResult r = pack.wait();
    ASSERT_TRUE(r.exited && r.code == 0) << r.err;
  }

  // Runs unpack with its arguments after the mode switch.
  ChildProcess* start(const std::vector<std::string>& args, std::vector<std::string> env = {}) {
    std::vector<std::string> argv = {UNPACK_PATH_, "/KoVrePaLuMiDe"};
    argv.insert(argv.end(), args.begin(), args.end());
    env.push_back(drives());
    bool vio_given = false;
    for (const auto& e : env) vio_given = vio_given || e.rfind("OS2_VIO=", 0) == 0;
    if (!vio_given) env.push_back("OS2_VIO=" + screen);
    child.reset(new ChildProcess(argv, env, root.string()));
    return child.get();
  }
  ChildResult run(const std::vector<std::string>& args, std::vector<std::string> env = {}) {
    ChildProcess* p = start(args, env);
    p->close_stdin();
    return p->wait();
  }

  bool screen_shows(const std::string& text) {
    CaptureFile c = read_capture(screen);
    if (!c.ok) return false;
    for (const auto& row : c.text) {
      if (row.find(text) != std::string::npos) return true;
    }
    return false;
  }

  fs::path root;
  std::string screen;
  std::unique_ptr<ChildProcess> child;
};

inline bool contains(const std::string& haystack, const std::string& needle) {
  return haystack.find(needle) != std::string::npos;
}
