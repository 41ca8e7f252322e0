// The install-mode screens: the diskette prompt, laid out from its message
// row by row over the whole screen, and the framed transfer notice. Keys are
// polled, so that Ctrl+C (noted by the signal handler in the run status) ends
// the wait whichever thread the handler runs on.
#include <os2.h>
#include <string.h>

#include "run.h"
#include "messages.h"

enum {
  SCREEN_ROWS = 25,
  SCREEN_COLS = 80,
  NOTICE_TOP = 9,
  NOTICE_BOTTOM = 15,
  NOTICE_LEFT = 3,
  NOTICE_RIGHT = 76,
  NOTICE_TEXT_ROW = 8,  // the message's first (empty) line
  NOTICE_ATTR = 0x70,
  STATUS_ROW_ATTR = 0x70,
  KEY_POLL_MS = 30,
  MESSAGE_BUFFER = 2048,
};

BYTE PromptColour() {
  VIOCONFIGINFO config;
  memset(&config, 0, sizeof config);
  config.cb = sizeof config;
  if (VioGetConfig(VIO_CONFIG_CURRENT, &config, 0) != NO_ERROR) return PROMPT_MONO;
  switch (config.display) {
    case MONITOR_COLOR:
    case MONITOR_ENHANCED:
    case MONITOR_851X_COLOR:
    case MONITOR_8514:
    case MONITOR_8515:
    case MONITOR_9515:
    case MONITOR_9517:
    case MONITOR_9518:
      return PROMPT_COLOUR;
    default:  // monochrome displays and those not known
      return PROMPT_MONO;
  }
}

void HideCursor() {
  if (VioGetCurType(&Install.cursor, 0) != NO_ERROR) return;
  Install.cursor_saved = 1;
  VIOCURSORINFO hidden = Install.cursor;
  hidden.attr = 0xFFFF;
  VioSetCurType(&hidden, 0);
}

void RestoreCursor() {
  if (!Install.cursor_saved) return;
  VioSetCurType(&Install.cursor, 0);
  Install.cursor_saved = 0;
}

// Retrieves a message with its insertions; the length, 0 when it failed.
static ULONG GetScreenMessage(ULONG msg, PCHAR* inserts, ULONG count, PCHAR buf, ULONG size) {
  ULONG len = 0;
  if (DosGetMessage(inserts, count, buf, size - 1, msg, "oso001.msg", &len) != NO_ERROR) return 0;
  buf[len] = 0;
  return len;
}

// Writes the lines of text (CR LF ends each) from row first_row on, each
// from column col, clipped to the screen; an empty line writes nothing.
static void WriteLines(PCSZ text, ULONG len, USHORT first_row, USHORT col) {
  USHORT row = first_row;
  ULONG start = 0;
  for (ULONG i = 0; i <= len && row < SCREEN_ROWS; i++) {
    if (i < len && !(text[i] == '\r' && i + 1 < len && text[i + 1] == '\n')) continue;
    ULONG n = i - start;
    if (n > (ULONG)(SCREEN_COLS - col)) n = SCREEN_COLS - col;
    if (n > 0) VioWrtCharStr(text + start, (USHORT)n, row, col, 0);
    row++;
    i++;  // past the LF
    start = i + 1;
  }
}

void ShowTransferNotice() {
  BYTE blank[2] = {' ', NOTICE_ATTR};
  VioScrollUp(NOTICE_TOP, NOTICE_LEFT, NOTICE_BOTTOM, NOTICE_RIGHT, 0xFFFF, blank, 0);
  CHAR line[NOTICE_RIGHT - NOTICE_LEFT + 1];
  const USHORT width = sizeof line;
  memset(line, 0xCD, width);
  line[0] = (CHAR)0xC9;
  line[width - 1] = (CHAR)0xBB;
  VioWrtCharStr(line, width, NOTICE_TOP, NOTICE_LEFT, 0);
  line[0] = (CHAR)0xC8;
  line[width - 1] = (CHAR)0xBC;
  VioWrtCharStr(line, width, NOTICE_BOTTOM, NOTICE_LEFT, 0);
  const CHAR side = (CHAR)0xBA;
  for (USHORT row = NOTICE_TOP + 1; row < NOTICE_BOTTOM; row++) {
    VioWrtCharStr(&side, 1, row, NOTICE_LEFT, 0);
    VioWrtCharStr(&side, 1, row, NOTICE_RIGHT, 0);
  }
  static CHAR text[MESSAGE_BUFFER];
  ULONG len = GetScreenMessage(MSG_TRANSFER_NOTICE, NULL, 0, text, sizeof text);
  WriteLines(text, len, NOTICE_TEXT_ROW, NOTICE_LEFT);
}

