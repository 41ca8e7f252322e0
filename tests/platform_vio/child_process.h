// Starting a built program as a child process in tests: extra environment,
// standard input from a pipe the test writes, standard output and error into
// files, and a wait with a time limit that kills a hung child.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

struct ChildResult {
  bool exited = false;  // false: killed by a signal or by the time limit
  int code = -1;
  int signal = 0;
  bool timed_out = false;
  std::string out;
  std::string err;
};

class ChildProcess {
 public:
  // argv[0] is the program's path. env holds "NAME=value" additions; a bare
  // "NAME" removes the variable.
  ChildProcess(std::vector<std::string> argv, std::vector<std::string> env, const std::string& dir = "")
      : m_dir(dir.empty() ? std::string(::testing::TempDir()) : dir) {
    signal(SIGPIPE, SIG_IGN);  // a child that ended early must not end the test
    static int serial = 0;
    std::string stem = m_dir + "/child_" + std::to_string(getpid()) + "_" + std::to_string(++serial);
    m_out = stem + ".out";
    m_err = stem + ".err";
    int in[2];
    if (pipe(in) != 0) return;
    m_pid = fork();
    if (m_pid == 0) {
      dup2(in[0], 0);
      close(in[0]);
      close(in[1]);
      int o = open(m_out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      int e = open(m_err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(o, 1);
      dup2(e, 2);
      for (const std::string& kv : env) {
        auto eq = kv.find('=');
        if (eq == std::string::npos) {
          unsetenv(kv.c_str());
        } else {
          setenv(kv.substr(0, eq).c_str(), kv.substr(eq + 1).c_str(), 1);
        }
      }
      std::vector<char*> args;
      for (std::string& a : argv) args.push_back(a.data());
      args.push_back(nullptr);
      execv(args[0], args.data());
      _exit(127);
    }
    close(in[0]);
    m_in = in[1];
  }
  ~ChildProcess() {
    close_stdin();
    if (m_pid > 0 && !m_reaped) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, nullptr, 0);
    }
    // The output files have been read by wait(); nothing stays behind.
    unlink(m_out.c_str());
    unlink(m_err.c_str());
  }

  bool started() const { return m_pid > 0; }
  pid_t pid() const { return m_pid; }
  void write_stdin(const std::string& data) {
    if (m_in >= 0) {
      ssize_t n = ::write(m_in, data.data(), data.size());
      (void)n;
    }
  }
  void close_stdin() {
    if (m_in >= 0) close(m_in);
    m_in = -1;
  }

  ChildResult wait(int timeout_ms = 20000) {
    ChildResult r;
    int status = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
      pid_t got = waitpid(m_pid, &status, WNOHANG);
      if (got == m_pid) break;
      if (std::chrono::steady_clock::now() > deadline) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, &status, 0);
        r.timed_out = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    m_reaped = true;
    if (!r.timed_out && WIFEXITED(status)) {
      r.exited = true;
      r.code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
      r.signal = WTERMSIG(status);
    }
    r.out = slurp(m_out);
    r.err = slurp(m_err);
    return r;
  }

  static std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

 private:
  std::string m_dir;
  std::string m_out;
  std::string m_err;
  pid_t m_pid = -1;
  int m_in = -1;
  bool m_reaped = false;
};

// Waits until pred() holds, for at most timeout_ms; answers whether it held.
template <typename Pred>
bool wait_until(Pred pred, int timeout_ms = 10000) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!pred()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}
