// The program's handler runs asynchronously to its threads, as on the
// platform, but never inside a host signal handler: the host handler only
// writes the signal number to a pipe, and a watcher thread calls the
// program's handler. So the handler may use any call of the layer.
//
// SIG_CTRLC is SIGINT, SIG_CTRLBREAK SIGQUIT, SIG_KILLPROCESS SIGTERM and
// SIGHUP (a hangup, the terminal closed or the session dropped, asks the
// process to end as closing its session does), SIG_BROKENPIPE SIGPIPE.
// SIGA_KILL restores the host's default action. A hangup that the process
// was started ignoring (nohup) stays ignored: the user asked for the run to
// outlive the terminal.
#include "host/signals.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

namespace os2 {
namespace {

struct Slot {
  PFNSIGHANDLER fn = nullptr;
  USHORT action = SIGA_KILL;
};

std::mutex g_lock;
Slot g_slots[5];
int g_pipe[2] = {-1, -1};
bool g_hangup_seen = false;     // SIGHUP's inherited action has been looked at
bool g_hangup_ignored = false;  // and it was SIG_IGN

// The host signals of sig, 0-terminated; nullptr for a signal the layer
// does not know.
const int* host_signals(USHORT sig) {
  static const int ctrl_c[] = {SIGINT, 0};
  static const int broken_pipe[] = {SIGPIPE, 0};
  static const int kill_process[] = {SIGTERM, SIGHUP, 0};
  static const int ctrl_break[] = {SIGQUIT, 0};
  switch (sig) {
    case SIG_CTRLC: return ctrl_c;
    case SIG_BROKENPIPE: return broken_pipe;
    case SIG_KILLPROCESS: return kill_process;
    case SIG_CTRLBREAK: return ctrl_break;
    default: return nullptr;
  }
}

USHORT program_signal(int signo) {
  switch (signo) {
    case SIGINT: return SIG_CTRLC;
    case SIGPIPE: return SIG_BROKENPIPE;
    case SIGTERM:
    case SIGHUP: return SIG_KILLPROCESS;
    default: return SIG_CTRLBREAK;
  }
}

void on_host_signal(int signo) {
  int saved = errno;
  unsigned char b = (unsigned char)signo;
  if (write(g_pipe[1], &b, 1) < 0) {
  }
  errno = saved;
}

void* watcher(void*) {
  for (;;) {
    unsigned char b;
    ssize_t n = read(g_pipe[0], &b, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return nullptr;
    USHORT sig = program_signal(b);
    PFNSIGHANDLER fn = nullptr;
    {
      std::lock_guard<std::mutex> guard(g_lock);
      if (g_slots[sig].action == SIGA_ACCEPT) fn = g_slots[sig].fn;
    }
    if (fn) fn(0, sig);
  }
}

bool start_watcher() {
  static std::once_flag once;
  static bool ok = false;
  std::call_once(once, [] {
    if (pipe2(g_pipe, O_CLOEXEC) != 0) return;
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);  // the watcher takes no signals itself
    pthread_t th;
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    ok = pthread_create(&th, &attr, watcher, nullptr) == 0;
    pthread_attr_destroy(&attr);
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
  });
  return ok;
}

}  // namespace

APIRET16 set_sig_handler(PFNSIGHANDLER fn, PFNSIGHANDLER* prev, PUSHORT prev_action, USHORT action, USHORT sig) {
  const int* hs = host_signals(sig);
  if (!hs) return ERROR_INVALID_SIGNAL_NUMBER;
  if (action > SIGA_ACKNOWLEDGE) return ERROR_INVALID_PARAMETER;
  if (action == SIGA_ACCEPT && !fn) return ERROR_INVALID_PARAMETER;
  if (action == SIGA_ACCEPT && !start_watcher()) return ERROR_NOT_ENOUGH_MEMORY;
  std::lock_guard<std::mutex> guard(g_lock);
  Slot& slot = g_slots[sig];
  if (prev) *prev = slot.fn;
  if (prev_action) *prev_action = slot.action;
  // Signals are not held back between deliveries here, so an acknowledgement
  // and an error action leave the handling as it is.
  if (action == SIGA_ACKNOWLEDGE || action == SIGA_ERROR) return NO_ERROR;
  struct sigaction sa = {};
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  if (action == SIGA_ACCEPT) sa.sa_handler = on_host_signal;
  else if (action == SIGA_IGNORE) sa.sa_handler = SIG_IGN;
  else sa.sa_handler = SIG_DFL;
  for (const int* h = hs; *h; ++h) {
    if (*h == SIGHUP && !g_hangup_seen) {
      struct sigaction old = {};
      g_hangup_ignored = sigaction(SIGHUP, nullptr, &old) == 0 && !(old.sa_flags & SA_SIGINFO) && old.sa_handler == SIG_IGN;
      g_hangup_seen = true;
    }
    if (*h == SIGHUP && g_hangup_ignored) continue;
    if (sigaction(*h, &sa, nullptr) != 0) return ERROR_INVALID_SIGNAL_NUMBER;
  }
  slot.fn = action == SIGA_ACCEPT ? fn : nullptr;
  slot.action = action;
  return NO_ERROR;
}

}  // namespace os2
