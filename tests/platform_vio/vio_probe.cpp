// A small character-mode program for the screen and keyboard tests: it draws
// a fixed screen and reads keys, printing what it got, so the tests can run
// it under a terminal or with a key script on standard input.
//
//   vio_probe keys <n> wait|nowait   read n keys; print "rc char scan status"
//   vio_probe draw                   draw the test screen, wait for a key
// With "catch" as the last argument Ctrl+C is counted instead of ending the
// program, and the count is printed at the end.
#include <os2.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

volatile sig_atomic_t g_ctrl_c = 0;

void count_ctrl_c(int) { g_ctrl_c = g_ctrl_c + 1; }

int read_keys(int n, bool wait) {
  for (int i = 0; i < n; ++i) {
    KBDKEYINFO key;
    APIRET16 rc = KbdCharIn(&key, wait ? IO_WAIT : IO_NOWAIT, 0);
    std::printf("%u %02X %02X %02X\n", rc, key.chChar, key.chScan, key.fbStatus);
    if (rc == ERROR_HANDLE_EOF) break;
  }
  return 0;
}

int draw() {
  BYTE blank[2] = {' ', 0x1F};
  VioScrollUp(0, 0, 0xFFFF, 0xFFFF, 0xFFFF, blank, 0);
  const char top[] = "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB";
  const char mid[] = "\xBA Probe! \xBA";
  const char bottom[] = "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC";
  BYTE frame = 0x70;
  for (USHORT row = 9; row <= 11; ++row) VioWrtNAttr(&frame, 10, row, 3, 0);
  VioWrtCharStr(top, 10, 9, 3, 0);
  VioWrtCharStr(mid, 10, 10, 3, 0);
  VioWrtCharStr(bottom, 10, 11, 3, 0);
  VIOCURSORINFO cursor;
  VioGetCurType(&cursor, 0);
  cursor.attr = 0xFFFF;
  VioSetCurType(&cursor, 0);
  KbdFlushBuffer(0);
  KBDKEYINFO key;
  APIRET16 rc;
  do {
    rc = KbdCharIn(&key, IO_WAIT, 0);
  } while (rc == ERROR_INTERRUPT && g_ctrl_c == 0);
  std::printf("key %u %02X %02X\n", rc, key.chChar, key.chScan);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[argc - 1], "catch") == 0) {
    struct sigaction sa {};
    sa.sa_handler = count_ctrl_c;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    --argc;
  }
  int rc = 2;
  if (argc == 4 && std::strcmp(argv[1], "keys") == 0) {
    rc = read_keys(std::atoi(argv[2]), std::strcmp(argv[3], "wait") == 0);
  } else if (argc == 2 && std::strcmp(argv[1], "draw") == 0) {
    rc = draw();
  } else {
    std::fprintf(stderr, "usage: vio_probe keys <n> wait|nowait | draw [catch]\n");
  }
  if (g_ctrl_c > 0) std::printf("ctrl-c %d\n", static_cast<int>(g_ctrl_c));
  return rc;
}
