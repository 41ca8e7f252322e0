/*
 * Works out the folders in Places, in an order FindPlaces sets. The utility's own folder comes
 * first and may stay empty without an error; Home must succeed, since the launcher folder and the
 * fallbacks are joined to it. Host paths from the environment pass through ResolveFolder before
 * JoinPath adds the tail.
 */
#include "places.h"
#include "texts.h"
#include "resources/ids.h"
#include <string.h>

InstallPlaces Places;

BOOL JoinPath(PSZ out, ULONG cbOut, PCSZ dir, PCSZ name)
{
  size_t dirLength = strlen(dir);
  BOOL slash = dirLength > 0 && dir[dirLength - 1] != '\\';
  if (dirLength + (slash ? 1 : 0) + strlen(name) + 1 > cbOut) {
    if (cbOut) out[0] = 0;
    return FALSE;
  }
  // The move tolerates overlap, so out may be the same buffer as dir.
  memmove(out, dir, dirLength);
  if (slash) out[dirLength++] = '\\';
  strcpy(out + dirLength, name);
  return TRUE;
}

PCSZ LeafName(PCSZ path)
{
  PCSZ slash = strrchr(path, '\\');
  return slash ? slash + 1 : path;
}

static void DropTrailingSlash(PSZ path)
{
  size_t n = strlen(path);
  // Three characters or fewer is a drive root such as "C:\", which needs its backslash.
  if (n > 3 && path[n - 1] == '\\') path[n - 1] = 0;
}

APIRET ResolveFolder(PCSZ text, PSZ out, ULONG cbOut)
{
  if (!text[0]) return ERROR_PATH_NOT_FOUND;
  APIRET rc;
  if (text[0] == '/')
    rc = DosQueryPathFromHost(text, out, cbOut);
  else
    rc = DosQueryPathInfo(text, FIL_QUERYFULLNAME, out, cbOut);
  if (rc == NO_ERROR) DropTrailingSlash(out);
  return rc;
}

// The platform path of a host folder named by an environment variable,
// followed by tail; FALSE when the variable is unset, not absolute, or the
// folder lies on no drive.
static BOOL FolderFromEnvironment(PCSZ variable, PCSZ tail, PSZ out, ULONG cbOut)
{
  PCSZ value = NULL;
  if (DosScanEnv(variable, &value) != NO_ERROR || !value || value[0] != '/') return FALSE;
  CHAR folder[CCHMAXPATH];
  if (ResolveFolder(value, folder, sizeof folder) != NO_ERROR) return FALSE;
  return JoinPath(out, cbOut, folder, tail);
}

static void FindOwnDir(void)
{
  Places.OwnDir[0] = 0;
  if (DosQueryModuleName(NULLHANDLE, sizeof Places.OwnDir, Places.OwnDir) != NO_ERROR) return;
  PSZ slash = strrchr(Places.OwnDir, '\\');
  if (!slash) {
    Places.OwnDir[0] = 0;
  } else {
    // For "C:\A.EXE" the backslash is at index 2, so the cut falls after it and leaves "C:\"; for
    // "C:\T\A.EXE" it falls on the backslash and leaves "C:\T".
    slash[slash - Places.OwnDir == 2 ? 1 : 0] = 0;
  }
}

int FindPlaces(HWND owner)
{
  memset(&Places, 0, sizeof Places);
  FindOwnDir();
  if (!FolderFromEnvironment("HOME", "", Places.Home, sizeof Places.Home)) {
    Report(owner, IDS_NO_HOME);
    return RC_TARGET;
  }
  // Joining the empty tail left a backslash at the end of Home.
  DropTrailingSlash(Places.Home);
  // If either join fails, both folders are rebuilt under Home, so they never come from different
  // bases.
  if (!FolderFromEnvironment("XDG_DATA_HOME", "os2desk", Places.DefaultTarget, sizeof Places.DefaultTarget) ||
      !FolderFromEnvironment("XDG_DATA_HOME", "applications", Places.ApplicationsDir,
                             sizeof Places.ApplicationsDir)) {
    if (!JoinPath(Places.DefaultTarget, sizeof Places.DefaultTarget, Places.Home, ".local\\share\\os2desk") ||
        !JoinPath(Places.ApplicationsDir, sizeof Places.ApplicationsDir, Places.Home,
                  ".local\\share\\applications")) {
      Report(owner, IDS_NO_HOME);
      return RC_TARGET;
    }
  }
  if (!JoinPath(Places.LauncherDir, sizeof Places.LauncherDir, Places.Home, ".local\\bin")) {
    Report(owner, IDS_NO_HOME);
    return RC_TARGET;
  }
  return RC_DONE;
}
