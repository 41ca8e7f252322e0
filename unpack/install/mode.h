// Install mode of the unpack utility: restores the groups of files that a
// group code table lists, from installation diskettes in drive A: or from a
// directory of diskette images, prompting for missing diskettes on the
// character screen.
#pragma once

// argv[0] is the program, argv[1] the mode switch. Runs the command, leaves
// its status in the run state and returns it.
int InstallModeCommand(int argc, char** argv);
