// Tracing of calls: OS2_TRACE (any value but empty or "0") prints one line
// per call to standard error.
#include "host/trace.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>

namespace os2 {

// Writes diagnostics to standard error: call traces, gated by a switch read from the environment
// once, and messages told a single time. not_supported and warn_once each hold their own set of
// reported keys under their own lock.
bool trace_on() {
  static const bool on = [] {
    const char* v = std::getenv("OS2_TRACE");
    return v && *v && std::strcmp(v, "0") != 0;
  }();
  return on;
}

// Text beyond 1023 characters is cut off. The switch is not checked here; the OS2_TRACE macro does
// that before it evaluates the arguments.
void trace(const char* fmt, ...) {
  char line[1024];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(line, sizeof line, fmt, ap);
  va_end(ap);
  std::fprintf(stderr, "os2: %s\n", line);
}

void not_supported(const char* name) {
  static std::mutex lock;
  static std::set<std::string> told;
  std::lock_guard<std::mutex> guard(lock);
  if (told.insert(name).second) std::fprintf(stderr, "os2: %s is not supported yet\n", name);
}

void warn_once(const char* key, const char* fmt, ...) {
  static std::mutex lock;
  static std::set<std::string> told;
  {
    // Held only for the set, not while formatting and printing.
    std::lock_guard<std::mutex> guard(lock);
    if (!told.insert(key).second) return;
  }
  char line[2048];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(line, sizeof line, fmt, ap);
  va_end(ap);
  std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, line);
}

}  // namespace os2
