// Key decoding from standard input. Bytes read past the end of a sequence
// are kept for the next key.
#include "vio/keyboard.h"

#include <mutex>

#include "host/tty.h"
#include "vio/codepage.h"
#include "vio/screen.h"

namespace os2::vio {
namespace {

// Turns a byte stream into key records of character, scan code and status. read() takes one byte
// through next(), and decode() picks a decoder by that byte; the decoders fetch the rest of a
// sequence with follow(), which waits only briefly. A byte that turns out to belong to the next
// key goes back into m_back, which next() empties before it reads again. One mutex covers both
// entry points, and the input is chosen and set up on the first call.
constexpr int kStdin = 0;
// How long the rest of an escape sequence or UTF-8 character may take.
constexpr int kSequenceMs = 50;

// Scan codes of a US keyboard for the printable characters 0x20 to 0x7E.
const unsigned char kScan[95] = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28, 0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29};

// None means the timeout passed without a byte; End is final, because next() remembers it in
// m_ended.
enum class Got { Key, None, Interrupted, End };

class Keyboard {
 public:
  // A waiting read goes round until a key decodes; a poll makes one attempt and may return
  // NO_ERROR with the record still cleared.
  APIRET16 read(KBDKEYINFO* key, bool wait) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_started) start();
    *key = KBDKEYINFO{};
    for (;;) {
      if (m_ended && m_pending == 0) return ERROR_HANDLE_EOF;
      unsigned char b;
      Got got = next(wait ? -1 : 0, &b);
      if (got == Got::End) return ERROR_HANDLE_EOF;
      if (got == Got::Interrupted) return ERROR_INTERRUPT;
      if (got == Got::None) return NO_ERROR;
      // Tested before decode(), which would otherwise deliver it as an ordinary Ctrl+letter key.
      if (b == 0x03) {
        tty_raise_ctrl_c();
        return ERROR_INTERRUPT;
      }
      if (decode(b, key)) {
        // Or-ed in, so that the extended bit from set() survives.
        key->fbStatus |= KBDTRF_FINAL_CHAR_IN;
        key->time = static_cast<ULONG>(tty_monotonic_ms());
        return NO_ERROR;
      }
      // The bytes were consumed but made no key. A poll reports no key now; a waiting read tries
      // the next one.
      if (!wait) return NO_ERROR;
    }
  }

  void flush() {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_started) start();
    if (!m_terminal) return;
    tty_discard_input(m_fd);
    // A byte put back earlier was typed before the flush too, so it must go with the rest.
    m_pending = 0;
  }

 private:
  void start() {
    m_started = true;
    // On the terminal the keys are the terminal's, also when standard input
    // is redirected; in capture mode, or without a terminal, they are
    // standard input's.
    m_fd = kStdin;
    if (screen_on_terminal() && !tty_is_terminal(kStdin)) {
      int fd = tty_open_keys();
      if (fd >= 0) m_fd = fd;
    }
    // Stays false if raw mode could not be set, and flush() then discards nothing.
    m_terminal = tty_is_terminal(m_fd) && tty_raw_keys(m_fd);
  }

  // Bytes put back come first, whatever the timeout, and are still delivered after the input has
  // ended.
  Got next(int timeout_ms, unsigned char* b) {
    if (m_pending > 0) {
      *b = m_back[--m_pending];
      return Got::Key;
    }
    if (m_ended) return Got::End;
    switch (tty_read_byte(m_fd, timeout_ms, b)) {
      case ByteRead::Byte: return Got::Key;
      case ByteRead::Timeout: return Got::None;
      case ByteRead::Interrupted: return Got::Interrupted;
      case ByteRead::End: break;
    }
    m_ended = true;
    return Got::End;
  }

  // A timeout, an interruption and the end of input all count as "no more bytes" here.
  bool follow(unsigned char* b) { return next(kSequenceMs, b) == Got::Key; }
  void push_back(unsigned char b) {
    if (m_pending < sizeof m_back) m_back[m_pending++] = b;
  }

  // Clears the whole record, so read() must add its status bit and time afterwards.
  static void set(KBDKEYINFO* key, unsigned char ch, unsigned char scan, bool extended = false) {
    *key = KBDKEYINFO{};
    key->chChar = ch;
    key->chScan = scan;
    if (extended) key->fbStatus = KBDTRF_EXTENDED_CODE;
  }

  static int hex_digit(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  // Returns false when the bytes make no key. Enter, Backspace and Tab must be tested before the
  // range below 0x20, or they would come out as Ctrl+M, Ctrl+H and so on.
  bool decode(unsigned char b, KBDKEYINFO* key) {
    if (b == '\r' || b == '\n') {
      set(key, 0x0D, 0x1C);
      return true;
    }
    if (b == 0x1B) return decode_escape(key);
    if (b == 0x7F || b == 0x08) {
      set(key, 0x08, 0x0E);
      return true;
    }
    if (b == 0x09) {
      set(key, 0x09, 0x0F);
      return true;
    }
    // Byte 0x01 looks up index 0x41, the entry for "a", and gets 0x1E. Bytes 0x1C to 0x1F have no
    // letter and get scan code 0.
    if (b < 0x20) {
      // Ctrl and a letter: the letter's scan code.
      set(key, b, b <= 0x1A ? kScan['a' - 0x20 + b - 1] : 0);
      return true;
    }
    if (b < 0x7F) {
      set(key, b, kScan[b - 0x20]);
      return true;
    }
    return decode_utf8(b, key);
  }

  bool decode_escape(KBDKEYINFO* key) {
    unsigned char c;
    if (!follow(&c)) {
      set(key, 0x1B, 0x01);
      return true;
    }
    if (c == 'k') return decode_explicit(key);
    if (c == '[' || c == 'O') return decode_csi(c, key);
    // This byte starts a key of its own: ESC followed by "x" gives Escape now and "x" on the next
    // read.
    push_back(c);
    set(key, 0x1B, 0x01);
    return true;
  }

  // ESC "k" SS CC: scan code SS and character CC in hex.
  bool decode_explicit(KBDKEYINFO* key) {
    int v[4];
    for (int& d : v) {
      unsigned char c;
      if (!follow(&c) || (d = hex_digit(c)) < 0) return false;
    }
    // "1E61" gives scan code 0x1E and character 0x61. Character 00 or E0 marks the key as
    // extended.
    unsigned char scan = static_cast<unsigned char>(v[0] * 16 + v[1]);
    unsigned char ch = static_cast<unsigned char>(v[2] * 16 + v[3]);
    set(key, ch, scan, ch == 0 || ch == 0xE0);
    return true;
  }

  // Covers both ESC [ and ESC O. The cases for letters ignore the number, so ESC [ 1 ; 5 A is
  // still the up arrow.
  bool decode_csi(unsigned char intro, KBDKEYINFO* key) {
    int param = 0;
    unsigned char c;
    for (;;) {
      if (!follow(&c)) return false;
      if (c >= '0' && c <= '9') {
        param = param * 10 + (c - '0');
        // Bounds the number, so that a long run of digits cannot overflow the int.
        if (param > 1000) return false;
        continue;
      }
      if (c == ';') continue;
      break;
    }
    switch (c) {
      case 'A': set(key, 0xE0, 0x48, true); return true;
      case 'B': set(key, 0xE0, 0x50, true); return true;
      case 'C': set(key, 0xE0, 0x4D, true); return true;
      case 'D': set(key, 0xE0, 0x4B, true); return true;
      case 'H': set(key, 0xE0, 0x47, true); return true;
      case 'F': set(key, 0xE0, 0x4F, true); return true;
      case 'P': case 'Q': case 'R': case 'S':
        // These letters are function keys only after ESC O: P gives 0x3B, Q 0x3C, up to S with
        // 0x3E.
        if (intro != 'O') return false;
        set(key, 0x00, static_cast<unsigned char>(0x3B + (c - 'P')), true);
        return true;
      case '~':
        switch (param) {
          case 2: set(key, 0xE0, 0x52, true); return true;
          case 3: set(key, 0xE0, 0x53, true); return true;
          case 5: set(key, 0xE0, 0x49, true); return true;
          case 6: set(key, 0xE0, 0x51, true); return true;
          default: return false;
        }
      default: return false;
    }
  }

  // Each further byte adds six bits: 0xC3 0xA9 starts with 3 and becomes 3 * 64 + 0x29 = 0xE9. The
  // code page byte is delivered with scan code 0.
  bool decode_utf8(unsigned char lead, KBDKEYINFO* key) {
    int more;
    char32_t cp;
    if ((lead & 0xE0) == 0xC0) {
      more = 1;
      cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      more = 2;
      cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      more = 3;
      cp = lead & 0x07;
    } else {
      return false;
    }
    while (more-- > 0) {
      unsigned char c;
      if (!follow(&c)) return false;
      // Not a continuation byte, so it begins the next key; the broken character is dropped.
      if ((c & 0xC0) != 0x80) {
        push_back(c);
        return false;
      }
      cp = (cp << 6) | (c & 0x3F);
    }
    unsigned char ch;
    if (!unicode_to_cp850(cp, &ch)) return false;
    set(key, ch, 0);
    return true;
  }

  std::mutex m_lock;
  bool m_started = false;
  int m_fd = kStdin;
  bool m_terminal = false;
  bool m_ended = false;
  // Used as a stack. Decoding puts back at most one byte per key.
  unsigned char m_back[8];
  unsigned m_pending = 0;
};

// Never deleted, so keys can still be read while static objects are destroyed at exit.
Keyboard& keyboard() {
  static Keyboard* k = new Keyboard;
  return *k;
}

}  // namespace

APIRET16 read_key(KBDKEYINFO* key, bool wait) { return keyboard().read(key, wait); }
void flush_keys() { keyboard().flush(); }

}  // namespace os2::vio
