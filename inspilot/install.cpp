// The install job. Every file goes first to a temporary name beside its
// place; only when all are written are they moved into place, so Cancel or
// a failure before that leaves the folders as they were, an earlier
// installation included.
#include "install.h"
#include "files.h"
#include "places.h"
#include "plan.h"
#include "texts.h"
#include "resources/ids.h"
#include <string.h>

// The steps are separate calls, so all their state lives here. PrepareInstall clears and fills it,
// CopyNextItem advances NextItem, and FinishInstall or AbandonInstall reads the IsStaged and
// IsCommitted flags to know which files are on disk under which name.
InstallJob Job;

#define LAUNCHER_NAME "convdesk"
#define DESKTOP_NAME "convdesk.desktop"
#define PROGRAM_NAME "convdesk"
#define UTILITY_NAME "inspilot"
#define ICON_NAME "convdesk.png"

// Each folder is kept once, compared by exact spelling. FALSE means the table is full; a folder
// already listed succeeds even then.
static BOOL AddFolder(PCSZ folder)
{
  for (int i = 0; i < Job.FolderCount; i++)
    if (strcmp(Job.Folders[i], folder) == 0) return TRUE;
  if (Job.FolderCount == MAX_FOLDERS) return FALSE;
  strcpy(Job.Folders[Job.FolderCount++], folder);
  return TRUE;
}

// Adds a file to the plan: its place folder\name, its source or text.
// Returns RC_DONE or a reported code.
static int AddItem(HWND owner, PCSZ folder, PCSZ name, PCSZ source, PCSZ text, BOOL executable)
{
  if (Job.ItemCount == MAX_ITEMS || !AddFolder(folder)) {
    Report(owner, IDS_TOO_MANY, name);
    return RC_PAYLOAD;
  }
  PlanItem* item = &Job.Items[Job.ItemCount];
  memset(item, 0, sizeof *item);
  // The staged name is the longer one, so it sets the limit. The suffix takes 14 bytes with its
  // terminator, so with a CCHMAXPATH of 260 a Final of 246 characters still fits and one of 247 is
  // refused.
  if (!JoinPath(item->Final, sizeof item->Final, folder, name) ||
      strlen(item->Final) + sizeof STAGED_SUFFIX > sizeof item->Staged) {
    Report(owner, IDS_TARGET_BAD_NAME, folder, (unsigned long)ERROR_FILENAME_EXCED_RANGE);
    return RC_TARGET;
  }
  strcpy(item->Staged, item->Final);
  strcat(item->Staged, STAGED_SUFFIX);
  APIRET rc = DosQueryHostPath(item->Final, item->Host, sizeof item->Host);
  if (rc) {
    Report(owner, IDS_TARGET_BAD_NAME, item->Final, (unsigned long)rc);
    return RC_TARGET;
  }
  // A file is checked now and its size taken for the progress total, so a missing installation
  // file shows up before anything is written. For a text only the pointer is kept, so the buffer
  // must outlive the job.
  if (source) {
    FILESTATUS3 info;
    if (strlen(source) >= sizeof item->Source ||
        DosQueryPathInfo(source, FIL_STANDARD, &info, sizeof info) != NO_ERROR || (info.attrFile & FILE_DIRECTORY)) {
      Report(owner, IDS_PAYLOAD_MISSING, LeafName(source));
      return RC_PAYLOAD;
    }
    strcpy(item->Source, source);
    item->SourceSize = info.cbFile;
  } else {
    item->Text = text;
    item->SourceSize = (ULONG)strlen(text);
  }
  item->Executable = executable;
  Job.TotalBytes += item->SourceSize;
  // The count rises only after every check has passed, so a refused item never becomes part of the
  // plan. Callers find the item just added at ItemCount - 1.
  Job.ItemCount++;
  return RC_DONE;
}

// Whether the place of an item may be written: free, or a file of the
// earlier installation. Returns RC_DONE or a reported RC_TARGET.
static int CheckPlace(HWND owner, const PlanItem* item)
{
  int kind = PathKind(item->Final);
  if (kind == PATH_MISSING) return RC_DONE;
  if (kind == PATH_FILE && FindManifestEntry(&Job.Old, item->Host)) return RC_DONE;
  Report(owner, IDS_TARGET_CONFLICT, item->Final);
  return RC_TARGET;
}

