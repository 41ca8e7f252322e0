// File operations of the utility on platform paths: whole-file reads,
// copies and text files that also yield size and CRC-32, and queries.
#pragma once
#include "inspilot.h"

#define PATH_MISSING 0
#define PATH_FILE 1
#define PATH_FOLDER 2

// PATH_MISSING, PATH_FILE or PATH_FOLDER.
int PathKind(PCSZ path);

// Reads the whole file into buf. ERROR_BUFFER_OVERFLOW when it holds more
// than cbBuf bytes; otherwise the system's code.
APIRET ReadWholeFile(PCSZ path, PVOID buf, ULONG cbBuf, PULONG length);

// Size and CRC-32 of a file.
APIRET FileSizeAndCrc(PCSZ path, PULONG size, PULONG crc);

// Copies source to target (created or replaced) and returns the size and
// CRC-32 of what was written. A short write is ERROR_DISK_FULL. On failure
// the partly written target is deleted.
APIRET CopyFileWithCrc(PCSZ source, PCSZ target, PULONG size, PULONG crc);

// Writes text to path (created or replaced), the same way.
APIRET WriteTextFile(PCSZ path, PCSZ text, PULONG size, PULONG crc);
