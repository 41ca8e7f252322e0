// The bootstrap's process-wide records (see install.h).
#include "install.h"

INSTALLOPTIONS InstallOptions;
HAB InstallAnchor;
HWND ProgressWindow;
LONG done;
std::atomic<ULONG> result;
std::atomic<int> Interrupted;
CHAR ProgramFullPath[288];
CHAR SourceDir[264];
ULONG StartError;
int ArgCount;
char** ArgVector;
