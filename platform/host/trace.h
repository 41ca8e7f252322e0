// Call tracing (OS2_TRACE set: one line per call on standard error) and the
// one-time report of calls that are not built.
#pragma once

namespace os2 {

bool trace_on();
void trace(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Reports once per name that a call is not built; the call then fails with
// ERROR_NOT_SUPPORTED.
void not_supported(const char* name);
// Prints "<program>: <text>" on standard error, once per key in the process.
void warn_once(const char* key, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

}  // namespace os2

#define OS2_TRACE(...)                      \
  do {                                      \
    if (::os2::trace_on()) ::os2::trace(__VA_ARGS__); \
  } while (0)