// Sets Job.Target, which the later planning steps build on. A target that does not exist yet is
// accepted, since MakeFolders creates it; one that names a file is refused.
static int ResolveTarget(HWND owner, PCSZ folder)
{
  PCSZ given = folder[0] ? folder : Places.DefaultTarget;
  APIRET rc = ResolveFolder(given, Job.Target, sizeof Job.Target);
  if (rc) {
    Report(owner, IDS_TARGET_BAD_NAME, given, (unsigned long)rc);
    return RC_TARGET;
  }
  if (PathKind(Job.Target) == PATH_FILE) {
    Report(owner, IDS_TARGET_IS_FILE, Job.Target);
    return RC_TARGET;
  }
  // The host form is tested as well as the platform path, because PlanFiles passes it on to
  // MakeLauncherText.
  CHAR host[CCH_HOST];
  rc = DosQueryHostPath(Job.Target, host, sizeof host);
  if (rc) {
    Report(owner, IDS_TARGET_BAD_NAME, Job.Target, (unsigned long)rc);
    return RC_TARGET;
  }
  if (!HostPathIsSafe(host)) {
    Report(owner, IDS_TARGET_UNSAFE, Job.Target);
    return RC_TARGET;
  }
  return RC_DONE;
}

// No earlier list is the normal first install and leaves Job.Old empty. A list that exists but
// cannot be read stops the install, since CheckPlace could not tell the installation's own files
// from the user's.
static int ReadOldManifest(HWND owner)
{
  if (!JoinPath(Job.ManifestPath, sizeof Job.ManifestPath, Job.Target, MANIFEST_NAME)) {
    Report(owner, IDS_TARGET_BAD_NAME, Job.Target, (unsigned long)ERROR_FILENAME_EXCED_RANGE);
    return RC_TARGET;
  }
  int rc = ReadManifest(Job.ManifestPath, &Job.Old);
  if (rc == RC_NOT_INSTALLED) {
    Job.Old.Count = 0;
    return RC_DONE;
  }
  if (rc != RC_DONE) Report(owner, IDS_MANIFEST_DAMAGED, Job.ManifestPath);
  return rc;
}

// The payload's files, then the launcher and the desktop entry.
static int PlanFiles(HWND owner)
{
  CHAR folder[CCHMAXPATH];
  CHAR source[CCHMAXPATH];
  CHAR programHost[CCH_HOST] = "";
  CHAR utilityHost[CCH_HOST] = "";
  CHAR iconHost[CCH_HOST] = "";
  for (int i = 0; i < Payload.Count; i++) {
    const PayloadEntry* entry = &Payload.Entries[i];
    if (!JoinPath(folder, sizeof folder, Job.Target, entry->Folder) ||
        !JoinPath(source, sizeof source, Places.OwnDir, entry->Stored)) {
      Report(owner, IDS_TARGET_BAD_NAME, Job.Target, (unsigned long)ERROR_FILENAME_EXCED_RANGE);
      return RC_TARGET;
    }
    int rc = AddItem(owner, folder, entry->Installed, source, NULL, entry->Executable);
    if (rc) return rc;
    // The launcher and desktop texts need the host paths of the program, the utility and the icon,
    // so these are picked out as their items are planned.
    PCSZ host = Job.Items[Job.ItemCount - 1].Host;
    if (strcmp(entry->Folder, "bin") == 0 && strcmp(entry->Installed, PROGRAM_NAME) == 0) strcpy(programHost, host);
    if (strcmp(entry->Folder, "bin") == 0 && strcmp(entry->Installed, UTILITY_NAME) == 0) strcpy(utilityHost, host);
    if (strcmp(entry->Installed, ICON_NAME) == 0) strcpy(iconHost, host);
  }
  // The program and the utility are required. A missing icon is not an error: iconHost then stays
  // empty and is passed on that way.
  if (!programHost[0] || !utilityHost[0]) {
    Report(owner, IDS_PAYLOAD_MISSING, programHost[0] ? UTILITY_NAME : PROGRAM_NAME);
    return RC_PAYLOAD;
  }
  CHAR targetHost[CCH_HOST];
  DosQueryHostPath(Job.Target, targetHost, sizeof targetHost);
  // The two texts are planned before they are made, because the desktop text needs the launcher's
  // host path, which AddItem works out. The items hold pointers into Job, so text filled in later
  // is what CopyNextItem writes.
  int rc = AddItem(owner, Places.LauncherDir, LAUNCHER_NAME, NULL, Job.LauncherText, TRUE);
  if (rc) return rc;
  strcpy(Job.LauncherHost, Job.Items[Job.ItemCount - 1].Host);
  rc = AddItem(owner, Places.ApplicationsDir, DESKTOP_NAME, NULL, Job.DesktopText, FALSE);
  if (rc) return rc;
  if (!HostPathIsSafe(Job.LauncherHost) || !HostPathIsSafe(Job.Items[Job.ItemCount - 1].Host)) {
    Report(owner, IDS_TARGET_UNSAFE, Places.Home);
    return RC_TARGET;
  }
  if (!MakeLauncherText(Job.LauncherText, sizeof Job.LauncherText, programHost, targetHost, utilityHost) ||
      !MakeDesktopText(Job.DesktopText, sizeof Job.DesktopText, Job.LauncherHost, iconHost)) {
    Report(owner, IDS_TARGET_BAD_NAME, Job.Target, (unsigned long)ERROR_FILENAME_EXCED_RANGE);
    return RC_TARGET;
  }
  // AddItem measured both texts while they were still empty. Their sizes are taken out of the
  // total and put back with the real lengths, so that DoneBytes ends equal to TotalBytes.
  Job.TotalBytes -= Job.Items[Job.ItemCount - 2].SourceSize + Job.Items[Job.ItemCount - 1].SourceSize;
  Job.Items[Job.ItemCount - 2].SourceSize = (ULONG)strlen(Job.LauncherText);
  Job.Items[Job.ItemCount - 1].SourceSize = (ULONG)strlen(Job.DesktopText);
  Job.TotalBytes += Job.Items[Job.ItemCount - 2].SourceSize + Job.Items[Job.ItemCount - 1].SourceSize;
  return RC_DONE;
}

