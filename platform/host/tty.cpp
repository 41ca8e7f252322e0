// Terminal and byte-stream helpers of the character screen. The restore state
// lives in plain static storage so that the signal handler can use it: it
// only calls write and tcsetattr, both safe there.
#include "host/tty.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace os2 {
namespace {

// Draws on and reads from the terminal, and puts it back when the process ends. tty_set_restore
// and tty_raw_keys record what to undo and install the exit hooks; tty_restore_all or the signal
// handler then undoes it, with g_restored letting just one of them act. Meanwhile
// tty_keep_text_output can route standard output and error through pipes to a thread that forwards
// the text and keeps a copy for the end.
int g_screen_fd = -1;
char g_restore_seq[64];
size_t g_restore_len = 0;
int g_raw_fd = -1;
struct termios g_saved_keys;
std::atomic<bool> g_restored{false};
std::atomic<bool> g_hooks_set{false};

const int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Standard output and error redirected through pipes while the screen shows.
struct KeptOutput {
  int fd = -1;        // 1 or 2
  int terminal = -1;  // the terminal it wrote to before
  int pipe_read = -1;
};
KeptOutput g_kept[2];
// A pointer, since a static std::thread still joinable at its destruction would terminate the
// process.
std::thread* g_kept_thread = nullptr;
std::string* g_kept_text = nullptr;
constexpr size_t kKeptMax = 1 << 20;

// Runs on its own thread until each pipe has reached its end. A closed pipe is marked by pipe_read
// = -1 and left out of the next poll.
void forward_kept_output() {
  for (;;) {
    struct pollfd p[2];
    int n = 0;
    KeptOutput* which[2];
    for (KeptOutput& k : g_kept) {
      if (k.pipe_read < 0) continue;
      p[n].fd = k.pipe_read;
      p[n].events = POLLIN;
      p[n].revents = 0;
      which[n++] = &k;
    }
    if (n == 0) return;
    if (poll(p, static_cast<nfds_t>(n), -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    for (int i = 0; i < n; ++i) {
      if (!(p[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buf[4096];
      ssize_t got = read(which[i]->pipe_read, buf, sizeof buf);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        close(which[i]->pipe_read);
        which[i]->pipe_read = -1;
        continue;
      }
      tty_write_all(which[i]->terminal, buf, static_cast<size_t>(got));
      // The limit is tested before the append, so the text can pass 1 MiB by less than one
      // 4096-byte read. Later output is still forwarded, just not kept.
      if (g_kept_text->size() < kKeptMax) g_kept_text->append(buf, static_cast<size_t>(got));
    }
  }
}

// Puts standard output and error back on the terminal and waits until the
// forwarding has passed on everything written before.
void stop_keeping_output() {
  if (!g_kept_thread) return;
  // Buffered text has to go into the pipes before the descriptors are switched back, or it would
  // bypass the kept copy.
  std::fflush(nullptr);
  for (KeptOutput& k : g_kept) {
    // Replacing the descriptor closes this process's write end of the pipe; the thread sees the
    // end of the data only when no write end is left, and the join below waits for that.
    if (k.fd >= 0) dup2(k.terminal, k.fd);
  }
  g_kept_thread->join();
  delete g_kept_thread;
  g_kept_thread = nullptr;
}

void restore_terminal() {
  // The exchange lets one caller through, even if a signal arrives while the normal exit path is
  // restoring.
  if (g_restored.exchange(true)) return;
  if (g_restore_len > 0 && g_screen_fd >= 0) {
    ssize_t ignored = write(g_screen_fd, g_restore_seq, g_restore_len);
    (void)ignored;
  }
  if (g_raw_fd >= 0) tcsetattr(g_raw_fd, TCSANOW, &g_saved_keys);
}

// The signal is blocked while its handler runs, so the raised one takes effect on return, with the
// default action. The parent thus sees a death by signal. Exit handlers do not run on this path,
// so kept text is not written again.
void restore_and_reraise(int sig) {
  restore_terminal();
  signal(sig, SIG_DFL);
  raise(sig);
}

void set_exit_hooks() {
  if (g_hooks_set.exchange(true)) return;
  std::atexit(tty_restore_all);
  for (int sig : kEndingSignals) {
    struct sigaction old {};
    if (sigaction(sig, nullptr, &old) != 0) continue;
    // Signals the program handles or ignores are left alone, such as SIGHUP under nohup. The flag
    // is tested first because sa_handler is meaningful only without SA_SIGINFO.
    if (!(old.sa_flags & SA_SIGINFO) && old.sa_handler == SIG_DFL) {
      struct sigaction sa {};
      sa.sa_handler = restore_and_reraise;
      sigemptyset(&sa.sa_mask);
      sigaction(sig, &sa, nullptr);
    }
  }
}

}  // namespace

bool tty_is_terminal(int fd) { return fd >= 0 && isatty(fd) == 1; }

int tty_screen_fd() {
  if (g_screen_fd >= 0) return g_screen_fd;
  if (tty_is_terminal(STDOUT_FILENO)) {
    // A descriptor of its own: standard output may be redirected later on.
    g_screen_fd = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
  } else {
    g_screen_fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  }
  return g_screen_fd;
}

int tty_open_keys() { return open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC); }

bool tty_write_all(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool tty_raw_keys(int fd) {
  // A second pass would save the raw settings as the ones to return to.
  if (g_raw_fd >= 0) return true;
  struct termios t;
  if (tcgetattr(fd, &t) != 0) return false;
  g_saved_keys = t;
  // CR stays LF for a program that reads lines from the terminal afterwards.
  t.c_iflag &= ~static_cast<tcflag_t>(INLCR | IGNCR | IXON);
  t.c_iflag |= ICRNL;
  t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
  t.c_lflag |= ISIG;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  if (tcsetattr(fd, TCSANOW, &t) != 0) return false;
  // Set only after g_saved_keys is filled and the switch has worked, because restore_terminal
  // takes a non-negative value as leave to apply the saved settings.
  g_raw_fd = fd;
  g_restored = false;
  set_exit_hooks();
  return true;
}

void tty_discard_input(int fd) { tcflush(fd, TCIFLUSH); }

// A hang-up also wakes poll; the read then returns 0 and the result is End. A read that finds
// nothing on a non-blocking descriptor counts as Timeout.
ByteRead tty_read_byte(int fd, int timeout_ms, unsigned char* byte) {
  struct pollfd p {};
  p.fd = fd;
  p.events = POLLIN;
  // poll is never restarted after a signal handler, so Ctrl+C ends the wait.
  int r = poll(&p, 1, timeout_ms);
  if (r < 0) return errno == EINTR ? ByteRead::Interrupted : ByteRead::End;
  if (r == 0) return ByteRead::Timeout;
  ssize_t n = read(fd, byte, 1);
  if (n == 1) return ByteRead::Byte;
  if (n < 0 && errno == EINTR) return ByteRead::Interrupted;
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return ByteRead::Timeout;
  return ByteRead::End;
}

void tty_set_restore(int fd, const char* sequence) {
  size_t len = std::strlen(sequence);
  // At most 63 bytes are kept; a longer sequence is cut.
  if (len >= sizeof g_restore_seq) len = sizeof g_restore_seq - 1;
  std::memcpy(g_restore_seq, sequence, len);
  g_restore_len = len;
  g_screen_fd = fd;
  g_restored = false;
  set_exit_hooks();
}

void tty_restore_all() {
  if (g_restored) return;
  // Forwarding is drained while the screen is still up; only after the terminal is back is the
  // kept text written, so that it lands on the normal screen.
  stop_keeping_output();
  restore_terminal();
  if (g_kept_text && !g_kept_text->empty() && g_kept[0].terminal >= 0) {
    tty_write_all(g_kept[0].terminal, g_kept_text->data(), g_kept_text->size());
    g_kept_text->clear();
  }
}

void tty_keep_text_output(int screen_fd) {
  if (g_kept_thread) return;
  struct stat screen;
  if (fstat(screen_fd, &screen) != 0) return;
  int kept = 0;
  for (int fd = 1; fd <= 2; ++fd) {
    struct stat st;
    // Only a descriptor on the same terminal device as the screen is redirected; one sent to a
    // file or another terminal stays as it is.
    if (!tty_is_terminal(fd) || fstat(fd, &st) != 0 || st.st_rdev != screen.st_rdev) continue;
    int p[2];
    if (pipe2(p, O_CLOEXEC) != 0) continue;
    int terminal = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    if (terminal < 0 || dup2(p[1], fd) < 0) {
      close(p[0]);
      close(p[1]);
      if (terminal >= 0) close(terminal);
      continue;
    }
    // The redirected descriptor is now the write end; a second one left open here would keep the
    // thread from ever seeing the end.
    close(p[1]);
    g_kept[kept++] = KeptOutput{fd, terminal, p[0]};
  }
  if (kept == 0) return;
  if (!g_kept_text) g_kept_text = new std::string;
  // Started last, as the thread reads g_kept and g_kept_text without a lock.
  g_kept_thread = new std::thread(forward_kept_output);
}

void tty_raise_ctrl_c() { kill(getpid(), SIGINT); }

bool tty_file_replace(const char* path, const char* data, size_t size) {
  // In the same directory, so the rename stays within one file system and readers find either the
  // old contents or the new.
  std::string aside = std::string(path) + ".new";
  int fd = open(aside.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = tty_write_all(fd, data, size);
  // close comes first in the expression so that it runs even after a failed write; its own error
  // also counts as failure.
  ok = close(fd) == 0 && ok;
  if (ok) ok = rename(aside.c_str(), path) == 0;
  if (!ok) unlink(aside.c_str());
  return ok;
}

void tty_sleep_ms(unsigned ms) {
  struct timespec ts;
  ts.tv_sec = ms / 1000;
  ts.tv_nsec = static_cast<long>(ms % 1000) * 1000000L;
  // nanosleep stores the time left in ts, so an interrupted sleep resumes with the remainder.
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

unsigned long tty_monotonic_ms() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<unsigned long>(ts.tv_sec) * 1000UL + static_cast<unsigned long>(ts.tv_nsec / 1000000L);
}

}  // namespace os2
