// Terminal and byte-stream helpers of the character screen: the terminal the
// screen is drawn on, raw key input with Ctrl+C still raising the signal,
// reads with a timeout, and restoring the terminal when the process ends,
// also when a signal ends it.
#pragma once
#include <cstddef>

namespace os2 {

// The descriptor of the terminal to draw on: standard output when it is a
// terminal, else the controlling terminal, else -1.
int tty_screen_fd();
bool tty_is_terminal(int fd);
// The controlling terminal opened for reading keys, or -1.
int tty_open_keys();
// Writes everything (retrying short writes and interruptions).
bool tty_write_all(int fd, const char* data, size_t size);

// Switches the terminal on fd to raw keys (no echo, no line editing; Enter
// still gives a line feed) while Ctrl+C, Ctrl+\ and Ctrl+Z keep raising
// signals. The previous settings return with tty_restore_all.
bool tty_raw_keys(int fd);
// Discards keys typed but not yet read.
void tty_discard_input(int fd);

enum class ByteRead { Byte, Timeout, End, Interrupted };
// Reads one byte from fd; timeout_ms < 0 waits without end. Interrupted:
// a signal handler ran while waiting.
ByteRead tty_read_byte(int fd, int timeout_ms, unsigned char* byte);

// Registers the bytes that put the screen terminal back (leave the alternate
// screen, show the cursor); they are written, and raw keys restored, by
// tty_restore_all. The first call also arranges for tty_restore_all to run
// at exit and before a signal with the default action ends the process.
void tty_set_restore(int fd, const char* sequence);
void tty_restore_all();

// While the alternate screen is shown, text the program writes to standard
// output or error on that same terminal still appears there, and is kept: at
// the normal end of the process it is written again once the terminal is
// back, so the user's screen keeps the program's messages.
void tty_keep_text_output(int screen_fd);

// Raises Ctrl+C for the whole process, as the terminal does.
void tty_raise_ctrl_c();
// Replaces the file with the given contents at once (write aside, rename).
bool tty_file_replace(const char* path, const char* data, size_t size);
void tty_sleep_ms(unsigned ms);
unsigned long tty_monotonic_ms();

}  // namespace os2
