/*
 * The list of installation files is read into Payload, one entry per line, with fields separated
 * by '|'. Each line is split and its names checked before it counts, and the first bad line ends
 * the reading with a report.
 */
#include "payload.h"
#include "files.h"
#include "places.h"
#include "texts.h"
#include "resources/ids.h"
#include <string.h>

PayloadList Payload;

BOOL PlainFileName(PCSZ name)
{
  if (!name[0] || strcmp(name, ".") == 0 || strcmp(name, "..") == 0) return FALSE;
  // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative and be taken
  // for control characters.
  for (PCSZ p = name; *p; p++)
    if ((unsigned char)*p < 0x20 || *p == '\\' || *p == '/' || *p == ':' || *p == 0x7F) return FALSE;
  return TRUE;
}

// Copies the field up to the next '|' (or the end) into out; FALSE when it
// does not fit. Moves *at behind the separator.
static BOOL TakeField(PSZ* at, PSZ out, size_t cbOut)
{
  PSZ end = strchr(*at, '|');
  size_t n = end ? (size_t)(end - *at) : strlen(*at);
  if (n >= cbOut) return FALSE;
  memcpy(out, *at, n);
  out[n] = 0;
  *at = end ? end + 1 : *at + n;
  return TRUE;
}

static BOOL ParseLine(PSZ line, PayloadEntry* entry)
{
  CHAR flags[8];
  PSZ at = line;
  if (!TakeField(&at, entry->Folder, sizeof entry->Folder) || !TakeField(&at, flags, sizeof flags) ||
      !TakeField(&at, entry->Stored, sizeof entry->Stored) ||
      !TakeField(&at, entry->Installed, sizeof entry->Installed) || *at)
    return FALSE;
  // The flags field is either empty or "x".
  if (strcmp(flags, "x") != 0 && flags[0]) return FALSE;
  entry->Executable = flags[0] == 'x';
  return PlainFileName(entry->Folder) && PlainFileName(entry->Stored) && PlainFileName(entry->Installed);
}

int ReadPayloadList(HWND owner, PCSZ dir)
{
  memset(&Payload, 0, sizeof Payload);
  CHAR path[CCHMAXPATH];
  static CHAR text[64 * 1024];
  ULONG length = 0;
  if (!JoinPath(path, sizeof path, dir, PAYLOAD_LIST) ||
      ReadWholeFile(path, text, sizeof text - 1, &length) != NO_ERROR) {
    Report(owner, IDS_PAYLOAD_MISSING, PAYLOAD_LIST);
    return RC_PAYLOAD;
  }
  text[length] = 0;
  int lineNumber = 0;
  for (PSZ line = text; *line;) {
    PSZ end = strchr(line, '\n');
    // The next line is found before the newline is overwritten. A last line without a newline is
    // accepted.
    PSZ next = end ? end + 1 : line + strlen(line);
    if (end) *end = 0;
    if (end && end > line && end[-1] == '\r') end[-1] = 0;
    // Comments and blank lines count too, so the reported number matches the file.
    lineNumber++;
    if (line[0] && line[0] != '#') {
      if (Payload.Count == MAX_PAYLOAD) {
        Report(owner, IDS_TOO_MANY, PAYLOAD_LIST);
        return RC_PAYLOAD;
      }
      if (!ParseLine(line, &Payload.Entries[Payload.Count])) {
        Report(owner, IDS_PAYLOAD_DAMAGED, lineNumber);
        return RC_PAYLOAD;
      }
      Payload.Count++;
    }
    line = next;
  }
  return RC_DONE;
}
