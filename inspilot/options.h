// The command line: the bootstrap passes "/4=" and its medium folder, then
// its own arguments, each in quotes.
#pragma once
#include "inspilot.h"

// Fills Options from the arguments. Returns RC_DONE, or RC_USAGE after
// reporting the first word it does not know or a folder name too long.
int ParseOptions(int argc, char** argv);
