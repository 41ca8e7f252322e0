// Restoring one file of an install-mode group once its image is open.
#pragma once
#include <os2.h>

// Restores the image open as file (from source_path) into target_dir (a
// directory ending in "\"): a packed file's first entry is decompressed, any
// other file copied. Closes file. The outcome is left in the run status.
void RestoreInstallFile(HFILE file, PCSZ source_path, PCSZ target_dir);
// The two count messages, each count right-aligned in eight characters.
void ShowInstallCounts();