// Waits for Enter: 0, STATUS_INTERRUPTED, or MSG_NO_KEYS.
static ULONG WaitForEnter() {
  KbdFlushBuffer(0);
  for (;;) {
    if (Run.status == STATUS_INTERRUPTED) return STATUS_INTERRUPTED;
    KBDKEYINFO key;
    APIRET16 rc = KbdCharIn(&key, IO_NOWAIT, 0);
    if (rc == ERROR_HANDLE_EOF) {
      // The handler may still be on its way when Ctrl+C ended the input.
      DosSleep(KEY_POLL_MS);
      return Run.status == STATUS_INTERRUPTED ? (ULONG)STATUS_INTERRUPTED : (ULONG)MSG_NO_KEYS;
    }
    if (rc == NO_ERROR && (key.fbStatus & KBDTRF_FINAL_CHAR_IN)) {
      UCHAR ch = key.chChar;
      if (ch == 0xE0 && key.chScan != 0) ch = 0;
      if (key.chScan == 0x1C || ch == 0x0D) return 0;
      continue;
    }
    if (rc != NO_ERROR && rc != ERROR_INTERRUPT) return MSG_NO_KEYS;
    DosSleep(KEY_POLL_MS);
  }
}

ULONG AskForDiskette(PCSZ source_path, ULONG diskette) {
  BYTE attr = Install.prompt_attr;
  VioWrtNAttr(&attr, SCREEN_COLS * (SCREEN_ROWS - 1), 0, 0, 0);
  attr = STATUS_ROW_ATTR;
  VioWrtNAttr(&attr, SCREEN_COLS, SCREEN_ROWS - 1, 0, 0);

  CHAR drive[2] = {0, 0};
  if (source_path[0] && source_path[1] == ':') {
    drive[0] = source_path[0];
  } else {
    ULONG disk = 0, map = 0;
    DosQueryCurrentDisk(&disk, &map);
    drive[0] = (CHAR)('A' + (disk > 0 ? disk - 1 : 0));
  }
  CHAR number[12];
  ULONG n = diskette, digits = 0;
  CHAR rev[12];
  do {
    rev[digits++] = (CHAR)('0' + n % 10);
    n /= 10;
  } while (n > 0);
  for (ULONG i = 0; i < digits; i++) number[i] = rev[digits - 1 - i];
  number[digits] = 0;

  PCHAR inserts[3];
  ULONG count;
  ULONG msg;
  inserts[0] = Install.title;
  if (diskette == 0) {
    msg = MSG_PROMPT_INSTALL_DISK;
    inserts[1] = drive;
    count = 2;
  } else {
    msg = MSG_PROMPT_DISK;
    inserts[1] = number;
    inserts[2] = drive;
    count = 3;
  }
  static CHAR text[MESSAGE_BUFFER];
  ULONG len = GetScreenMessage(msg, inserts, count, text, sizeof text);

  // The whole screen as one image of blanks with the text laid into it.
  static CHAR image[SCREEN_ROWS * SCREEN_COLS];
  memset(image, ' ', sizeof image);
  ULONG row = 0, col = 0;
  for (ULONG i = 0; i < len && row < SCREEN_ROWS; i++) {
    if (text[i] == '\r' && i + 1 < len && text[i + 1] == '\n') {
      row++;
      col = 0;
      i++;
      continue;
    }
    if (col < SCREEN_COLS) image[row * SCREEN_COLS + col] = text[i];
    col++;
  }
  VioWrtCharStr(image, sizeof image, 0, 0, 0);
  return WaitForEnter();
}
