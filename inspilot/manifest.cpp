/*
 * The installation list is kept in memory as a fixed table and on disk as lines of text. Reading
 * is strict: a line that does not fit the format makes the whole list count as damaged. Writing
 * produces the form the reader demands and replaces the old list only after the new text is
 * complete on disk.
 */
#include "manifest.h"
#include "files.h"
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define MANIFEST_HEADER "inspilot-manifest 1"

// Entries are not checked for duplicates; a caller that could add one looks it up first.
BOOL AddManifestEntry(Manifest* list, BOOL isFolder, ULONG size, ULONG crc, PCSZ host)
{
  if (list->Count >= MAX_MANIFEST || strlen(host) >= CCH_HOST) return FALSE;
  ManifestEntry* entry = &list->Entries[list->Count++];
  entry->IsFolder = isFolder;
  entry->Size = size;
  entry->Crc = crc;
  strcpy(entry->Host, host);
  return TRUE;
}

const ManifestEntry* FindManifestEntry(const Manifest* list, PCSZ host)
{
  for (int i = 0; i < list->Count; i++)
    if (strcmp(list->Entries[i].Host, host) == 0) return &list->Entries[i];
  return NULL;
}

// "file 1a2b3c4d 1234 /path": FALSE for anything else.
static BOOL ParseFileLine(PCSZ rest, Manifest* list)
{
  char* end;
  unsigned long crc = strtoul(rest, &end, 16);
  // The CRC must end after exactly 8 characters, so "1a2b3c4d 1234 /path" passes and a shorter
  // number does not.
  if (end != rest + 8 || *end != ' ') return FALSE;
  PCSZ sizeText = end + 1;
  unsigned long size = strtoul(sizeText, &end, 10);
  // The first character of the size is tested because strtoul would also take blanks or a sign.
  // The host path starts at the slash and runs to the end of the line, so it may contain spaces.
  if (end == sizeText || *sizeText < '0' || *sizeText > '9' || *end != ' ' || end[1] != '/') return FALSE;
  return AddManifestEntry(list, FALSE, (ULONG)size, (ULONG)crc, end + 1);
}

int ReadManifest(PCSZ path, Manifest* list)
{
  static CHAR text[MAX_MANIFEST * (CCH_HOST + 32)];
  memset(list, 0, sizeof *list);
  if (PathKind(path) == PATH_MISSING) return RC_NOT_INSTALLED;
  ULONG length = 0;
  if (ReadWholeFile(path, text, sizeof text - 1, &length) != NO_ERROR) return RC_MANIFEST;
  text[length] = 0;
  // A zero byte inside the file makes strlen stop early, and such a list is refused.
  if (strlen(text) != length) return RC_MANIFEST;
  BOOL header = FALSE;
  for (PSZ line = text; *line;) {
    PSZ end = strchr(line, '\n');
    if (!end) return RC_MANIFEST;  // a list is always written whole, its last line ended
    *end = 0;
    if (line[0] == '#' || line[0] == 0) {
    } else if (!header) {
      if (strcmp(line, MANIFEST_HEADER) != 0) return RC_MANIFEST;
      header = TRUE;
    } else if (strncmp(line, "dir /", 5) == 0) {
      // Skipping 4 characters keeps the slash: "dir /home" gives "/home".
      if (!AddManifestEntry(list, TRUE, 0, 0, line + 4)) return RC_MANIFEST;
    } else if (strncmp(line, "file ", 5) == 0) {
      if (!ParseFileLine(line + 5, list)) return RC_MANIFEST;
    } else {
      return RC_MANIFEST;
    }
    line = end + 1;
  }
  // An empty file, or one with only comments, has no header and counts as damaged.
  return header ? RC_DONE : RC_MANIFEST;
}

APIRET WriteManifest(PCSZ path, const Manifest* list)
{
  static CHAR text[MAX_MANIFEST * (CCH_HOST + 32)];
  size_t used = (size_t)snprintf(text, sizeof text,
                                 "# Written by the installation utility of the Gridwork and Deckster File Translator.\n"
                                 "# \"inspilot /u\" removes what this list names.\n" MANIFEST_HEADER "\n");
  // snprintf returns the length it would have needed, so used can pass the buffer size. The loop
  // condition then stops further writes, and the test below turns it into an error.
  for (int i = 0; i < list->Count && used < sizeof text; i++) {
    const ManifestEntry* e = &list->Entries[i];
    if (e->IsFolder)
      used += (size_t)snprintf(text + used, sizeof text - used, "dir %s\n", e->Host);
    else
      used += (size_t)snprintf(text + used, sizeof text - used, "file %08lx %lu %s\n", (unsigned long)e->Crc,
                               (unsigned long)e->Size, e->Host);
  }
  if (used >= sizeof text) return ERROR_BUFFER_OVERFLOW;
  CHAR staged[CCHMAXPATH + 8];
  snprintf(staged, sizeof staged, "%s.new", path);
  ULONG size, crc;
  APIRET rc = WriteTextFile(staged, text, &size, &crc);
  if (rc) return rc;
  // The old list is deleted only once the new one is fully written under its temporary name.
  if (PathKind(path) != PATH_MISSING) rc = DosDelete(path);
  if (rc == NO_ERROR) rc = DosMove(staged, path);
  if (rc) DosDelete(staged);
  return rc;
}