// The order matters: the target gives the path of the old list, the plan needs the payload list
// and the target, and CheckPlace needs both the plan and the old list. The first failure skips all
// later steps.
int PrepareInstall(HWND owner, PCSZ folder)
{
  memset(&Job, 0, sizeof Job);
  int rc = ReadPayloadList(owner, Places.OwnDir);
  if (rc == RC_DONE) rc = ResolveTarget(owner, folder);
  if (rc == RC_DONE) rc = ReadOldManifest(owner);
  if (rc == RC_DONE) rc = PlanFiles(owner);
  // A planned folder may be missing or already a folder, but a file of that name would make
  // DosCreateDir fail halfway through the install.
  for (int i = 0; rc == RC_DONE && i < Job.FolderCount; i++) {
    if (PathKind(Job.Folders[i]) == PATH_FILE) {
      Report(owner, IDS_TARGET_CONFLICT, Job.Folders[i]);
      rc = RC_TARGET;
    }
  }
  for (int i = 0; rc == RC_DONE && i < Job.ItemCount; i++) rc = CheckPlace(owner, &Job.Items[i]);
  return rc;
}

// Creates folder and its missing parents, each recorded in Job.Created.
static APIRET MakeFolder(PCSZ folder)
{
  if (PathKind(folder) == PATH_FOLDER) return NO_ERROR;
  CHAR parent[CCHMAXPATH];
  strcpy(parent, folder);
  PSZ slash = strrchr(parent, '\\');
  // The recursion stops below the drive root. For "C:\app\bin" the last backslash is at index 6,
  // so "C:\app" is made first; there it is at index 2, so "C:" is not tried.
  if (slash && slash - parent > 2) {
    *slash = 0;
    APIRET rc = MakeFolder(parent);
    if (rc) return rc;
  }
  // The table is checked before the folder is created, so that no folder is made that
  // AbandonInstall could not remove.
  if (Job.CreatedCount == (int)(sizeof Job.Created / sizeof Job.Created[0])) return ERROR_FILENAME_EXCED_RANGE;
  APIRET rc = DosCreateDir(folder, NULL);
  if (rc) return rc;
  strcpy(Job.Created[Job.CreatedCount++], folder);
  return NO_ERROR;
}

static int MakeFolders(HWND owner)
{
  for (int i = 0; i < Job.FolderCount; i++) {
    APIRET rc = MakeFolder(Job.Folders[i]);
    if (rc) {
      Report(owner, IDS_CREATE_DIR_FAILED, Job.Folders[i], (unsigned long)rc);
      return RC_WRITE;
    }
  }
  // Set only when every folder exists, so later calls of CopyNextItem skip this step.
  Job.FoldersMade = TRUE;
  return RC_DONE;
}

