// The group code table: a title, group entries and file records, read whole
// into memory. Every offset taken from the table is checked against its size.
#include <os2.h>
#include <stdlib.h>
#include <string.h>

#include "run.h"
#include "messages.h"

static USHORT Word(const BYTE* p) { return (USHORT)(p[0] | (p[1] << 8)); }

LONG ReadGroupTable() {
  HFILE file = 0;
  ULONG action = 0;
  APIRET rc = DosOpen(Install.table_name, &file, &action, 0, FILE_NORMAL,
                      OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW,
                      OPEN_ACCESS_READONLY | OPEN_SHARE_DENYWRITE | OPEN_FLAGS_SEQUENTIAL, NULL);
  if (rc != NO_ERROR) {
    ShowMessage(rc, STATUS_FATAL, NULL);
    return Run.status;
  }
  Install.table = (BYTE*)malloc(GROUP_TABLE_MAX);
  if (Install.table == NULL) {
    DosClose(file);
    ShowMessage(ERROR_NOT_ENOUGH_MEMORY, STATUS_FATAL, NULL);
    return Run.status;
  }
  ULONG got = 0;
  rc = DosRead(file, Install.table, GROUP_TABLE_MAX, &got);
  DosClose(file);
  if (rc != NO_ERROR) {
    ShowMessage(rc, STATUS_FATAL, NULL);
    return Run.status;
  }
  Install.table_size = got;

  ULONG title_len = 0;
  while (title_len < GROUP_TITLE_MAX && title_len < got && Install.table[title_len] != 0) title_len++;
  memcpy(Install.title, Install.table, title_len);
  Install.title[title_len] = 0;

  // The entry area ends where the first entry's file records begin; a table
  // that says otherwise is cut to its own size.
  ULONG end = 0;
  if (got >= GROUP_TITLE_FIELD + GROUP_ENTRY_SIZE) end = Word(Install.table + GROUP_TITLE_FIELD + 2);
  if (end > got) end = got;
  Install.entries_end = end;
  return 0;
}

void FreeGroupTable() {
  free(Install.table);
  Install.table = NULL;
  Install.table_size = 0;
}

ULONG FindGroupEntry(ULONG code, ULONG* pos) {
  for (ULONG at = *pos; at + GROUP_ENTRY_SIZE <= Install.entries_end; at += GROUP_ENTRY_SIZE) {
    if (Install.table[at] == code) {
      *pos = at + GROUP_ENTRY_SIZE;
      return at;
    }
  }
  *pos = Install.entries_end;
  return 0;
}
