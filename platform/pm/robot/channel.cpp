// The robot's command channel: with OS2_ROBOT set, the first WinInitialize
// starts a thread that listens on a Unix socket at that path and answers one
// line per command line (protocol in docs/robot.md).
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "display/display.h"
#include "host/local_socket.h"
#include "pm/core/wm.h"
#include "pm/robot/robot.h"

namespace os2::robot {

namespace {

// Splits on blanks outside single quotes; quotes stay part of the word.
std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out;
  std::string cur;
  bool quoted = false, any = false;
  for (char c : line) {
    // The quote is toggled here but still appended below, so blanks inside 'Save as' do not split
    // the word. An unclosed quote makes the rest of the line one word.
    if (c == '\'') quoted = !quoted;
    if (c == ' ' && !quoted) {
      // Runs of blanks, and blanks at either end, produce no empty words.
      if (any) out.push_back(cur);
      cur.clear();
      any = false;
      continue;
    }
    cur.push_back(c);
    any = true;
  }
  if (any) out.push_back(cur);
  return out;
}

// The rest of the line after the command word, with \n, \t and \\ decoded.
std::string rest_of(const std::string& line) {
  // Only the first blank is dropped, so further leading blanks belong to the text: "type  a" with
  // two blanks yields " a".
  size_t sp = line.find(' ');
  std::string raw = sp == std::string::npos ? "" : line.substr(sp + 1);
  std::string out;
  for (size_t i = 0; i < raw.size(); i++) {
    // A backslash before any other character yields that character, and one at the very end of the
    // line is kept as it is.
    if (raw[i] == '\\' && i + 1 < raw.size()) {
      char n = raw[++i];
      out.push_back(n == 'n' ? '\n' : n == 't' ? '\t' : n);
    } else {
      out.push_back(raw[i]);
    }
  }
  return out;
}

bool number(const std::string& s, LONG* v) {
  char* end;
  long n = strtol(s.c_str(), &end, 10);
  // The whole word must be a number: "12px" stops at the p and fails. Empty input needs its own
  // test because strtol then leaves end at the terminator.
  if (s.empty() || *end) return false;
  *v = (LONG)n;
  return true;
}

std::string ok(const std::string& payload = "") { return payload.empty() ? "ok" : "ok " + payload; }
std::string error(const std::string& why) { return "error " + why; }

// Handles the commands whose second word is a window path. A third word is parsed as the button
// for all of them, so a non-number there is an error even for commands that ignore it. The button
// defaults to 1.
std::string window_command(const std::string& cmd, const std::vector<std::string>& w) {
  if (w.size() < 2) return error("missing window path");
  HWND h = find(w[1].c_str());
  if (!h) return error("no window " + w[1]);
  LONG button = 1;
  if (w.size() > 2 && !number(w[2], &button)) return error("bad button");
  if (cmd == "click") return click(h, button) ? ok() : error("cannot click");
  if (cmd == "dclick") return double_click(h, button) ? ok() : error("cannot click");
  if (cmd == "text") return ok(text(h));
  if (cmd == "state") return ok(state(h));
  if (cmd == "items") {
    std::string list;
    for (const std::string& item : list_items(h)) list += (list.empty() ? "" : "\t") + item;
    return ok(list);
  }
  // What remains is "find", which answers with the handle as 0x and at least eight hex digits.
  char buf[16];
  snprintf(buf, sizeof buf, "0x%08x", h);
  return ok(buf);
}

std::string point_command(const std::string& cmd, const std::vector<std::string>& w) {
  LONG x, y, button = 1;
  // The size test comes first so that w[1] and w[2] exist when they are parsed; x and y are set
  // only once both parse.
  if (w.size() < 3 || !number(w[1], &x) || !number(w[2], &y)) return error("need x and y");
  if (w.size() > 3 && !number(w[3], &button)) return error("bad button");
  if (cmd == "move") return move_to(x, y) ? ok() : error("cannot move");
  if (cmd == "click-at") return click_at(x, y, button) ? ok() : error("cannot click");
  // Anything other than move and click-at is taken as dclick-at, so a new command routed here
  // needs its own branch above.
  return double_click_at(x, y, button) ? ok() : error("cannot click");
}

void serve(std::string path) {
  int listener = host::local_listen(path.c_str());
  if (listener < 0) {
    fprintf(stderr, "robot: cannot listen on %s\n", path.c_str());
    return;
  }
  // Clients are served one after another, and commands run on this thread. A second client is
  // accepted only after the first session ends; a failed accept shuts the channel down.
  for (;;) {
    int client = host::local_accept(listener);
    if (client < 0) break;
    std::string line;
    // A line longer than any command ends the client's session.
    while (host::local_read_line(client, &line, 64 * 1024))
      if (!host::local_write(client, run_command(line) + "\n")) break;
    host::local_close(client);
  }
  host::local_close(listener);
}

void start_channel() {
  const char* path = getenv("OS2_ROBOT");
  // An unset or empty variable leaves the channel off.
  if (!path || !*path) return;
  // The thread gets its own copy of the path and is never joined, so it runs independently of this
  // function.
  std::thread(serve, std::string(path)).detach();
}

// The global object's constructor adds the hook during static initialisation, so no other code has
// to call into this file to enable the channel.
struct Registration {
  Registration() { wm::add_init_hook(start_channel); }
} g_registration;

}  // namespace

std::string run_command(const std::string& line) {
  std::vector<std::string> w = words(line);
  if (w.empty()) return error("empty command");
  const std::string& cmd = w[0];
  if (cmd == "ping") return ok();
  if (cmd == "click" || cmd == "dclick" || cmd == "text" || cmd == "state" || cmd == "find" ||
      cmd == "items")
    return window_command(cmd, w);
  if (cmd == "click-at" || cmd == "dclick-at" || cmd == "move") return point_command(cmd, w);
  if (cmd == "key") {
    if (w.size() != 2) return error("need one key");
    return press(w[1].c_str()) ? ok() : error("unknown key " + w[1]);
  }
  // Works from the raw line, not the split words, since splitting would lose repeated blanks in
  // the text to type.
  if (cmd == "type") return type_text(rest_of(line).c_str()) ? ok() : error("cannot type");
  if (cmd == "wait-idle") {
    // The window path is the third word, so a timeout must be given before a window can be named;
    // with neither, the wait uses 5000.
    LONG ms = 5000;
    if (w.size() > 1 && !number(w[1], &ms)) return error("bad timeout");
    if (w.size() > 2) {
      HWND hwnd = find(w[2].c_str());
      if (!hwnd) return error("no window " + w[2]);
      return wait_idle_window(hwnd, ms) ? ok() : error("timeout");
    }
    return wait_idle(ms) ? ok() : error("timeout");
  }
  if (cmd == "screenshot") {
    if (w.size() != 2) return error("need a file name");
    ULONG rc = screenshot(w[1].c_str());
    return rc == 0 ? ok() : error("screenshot failed " + std::to_string(rc));
  }
  if (cmd == "alarms") {
    std::string list;
    for (ULONG a : display_alarms()) list += (list.empty() ? "" : " ") + std::to_string(a);
    return ok(list);
  }
  return error("unknown command " + cmd);
}

}  // namespace os2::robot
