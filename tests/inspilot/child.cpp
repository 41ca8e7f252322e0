/*
 * Builds scratch trees, runs a child program with a chosen environment and reads back what is on
 * disk. RunChild starts the child first, then talks to it through Connect and Command, and only
 * then waits for its end, so the commands reach a running program. The scratch trees and the files
 * that catch standard error both lie in scratch/ below OS2_BUILD_DIR, or below the current folder
 * when that variable is unset or empty.
 */
#include "child.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace pilot {
namespace fs = std::filesystem;

Scratch::Scratch() {
  const char* build = getenv("OS2_BUILD_DIR");
  std::string base = std::string(build && *build ? build : ".") + "/scratch";
  fs::create_directories(base);
  std::string tmpl = base + "/inspilot.XXXXXX";
  // mkdtemp replaces the X's in place, so it needs a writable buffer that ends in them.
  root = mkdtemp(&tmpl[0]);
  fs::create_directories(Home());
  fs::create_directories(root + "/config");
  fs::copy(INSPILOT_PAYLOAD_DIR, Temp(), fs::copy_options::recursive);
}

Scratch::~Scratch() {
  std::error_code ec;
  fs::remove_all(root, ec);
}

std::vector<std::string> Scratch::Environment(const std::vector<std::string>& extra) const {
  std::vector<std::string> env;
  for (char** e = environ; *e; e++) {
    std::string s = *e;
    if (s.rfind("HOME=", 0) == 0 || s.rfind("XDG_", 0) == 0) continue;
    // OS2_BUILD_DIR has to survive this filter: a child or test that looks for the build folder
    // finds it there.
    if (s.rfind("OS2_", 0) == 0 && s.rfind("OS2_BUILD_DIR=", 0) != 0) continue;
    env.push_back(s);
  }
  env.push_back("HOME=" + Home());
  env.push_back("XDG_CONFIG_HOME=" + root + "/config");
  env.push_back("OS2_DISPLAY=headless");
  for (const std::string& e : extra) env.push_back(e);
  return env;
}

namespace {

// Tries for about 20 s (2000 times 10 ms), because the child needs time after its start to create
// the socket. Each try takes a new socket, and -1 means that none connected.
int Connect(const std::string& path) {
  for (int i = 0; i < 2000; i++) {
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr = {};
    addr.sun_family = AF_UNIX;
    strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    if (connect(fd, (sockaddr*)&addr, sizeof addr) == 0) return fd;
    close(fd);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return -1;
}

std::string Command(int fd, const std::string& line) {
  std::string out = line + "\n";
  if (write(fd, out.data(), out.size()) != (ssize_t)out.size()) return "error write";
  std::string answer;
  // Reading byte by byte stops exactly at the newline, so nothing of a later answer is lost. A
  // closed channel also ends the answer, with what came so far.
  char c;
  while (read(fd, &c, 1) == 1 && c != '\n') answer += c;
  return answer;
}

}  // namespace

ChildResult RunChild(const std::string& program, const std::vector<std::string>& args,
                     const std::vector<std::string>& env, const std::string& robotSocket,
                     const std::vector<std::string>& commands, std::vector<std::string>* answers) {
  ChildResult result;
  const char* build = getenv("OS2_BUILD_DIR");
  std::string errPath = std::string(build && *build ? build : ".") + "/scratch/inspilot-stderr-XXXXXX";
  fs::create_directories(fs::path(errPath).parent_path());
  int errFd = mkstemp(&errPath[0]);
  std::vector<std::string> argStrings = {program};
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers refer into argStrings, which must be complete by now and stay unchanged until the
  // spawn; envStrings below serves envp in the same way.
  for (std::string& a : argStrings) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  std::vector<std::string> envStrings = env;
  std::vector<char*> envp;
  for (std::string& e : envStrings) envp.push_back(&e[0]);
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // A file, unlike a pipe, cannot fill up and block the child while nobody reads it.
  posix_spawn_file_actions_adddup2(&actions, errFd, 2);
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(errFd);
  if (spawned == 0) {
    if (!robotSocket.empty()) {
      int fd = Connect(robotSocket);
      for (const std::string& c : commands) {
        // Without a channel each command still gets an answer, so answers stay in step with
        // commands.
        std::string answer = fd >= 0 ? Command(fd, c) : "error no channel";
        if (answers) answers->push_back(answer);
      }
      if (fd >= 0) close(fd);
    }
    int status = 0;
    pid_t done = 0;
    for (int i = 0; i < 6000 && (done = waitpid(pid, &status, WNOHANG)) == 0; i++)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Zero means that the child still runs after 6000 waits of 10 ms. The second waitpid reaps it,
    // and exitCode keeps its -1.
    if (done == 0) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
    } else if (WIFEXITED(status)) {
      result.exitCode = WEXITSTATUS(status);
    }
  }
  result.errors = ReadFile(errPath);
  unlink(errPath.c_str());
  return result;
}

std::map<std::string, std::string> Tree(const std::string& dir) {
  std::map<std::string, std::string> tree;
  std::error_code ec;
  if (!fs::exists(dir, ec)) return tree;
  for (auto it = fs::recursive_directory_iterator(dir, ec); it != fs::recursive_directory_iterator(); ++it) {
    std::string rel = fs::relative(it->path(), dir).string();
    // is_directory follows links, so a link to a folder is told apart here and listed without the
    // slash, like a file.
    if (it->is_directory() && !it->is_symlink())
      tree[rel + "/"] = "";
    else
      tree[rel] = ReadFile(it->path().string());
  }
  return tree;
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace pilot
