// Ctrl+C during a command: "^C" on standard output and status 3, which the
// command checks between files and entries.
#pragma once

void InstallCtrlCHandler();
void RestoreCtrlCHandler();
