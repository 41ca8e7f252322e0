// The install-mode command: arguments, the group code table, the chain of
// groups from the named one on, and what is shown around it.
#include "mode.h"

#include <os2.h>
#include <string.h>

#include "restore.h"
#include "run.h"
#include "messages.h"

// Runs one install command from its arguments to its exit status. The state in Install is cleared,
// filled from the arguments and the table, and then shared by the group and file steps. The table
// must stay loaded until the chain of groups has ended, since entries are read in place.
InstallRun Install;

static void RunGroupChain() {
  ULONG code = Install.group;
  // The position is kept across the chain, so each search goes forward only and a group that links
  // back to itself ends as not found instead of looping.
  ULONG pos = GROUP_TITLE_FIELD;
  for (;;) {
    ULONG entry = FindGroupEntry(code, &pos);
    if (entry == 0) {
      ShowMessage(MSG_GROUP_NOT_FOUND, STATUS_FATAL, NULL);
      break;
    }
    const BYTE* e = Install.table + entry;
    ULONG next = Install.single ? 0 : e[1];
    if (e[4] != 0) ProcessGroupFiles(entry);
    // ProcessGroupFiles resets the status before each file, so the worst one is brought back here.
    if (Install.highest > Run.status && Run.status != STATUS_INTERRUPTED) Run.status = Install.highest;
    if (next == 0 || Run.status == STATUS_INTERRUPTED || Run.status == STATUS_FATAL) break;
    code = next;
  }
}

int InstallModeCommand(int argc, char** argv) {
  memset(&Install, 0, sizeof Install);
  if (ParseInstallArgs(argc, argv) != 0) return Run.status;
  if (ReadGroupTable() != 0) {
    FreeGroupTable();
    return Run.status;
  }
  if (!Install.silent) {
    HideCursor();
    Install.prompt_attr = PromptColour();
    Install.notice_pending = 1;
  }
  Install.disk_form = Install.have_source;
  if (Install.verify) DosSetVerify(TRUE);

  RunGroupChain();

  FreeGroupTable();
  if (Install.verify) DosSetVerify(FALSE);
  if (Run.status != STATUS_INTERRUPTED) ShowInstallCounts();
  RestoreCursor();
  return Run.status;
}