PCSZ NextItemName(void)
{
  return Job.NextItem < Job.ItemCount ? LeafName(Job.Items[Job.NextItem].Final) : "";
}

int CopyNextItem(HWND owner, BOOL* finished)
{
  *finished = FALSE;
  if (!Job.FoldersMade && MakeFolders(owner) != RC_DONE) {
    AbandonInstall();
    return RC_WRITE;
  }
  if (Job.NextItem < Job.ItemCount) {
    PlanItem* item = &Job.Items[Job.NextItem];
    // Marked before the write starts, so AbandonInstall also deletes the temporary file of a write
    // that fails.
    item->IsStaged = TRUE;
    APIRET rc = item->Text ? WriteTextFile(item->Staged, item->Text, &item->Size, &item->Crc)
                           : CopyFileWithCrc(item->Source, item->Staged, &item->Size, &item->Crc);
    if (rc) {
      if (rc == ERROR_DISK_FULL || rc == ERROR_HANDLE_DISK_FULL)
        Report(owner, IDS_DISK_FULL, item->Final);
      else
        Report(owner, IDS_WRITE_FAILED, item->Final, (unsigned long)rc);
      AbandonInstall();
      return RC_WRITE;
    }
    // Progress counts the planned size, not the size written, because TotalBytes was summed from
    // the same values.
    Job.DoneBytes += item->SourceSize;
    Job.NextItem++;
  }
  *finished = Job.NextItem == Job.ItemCount;
  return RC_DONE;
}

// Committed items are skipped, as their temporary name is gone. Clearing the flags and the count
// makes a second call do nothing.
void AbandonInstall(void)
{
  for (int i = 0; i < Job.ItemCount; i++) {
    PlanItem* item = &Job.Items[i];
    if (item->IsStaged && !item->IsCommitted) DosDelete(item->Staged);
    item->IsStaged = FALSE;
  }
  // Created lists parents first, so going backwards empties each folder of its subfolders before
  // its own turn. DosDeleteDir refuses a folder that still holds something, so foreign files are
  // kept.
  for (int i = Job.CreatedCount - 1; i >= 0; i--) DosDeleteDir(Job.Created[i]);
  Job.CreatedCount = 0;
}

static BOOL IsPlanned(PCSZ host)
{
  for (int i = 0; i < Job.ItemCount; i++)
    if (strcmp(Job.Items[i].Host, host) == 0) return TRUE;
  return FALSE;
}

// Folders of the earlier installation that are empty now (this one puts
// nothing there), deepest first: a folder in use holds files and stays.
static void RemoveEmptiedFolders(void)
{
  // Each round takes the untried folder with the longest host path. A subfolder's path is longer
  // than its parent's, so "/a/b" goes before "/a", which may be empty by then.
  BOOL tried[MAX_MANIFEST] = {FALSE};
  for (;;) {
    int deepest = -1;
    for (int i = 0; i < Job.Old.Count; i++)
      if (Job.Old.Entries[i].IsFolder && !tried[i] &&
          (deepest < 0 || strlen(Job.Old.Entries[i].Host) > strlen(Job.Old.Entries[deepest].Host)))
        deepest = i;
    if (deepest < 0) return;
    tried[deepest] = TRUE;
    CHAR path[CCHMAXPATH];
    if (DosQueryPathFromHost(Job.Old.Entries[deepest].Host, path, sizeof path) == NO_ERROR) DosDeleteDir(path);
  }
}

// Files of the earlier installation that this one does not have: removed
// when unchanged since that install, else left to the user.
static void RemoveDroppedFiles(void)
{
  for (int i = 0; i < Job.Old.Count; i++) {
    const ManifestEntry* entry = &Job.Old.Entries[i];
    if (entry->IsFolder || IsPlanned(entry->Host)) continue;
    CHAR path[CCHMAXPATH];
    ULONG size, crc;
    if (DosQueryPathFromHost(entry->Host, path, sizeof path) != NO_ERROR) continue;
    // Size and CRC must both match the old list; a file the user has edited fails the test and
    // stays.
    if (FileSizeAndCrc(path, &size, &crc) == NO_ERROR && size == entry->Size && crc == entry->Crc) DosDelete(path);
  }
  RemoveEmptiedFolders();
}

