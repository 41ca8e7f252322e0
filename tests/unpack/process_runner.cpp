/*
 * Runs a program in a child process with its three standard streams on pipes. After the fork the
 * child sets up streams, environment, directory and limits before execv; the parent feeds the
 * input and collects both outputs in one poll loop, so neither side waits forever on a full pipe.
 * The loop ends when both outputs are closed or the deadline passes, and the child is then reaped
 * for its exit code.
 */
#include "process_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

std::string BuiltProgram(const std::string& name) {
  const char* dir = getenv("OS2_BUILD_DIR");
  return std::string(dir ? dir : ".") + "/bin/" + name;
}

static double now_seconds() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec + ts.tv_nsec / 1e9;
}

ProcResult RunProgram(const std::vector<std::string>& argv, const ProcOptions& opt) {
  ProcResult r;
  int in_pipe[2], out_pipe[2], err_pipe[2];
  if (pipe(in_pipe) != 0 || pipe(out_pipe) != 0 || pipe(err_pipe) != 0) return r;
  pid_t pid = fork();
  if (pid == 0) {
    dup2(in_pipe[0], 0);
    dup2(out_pipe[1], 1);
    dup2(err_pipe[1], 2);
    // Both ends of each pipe must go: a child keeping the write end of its own standard input
    // would never see that input end.
    for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]}) close(fd);
    for (const std::string& e : opt.env) putenv(strdup(e.c_str()));
    if (!opt.cwd.empty() && chdir(opt.cwd.c_str()) != 0) _exit(126);
    // Its own process group lets the deadline's kill(-pid) reach programs the child started too.
    setpgid(0, 0);
    if (opt.file_size_limit > 0) {
      struct rlimit lim = {(rlim_t)opt.file_size_limit, (rlim_t)opt.file_size_limit};
      if (setrlimit(RLIMIT_FSIZE, &lim) != 0) _exit(125);
    }
    if (opt.cpus > 0) {
      cpu_set_t all, some;
      CPU_ZERO(&some);
      if (sched_getaffinity(0, sizeof all, &all) != 0) _exit(125);
      // Takes the lowest processors of the allowed set: with 2, 3 and 5 allowed and cpus at 2, it
      // keeps 2 and 3.
      for (int cpu = 0, n = 0; cpu < CPU_SETSIZE && n < opt.cpus; cpu++)
        if (CPU_ISSET(cpu, &all)) {
          CPU_SET(cpu, &some);
          n++;
        }
      if (sched_setaffinity(0, sizeof some, &some) != 0) _exit(125);
    }
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  close(in_pipe[0]);
  close(out_pipe[1]);
  close(err_pipe[1]);
  // A write to a child that no longer reads then fails instead of ending the test process.
  signal(SIGPIPE, SIG_IGN);
  size_t input_at = 0;
  int in_fd = in_pipe[1];
  if (opt.input.empty()) {
    close(in_fd);
    in_fd = -1;
  } else {
    fcntl(in_fd, F_SETFL, O_NONBLOCK);
  }
  bool interrupted = false;
  double deadline = now_seconds() + opt.timeout_seconds;
  int open_fds = 2;
  while (open_fds > 0) {
    pollfd fds[3] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}, {in_fd, POLLOUT, 0}};
    // The 100 ms wait brings the deadline check round even while the child is silent.
    int n = poll(fds, in_fd >= 0 ? 3 : 2, 100);
    if (now_seconds() > deadline) {
      r.timed_out = true;
      kill(-pid, SIGKILL);
      kill(pid, SIGKILL);
      break;
    }
    if (n <= 0) continue;
    for (int k = 0; k < 2; k++) {
      if (fds[k].fd < 0 || !(fds[k].revents & (POLLIN | POLLHUP))) continue;
      char buf[65536];
      ssize_t got = read(fds[k].fd, buf, sizeof buf);
      if (got <= 0) {
        close(fds[k].fd);
        if (k == 0) out_pipe[0] = -1; else err_pipe[0] = -1;
        open_fds--;
      } else {
        (k == 0 ? r.out : r.err).append(buf, (size_t)got);
      }
    }
    if (in_fd >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
      ssize_t put = write(in_fd, opt.input.data() + input_at, opt.input.size() - input_at);
      if (put > 0) input_at += (size_t)put;
      if (put < 0 || input_at == opt.input.size()) {
        close(in_fd);
        in_fd = -1;
      }
    }
    // Searches all output so far, so a text split across two reads is still found; interrupted
    // keeps the action to one time.
    if (!interrupted && !opt.interrupt_when.empty() && r.out.find(opt.interrupt_when) != std::string::npos) {
      if (opt.when_seen) opt.when_seen();
      else kill(pid, opt.interrupt_signal);
      interrupted = true;
    }
  }
  if (in_fd >= 0) close(in_fd);
  if (out_pipe[0] >= 0) close(out_pipe[0]);
  if (err_pipe[0] >= 0) close(err_pipe[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) r.exit_code = WEXITSTATUS(status);
  return r;
}
