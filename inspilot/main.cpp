// The installation utility: installs the translator into a folder of the
// user's (a dialog, or unattended with /x), or removes it again (/u).
#include "dialog.h"
#include "install.h"
#include "options.h"
#include "places.h"
#include "stop.h"
#include "texts.h"
#include "uninstall.h"
#include "resources/ids.h"
#include <stdio.h>

static int RunUnattended(void)
{
  int rc = FindPlaces(NULLHANDLE);
  if (rc == RC_DONE) rc = PrepareInstall(NULLHANDLE, Options.Target);
  BOOL finished = FALSE;
  // Stop requests are caught only from here on, because the preparation writes nothing that would
  // need undoing.
  if (rc == RC_DONE) CatchStopRequests(NULLHANDLE);
  while (rc == RC_DONE && !finished) {
    // The check comes before each file. After the last one the loop ends, so moving files into
    // place is not interrupted here. A failing CopyNextItem has already cleaned up, so only this
    // path calls AbandonInstall.
    if (StopRequested()) {
      AbandonInstall();
      Report(NULLHANDLE, IDS_CANCELLED);
      return RC_CANCELLED;
    }
    rc = CopyNextItem(NULLHANDLE, &finished);
  }
  if (rc == RC_DONE) rc = FinishInstall(NULLHANDLE);
  if (rc == RC_DONE) Report(NULLHANDLE, IDS_INSTALLED_LOG, Job.Target, Job.ItemCount, Job.LauncherHost);
  return rc;
}

int main(int argc, char** argv)
{
  int rc = ParseOptions(argc, argv);
  if (rc != RC_DONE) return rc;
  // Help wins over /u, and /u wins over /x when several are given.
  if (Options.Help) {
    static CHAR usage[4 * CCH_TEXT];
    LoadText(IDS_USAGE, usage, sizeof usage);
    fputs(usage, stdout);
    return RC_DONE;
  }
  if (Options.Uninstall) {
    rc = FindPlaces(NULLHANDLE);
    return rc == RC_DONE ? RunUninstall(Options.Target) : rc;
  }
  return Options.Unattended ? RunUnattended() : RunInteractive();
}
