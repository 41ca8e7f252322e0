// The keyboard: keys come from standard input. A terminal there is read raw
// (Ctrl+C still raises the signal); anything else is a script of keys, one
// byte per key: CR or LF is Enter, 0x03 raises Ctrl+C, ESC "k" and four hex
// digits (scan code, character) is any key, a lone ESC is Escape, UTF-8
// characters are taken in code page 850. The terminal's escape sequences for
// the arrow, editing and first function keys are understood in both.
#pragma once
#include <os2.h>

namespace os2::vio {

// Reads one key: NO_ERROR with KBDTRF_FINAL_CHAR_IN set in fbStatus, or
// without it when !wait and no key is there; ERROR_INTERRUPT when a signal
// came while waiting (or the script raised Ctrl+C); ERROR_HANDLE_EOF once
// standard input has ended.
APIRET16 read_key(KBDKEYINFO* key, bool wait);
// Drops keys typed on the terminal and not read yet. A script is kept: its
// keys are meant for the reads that follow.
void flush_keys();

}  // namespace os2::vio
