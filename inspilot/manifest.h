// The installation list, written into the target folder at the end of an
// install: every folder the installation created and every file it wrote,
// with size and CRC-32, by host path (host paths stay the same when the
// drive table changes). Uninstall and a later install read it.
//
//   # comment lines
//   inspilot-manifest 1
//   dir <host path>
//   file <crc, 8 hex digits> <size> <host path>
#pragma once
#include "inspilot.h"

#define MANIFEST_NAME "installed.lst"
#define MAX_MANIFEST 160

typedef struct {
  BOOL IsFolder;
  ULONG Size;
  ULONG Crc;
  CHAR Host[CCH_HOST];
} ManifestEntry;

typedef struct {
  ManifestEntry Entries[MAX_MANIFEST];
  int Count;
} Manifest;

// Reads the list at path. Returns RC_DONE, RC_NOT_INSTALLED when there is
// no such file, RC_MANIFEST when it cannot be read or is malformed.
int ReadManifest(PCSZ path, Manifest* list);

// Writes the list to path through a temporary file beside it, so that a
// failed write leaves the earlier list. Returns the system's code.
APIRET WriteManifest(PCSZ path, const Manifest* list);

// Adds an entry; FALSE when the list is full or host does not fit.
BOOL AddManifestEntry(Manifest* list, BOOL isFolder, ULONG size, ULONG crc, PCSZ host);

// The entry for a host path, or NULL.
const ManifestEntry* FindManifestEntry(const Manifest* list, PCSZ host);
