/*
 * Undoes an installation from its manifest, reporting to standard error throughout. RunUninstall
 * settles the target folder, reads the manifest into Installed, and then removes files, the
 * manifest and folders in that order. RemoveFiles and RemoveFolders both work from Installed, so
 * it must be read successfully first.
 */
#include "uninstall.h"
#include "files.h"
#include "manifest.h"
#include "places.h"
#include "texts.h"
#include "resources/ids.h"
#include <string.h>

static Manifest Installed;

// The installation the utility runs from: OwnDir is its bin folder.
static BOOL OwnInstallation(PSZ target, ULONG cbTarget)
{
  CHAR parent[CCHMAXPATH];
  CHAR list[CCHMAXPATH];
  strcpy(parent, Places.OwnDir);
  PSZ slash = strrchr(parent, '\\');
  // The comparison is case-sensitive. An empty OwnDir has no backslash and fails here too, which
  // sends the caller to the default target.
  if (!slash || slash - parent < 2 || strcmp(slash + 1, "bin") != 0) return FALSE;
  // "C:\bin" becomes "C:\", while "C:\APP\bin" becomes "C:\APP".
  slash[slash - parent == 2 ? 1 : 0] = 0;
  if (!JoinPath(list, sizeof list, parent, MANIFEST_NAME) || PathKind(list) != PATH_FILE) return FALSE;
  if (strlen(parent) >= cbTarget) return FALSE;
  strcpy(target, parent);
  return TRUE;
}

static int RemoveFiles(void)
{
  int result = RC_DONE;
  for (int i = 0; i < Installed.Count; i++) {
    const ManifestEntry* entry = &Installed.Entries[i];
    CHAR path[CCHMAXPATH];
    if (entry->IsFolder) continue;
    APIRET rc = DosQueryPathFromHost(entry->Host, path, sizeof path);
    if (rc) {
      Report(NULLHANDLE, IDS_REMOVE_FAILED, entry->Host, (unsigned long)rc);
      result = RC_WRITE;
      continue;
    }
    // A file that is already gone counts as removed, without a report.
    if (PathKind(path) != PATH_FILE) continue;
    ULONG size, crc;
    // A file that cannot be read is kept like a changed one. Neither case alters the result, so
    // the run can still end with RC_DONE.
    if (FileSizeAndCrc(path, &size, &crc) != NO_ERROR || size != entry->Size || crc != entry->Crc) {
      Report(NULLHANDLE, IDS_KEPT_CHANGED, path);
      continue;
    }
    rc = DosDelete(path);
    if (rc) {
      Report(NULLHANDLE, IDS_REMOVE_FAILED, path, (unsigned long)rc);
      result = RC_WRITE;
    }
  }
  return result;
}

// Whether a folder kept earlier lies inside host (then host is reported
// through it already).
static BOOL HoldsKeptFolder(const BOOL* kept, PCSZ host)
{
  size_t n = strlen(host);
  // The '/' test after the prefix keeps "/a/bin2" from counting as inside "/a/bin".
  for (int i = 0; i < Installed.Count; i++)
    if (kept[i] && strncmp(Installed.Entries[i].Host, host, n) == 0 && Installed.Entries[i].Host[n] == '/')
      return TRUE;
  return FALSE;
}

// Deepest folders first: a longer host path is never a parent of a shorter.
// A folder that still holds something is kept and reported once, at the
// deepest level.
static void RemoveFolders(void)
{
  // Both arrays run parallel to Installed.Entries. Marking an entry done before trying it is what
  // ends the loop, even when its removal fails.
  BOOL done[MAX_MANIFEST] = {FALSE};
  BOOL kept[MAX_MANIFEST] = {FALSE};
  for (;;) {
    int deepest = -1;
    for (int i = 0; i < Installed.Count; i++)
      if (Installed.Entries[i].IsFolder && !done[i] &&
          (deepest < 0 || strlen(Installed.Entries[i].Host) > strlen(Installed.Entries[deepest].Host)))
        deepest = i;
    if (deepest < 0) return;
    done[deepest] = TRUE;
    CHAR path[CCHMAXPATH];
    if (DosQueryPathFromHost(Installed.Entries[deepest].Host, path, sizeof path) != NO_ERROR) continue;
    if (PathKind(path) != PATH_FOLDER || DosDeleteDir(path) == NO_ERROR) continue;
    if (!HoldsKeptFolder(kept, Installed.Entries[deepest].Host)) Report(NULLHANDLE, IDS_KEPT_FOLDER, path);
    // Set even when nothing was reported, so the silence passes upward: if "/a/b/c" is kept and
    // reported, "/a/b" and then "/a" are kept without a message of their own.
    kept[deepest] = TRUE;
  }
}

int RunUninstall(PCSZ folder)
{
  CHAR target[CCHMAXPATH];
  CHAR list[CCHMAXPATH];
  // A folder given by the user wins; the utility's own installation is tried only when none was
  // given.
  if (folder[0] || !OwnInstallation(target, sizeof target)) {
    PCSZ given = folder[0] ? folder : Places.DefaultTarget;
    APIRET rc = ResolveFolder(given, target, sizeof target);
    if (rc) {
      Report(NULLHANDLE, IDS_TARGET_BAD_NAME, given, (unsigned long)rc);
      return RC_TARGET;
    }
  }
  if (!JoinPath(list, sizeof list, target, MANIFEST_NAME)) {
    Report(NULLHANDLE, IDS_TARGET_BAD_NAME, target, (unsigned long)ERROR_FILENAME_EXCED_RANGE);
    return RC_TARGET;
  }
  int rc = ReadManifest(list, &Installed);
  if (rc == RC_NOT_INSTALLED) Report(NULLHANDLE, IDS_NOT_INSTALLED, target);
  if (rc == RC_MANIFEST) Report(NULLHANDLE, IDS_MANIFEST_DAMAGED, list);
  if (rc != RC_DONE) return rc;
  int result = RemoveFiles();
  // The manifest lies in the target folder, so it must go before RemoveFolders or that folder
  // could never be empty.
  APIRET deleted = DosDelete(list);
  if (deleted) {
    Report(NULLHANDLE, IDS_REMOVE_FAILED, list, (unsigned long)deleted);
    result = RC_WRITE;
  }
  RemoveFolders();
  if (result == RC_DONE) Report(NULLHANDLE, IDS_REMOVED, target);
  return result;
}
