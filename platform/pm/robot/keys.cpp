// Key names of the robot and the key events they make: modifiers pressed
// around the key (so the keyboard state table sees them), virtual keys with
// their characters where the platform reports one (Enter gives 0x0D with
// VK_NEWLINE), plain characters as KC_CHAR.
#include <cctype>
#include <cstring>
#include <string>

#include "display/display.h"
#include "pm/robot/robot.h"

namespace os2::robot {

namespace {

// Turns key names and plain text into injected keyboard events. press parses a spec such as
// "Ctrl+Shift+Home", resolves the key through the name table or as a single character, and sends
// the modifiers down, the key down and up, then the modifiers up. type_text sends a down and up
// pair for each character of a string. Both go through send_key, which builds the event and passes
// it to inject_input.
struct NamedKey {
  const char* m_name;
  USHORT m_vk;
  // 0 when the key has no character; press then leaves out KC_CHAR.
  USHORT m_char;
  UCHAR m_scan;
};

// Names are matched without regard to case, and a key may have several names, such as Enter and
// Newline.
const NamedKey k_keys[] = {
    {"Enter", VK_NEWLINE, 0x0D, 0x1C},  {"Newline", VK_NEWLINE, 0x0D, 0x1C},
    {"PadEnter", VK_ENTER, 0x0D, 0x5A}, {"Tab", VK_TAB, 0x09, 0x0F},
    {"Backtab", VK_BACKTAB, 0, 0x0F},  {"Esc", VK_ESC, 0x1B, 0x01},
    {"Escape", VK_ESC, 0x1B, 0x01},    {"Space", VK_SPACE, ' ', 0x39},
    {"Backspace", VK_BACKSPACE, 0x08, 0x0E}, {"Delete", VK_DELETE, 0, 0x53},
    {"Insert", VK_INSERT, 0, 0x52},    {"Home", VK_HOME, 0, 0x47},
    {"End", VK_END, 0, 0x4F},          {"PageUp", VK_PAGEUP, 0, 0x49},
    {"PageDown", VK_PAGEDOWN, 0, 0x51}, {"Left", VK_LEFT, 0, 0x4B},
    {"Right", VK_RIGHT, 0, 0x4D},      {"Up", VK_UP, 0, 0x48},
    {"Down", VK_DOWN, 0, 0x50},        {"Shift", VK_SHIFT, 0, 0x2A},
    {"Ctrl", VK_CTRL, 0, 0x1D},        {"Alt", VK_ALT, 0, 0x38},
    {"F1", VK_F1, 0, 0x3B},            {"F2", VK_F2, 0, 0x3C},
    {"F3", VK_F3, 0, 0x3D},            {"F4", VK_F4, 0, 0x3E},
    {"F5", VK_F5, 0, 0x3F},            {"F6", VK_F6, 0, 0x40},
    {"F7", VK_F7, 0, 0x41},            {"F8", VK_F8, 0, 0x42},
    {"F9", VK_F9, 0, 0x43},            {"F10", VK_F10, 0, 0x44},
    {"F11", VK_F11, 0, 0x57},          {"F12", VK_F12, 0, 0x58},
};

// PC scan codes of the letter and digit keys.
UCHAR scan_of_char(unsigned char c) {
  // Codes run consecutively within a row, so a code is the row's start plus the position: 's' is
  // 0x1E + 1 = 0x1F, and '0', last in its row, is 0x02 + 9 = 0x0B.
  static const char* rows[] = {"1234567890", "qwertyuiop", "asdfghjkl", "zxcvbnm"};
  static const UCHAR starts[] = {0x02, 0x10, 0x1E, 0x2C};
  c = (unsigned char)tolower(c);
  // The test of c is needed because strchr also matches the terminator, which would give a zero
  // character a scan code.
  for (int r = 0; r < 4; r++)
    if (const char* p = strchr(rows[r], c); p && c) return (UCHAR)(starts[r] + (p - rows[r]));
  return 0;
}

bool equal_nocase(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

void send_key(InputKind kind, USHORT flags, USHORT vk, USHORT ch, UCHAR scan) {
  InputEvent ev;
  ev.m_kind = kind;
  ev.m_flags = flags | KC_SCANCODE;
  // A release is marked twice, in the event kind and in the flags.
  if (kind == InputKind::key_up) ev.m_flags |= KC_KEYUP;
  ev.m_vk = vk;
  ev.m_char = ch;
  ev.m_scan = scan;
  inject_input(ev);
}

// shifts is the modifier state to report with this event, not the modifier being pressed.
void modifier(InputKind kind, USHORT vk, UCHAR scan, USHORT shifts) {
  send_key(kind, (USHORT)(KC_VIRTUALKEY | shifts), vk, 0, scan);
}

}  // namespace

bool press(const char* key_spec) {
  if (!key_spec || !*key_spec) return false;
  std::string spec(key_spec);
  USHORT shifts = 0;
  // Modifiers come first, each followed by '+'; a lone "+" is the plus key.
  for (;;) {
    size_t plus = spec.find('+');
    // "Ctrl++" first strips "Ctrl+" and then stops at the lone "+", which becomes the key. "Ctrl+"
    // stops at once, matches no key and is rejected.
    if (plus == std::string::npos || plus == 0 || plus + 1 == spec.size()) break;
    std::string m = spec.substr(0, plus);
    if (equal_nocase(m, "Shift")) shifts |= KC_SHIFT;
    else if (equal_nocase(m, "Ctrl")) shifts |= KC_CTRL;
    else if (equal_nocase(m, "Alt")) shifts |= KC_ALT;
    else return false;
    spec = spec.substr(plus + 1);
  }
  USHORT vk = 0, ch = 0;
  UCHAR scan = 0;
  const NamedKey* named = nullptr;
  for (const NamedKey& k : k_keys)
    if (equal_nocase(spec, k.m_name)) named = &k;
  if (named) {
    vk = named->m_vk;
    ch = named->m_char;
    scan = named->m_scan;
    // Shift+Tab is reported as the Backtab key without a character, while the scan code stays that
    // of Tab.
    if (vk == VK_TAB && (shifts & KC_SHIFT)) {
      vk = VK_BACKTAB;
      ch = 0;
    }
  } else if (spec.size() == 1) {
    ch = (unsigned char)spec[0];
    scan = scan_of_char((unsigned char)spec[0]);
  } else {
    // Bad specs are rejected before the first event is sent, so a failure never leaves a modifier
    // held down.
    return false;
  }
  USHORT flags = shifts;
  if (vk) flags |= KC_VIRTUALKEY;
  if (ch) flags |= KC_CHAR;
  // held grows and shrinks as the modifiers change, and each event carries the state after its own
  // change. For Ctrl+Shift, Shift goes down with KC_SHIFT and Ctrl with both flags; then Ctrl goes
  // up with KC_SHIFT and Shift with none. Releases run in the reverse order of presses.
  USHORT held = 0;
  if (shifts & KC_SHIFT) modifier(InputKind::key_down, VK_SHIFT, 0x2A, held |= KC_SHIFT);
  if (shifts & KC_CTRL) modifier(InputKind::key_down, VK_CTRL, 0x1D, held |= KC_CTRL);
  if (shifts & KC_ALT) modifier(InputKind::key_down, VK_ALT, 0x38, held |= KC_ALT);
  send_key(InputKind::key_down, flags, vk, ch, scan);
  send_key(InputKind::key_up, flags, vk, ch, scan);
  if (shifts & KC_ALT) modifier(InputKind::key_up, VK_ALT, 0x38, held &= ~KC_ALT);
  if (shifts & KC_CTRL) modifier(InputKind::key_up, VK_CTRL, 0x1D, held &= ~KC_CTRL);
  if (shifts & KC_SHIFT) modifier(InputKind::key_up, VK_SHIFT, 0x2A, held &= ~KC_SHIFT);
  return true;
}

bool type_text(const char* text) {
  if (!text) return false;
  // An empty string sends nothing and still succeeds.
  for (const char* p = text; *p; p++) {
    unsigned char c = (unsigned char)*p;
    USHORT vk = 0;
    if (c == '\n' || c == '\r') vk = VK_NEWLINE;
    else if (c == '\t') vk = VK_TAB;
    else if (c == ' ') vk = VK_SPACE;
    // A line feed is sent as a carriage return, the character that Enter has in the key table.
    USHORT ch = (c == '\n') ? 0x0D : c;
    USHORT flags = KC_CHAR | (vk ? KC_VIRTUALKEY : 0);
    if (isupper(c)) flags |= KC_SHIFT;
    // Letters of either case share a scan code, so 'A' and 'a' both give 0x1E; characters outside
    // the letter and digit rows give 0.
    UCHAR scan = vk == VK_SPACE ? 0x39 : vk == VK_NEWLINE ? 0x1C : vk == VK_TAB ? 0x0F : scan_of_char(c);
    send_key(InputKind::key_down, flags, vk, ch, scan);
    send_key(InputKind::key_up, flags, vk, ch, scan);
  }
  return true;
}

}  // namespace os2::robot
