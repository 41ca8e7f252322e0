// Running a program inside a private tmux server and reading its pane as a
// user sees it.
#pragma once
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "child_process.h"

class TmuxPane {
 public:
  // Starts command (run by the shell) in an 80 x 25 pane.
  explicit TmuxPane(const std::string& command) {
    static int serial = 0;
    m_socket = "vio_test_" + std::to_string(getpid()) + "_" + std::to_string(++serial);
    // The pane stays when the command ends, so that its last screen can be read.
    m_ok = run("new-session -d -x 80 -y 25 " + quote(command) + " \\; set-option -g remain-on-exit on") == 0;
  }
  ~TmuxPane() { run("kill-server"); }

  static bool available() { return std::system("tmux -V >/dev/null 2>&1") == 0; }
  bool ok() const { return m_ok; }

  std::string screen(bool with_colours = false) {
    return output(std::string("capture-pane -p") + (with_colours ? " -e" : "") + " -t 0");
  }
  bool alternate_on() { return output("display-message -p -t 0 '#{alternate_on}'") == "1\n"; }
  void keys(const std::string& keys) { run("send-keys -t 0 " + keys); }
  // Waits until the pane shows text; answers whether it came.
  bool wait_for(const std::string& text, int timeout_ms = 15000) {
    return wait_until([&] { return screen().find(text) != std::string::npos; }, timeout_ms);
  }
  // Presses keys until the pane shows text. A program empties the keyboard
  // buffer when it starts waiting, just after its screen is drawn: keys that
  // come in that moment are dropped, as a user's typing ahead is.
  bool press_until(const std::string& keys, const std::string& text, int tries = 5) {
    for (int i = 0; i < tries; i++) {
      this->keys(keys);
      if (wait_for(text, 3000)) return true;
    }
    return false;
  }

 private:
  static std::string quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
      if (c == '\'') q += "'\\''"; else q += c;
    }
    return q + "'";
  }
  std::string base() const { return "tmux -L " + m_socket + " -f /dev/null "; }
  int run(const std::string& args) { return std::system((base() + args + " >/dev/null 2>&1").c_str()); }
  std::string output(const std::string& args) {
    std::string text;
    FILE* p = popen((base() + args + " 2>/dev/null").c_str(), "r");
    if (!p) return text;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
    pclose(p);
    return text;
  }

  std::string m_socket;
  bool m_ok = false;
};
