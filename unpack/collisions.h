// Names restored in one command that differ only in case. The target
// drive finds names without regard to case, so the later file replaces the
// earlier one (and keeps its spelling); on a host that tells case apart
// that is a surprise worth one warning per name.
#pragma once
#include <os2.h>

// Forgets the names of the previous command.
void ForgetTargets();
// Notes a target just created; warns (message 1228, status unchanged) the
// first time it differs only in case from a name restored before it.
void NoteTarget(PCSZ target);
