// The packer's group-table mode: writes a group code table, and optionally
// the diskette images of its files, from a description file.
//
//   pack --group-table DESCRIPTION TABLE [IMAGES] [--flat]
#pragma once

// argv[0] is "--group-table". Returns 0, or 1 after a message on stderr
// (2 for a wrong command line).
int GroupTableCommand(int argc, char** argv);