// The new list: the folders of both installations that still exist, the
// files in place; after a failed commit also the earlier files not
// replaced, so that a later uninstall still finds them.
static BOOL BuildNewManifest(BOOL complete)
{
  Manifest* list = &Job.New;
  list->Count = 0;
  CHAR host[CCH_HOST];
  // Old folders are carried over because this run did not create them and a later uninstall would
  // otherwise not know them. Those that are gone by now are left out.
  for (int i = 0; i < Job.Old.Count; i++) {
    const ManifestEntry* entry = &Job.Old.Entries[i];
    CHAR path[CCHMAXPATH];
    if (!entry->IsFolder || DosQueryPathFromHost(entry->Host, path, sizeof path) != NO_ERROR ||
        PathKind(path) != PATH_FOLDER)
      continue;
    if (!AddManifestEntry(list, TRUE, 0, 0, entry->Host)) return FALSE;
  }
  for (int i = 0; i < Job.CreatedCount; i++) {
    if (DosQueryHostPath(Job.Created[i], host, sizeof host) != NO_ERROR) continue;
    // A folder can be in both sources when the old list names it but it had been deleted and this
    // run made it again; the lookup keeps it from being listed twice.
    if (!FindManifestEntry(list, host) && !AddManifestEntry(list, TRUE, 0, 0, host)) return FALSE;
  }
  for (int i = 0; i < Job.ItemCount; i++) {
    const PlanItem* item = &Job.Items[i];
    if (item->IsCommitted) {
      if (!AddManifestEntry(list, FALSE, item->Size, item->Crc, item->Host)) return FALSE;
    } else if (!complete) {
      // A planned file that was not moved into place keeps its old size and CRC, which describe
      // the earlier version and not the new one.
      const ManifestEntry* old = FindManifestEntry(&Job.Old, item->Host);
      if (old && !AddManifestEntry(list, FALSE, old->Size, old->Crc, old->Host)) return FALSE;
    }
  }
  // After a failed commit RemoveDroppedFiles has not run, so files this version no longer has are
  // still to be listed.
  for (int i = 0; !complete && i < Job.Old.Count; i++) {
    const ManifestEntry* old = &Job.Old.Entries[i];
    if (!old->IsFolder && !IsPlanned(old->Host) && !AddManifestEntry(list, FALSE, old->Size, old->Crc, old->Host))
      return FALSE;
  }
  return TRUE;
}

// Moves one written file into place.
static APIRET CommitItem(PlanItem* item)
{
  APIRET rc = NO_ERROR;
  // The earlier file is deleted first to free the name for DosMove.
  if (PathKind(item->Final) == PATH_FILE) rc = DosDelete(item->Final);
  if (rc == NO_ERROR) rc = DosMove(item->Staged, item->Final);
  if (rc == NO_ERROR) {
    // Set before DosSetExecutable, so that if only this last step fails, the file still counts as
    // in place and enters the new list with its new size and CRC.
    item->IsCommitted = TRUE;
    if (item->Executable) rc = DosSetExecutable(item->Final);
  }
  return rc;
}

// Commits stop at the first failure, and items already moved stay in place. The list is written in
// either case, so that it matches what is on disk.
int FinishInstall(HWND owner)
{
  int result = RC_DONE;
  for (int i = 0; i < Job.ItemCount && result == RC_DONE; i++) {
    APIRET rc = CommitItem(&Job.Items[i]);
    if (rc) {
      Report(owner, IDS_COMMIT_FAILED, Job.Items[i].Final, (unsigned long)rc);
      result = RC_WRITE;
    }
  }
  if (result == RC_DONE) {
    // This runs before BuildNewManifest, which looks at the disk and so leaves out the folders
    // removed here.
    RemoveDroppedFiles();
  } else {
    for (int i = 0; i < Job.ItemCount; i++)
      if (Job.Items[i].IsStaged && !Job.Items[i].IsCommitted) DosDelete(Job.Items[i].Staged);
  }
  APIRET rc = BuildNewManifest(result == RC_DONE) ? WriteManifest(Job.ManifestPath, &Job.New) : ERROR_BUFFER_OVERFLOW;
  // A failure of the list is reported only when the commits went well; otherwise the user has
  // already had a message and the code is set.
  if (rc && result == RC_DONE) {
    Report(owner, IDS_COMMIT_FAILED, Job.ManifestPath, (unsigned long)rc);
    result = RC_WRITE;
  }
  return result;
}
