// One command of the utility, from the program's arguments or from a line
// of standard input.
#pragma once
#include <os2.h>

// Runs the command argv[0..argc-1] (argv[0] the program name) and leaves
// its status in Run.status.
void RunCommand(int argc, char** argv);

// "--help", "-h" or "/?".
int IsHelpOption(PCSZ arg);
// Writes the usage to standard output.
void ShowUsage();
