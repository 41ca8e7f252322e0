// The steps of the install sequence, each in the file of its job.
#pragma once
#include "install.h"

#define PREFIX_SIZE 10
#define PATH_SIZE 264
#define UNPACK_ARGS_SIZE 768

// drives.cpp
ULONG FindTargetDrive(ULONG threshold, PSZ drive);
ULONG IsLocalFixedDisk(CHAR letter);
ULONG QueryFreeBytes(ULONG driveNumber, PULONG freeBytes);

// tempdir.cpp: the temporary directory, held by a lock file for the run.
ULONG PrepareTempDir(PCSZ dir, PCSZ prefix, HFILE* lock);
void RemoveTempDir(PCSZ dir, PCSZ prefix, HFILE lock);
ULONG SetPathAttributes(PCSZ path, ULONG attributes);
ULONG WriteResourceFile(ULONG resourceId, PCSZ path);
ULONG MapWriteError(ULONG rc);

// children.cpp
ULONG RunUnpackUtility(PCSZ program, PCSZ packedFile, PCSZ targetDir);
// The argument string of the installation utility (allocated; the caller
// frees it), or NULL when there is no memory.
PSZ BuildUtilityArguments(PCSZ sourceDir, int argc, char** argv, BOOL unattended);
// Appends arg to out as one word for the child: in double quotes, with the
// backslashes before a quote and the quotes doubled or escaped so that the
// child's split gives back arg exactly. Returns the length it adds (out may
// be NULL to measure).
ULONG QuoteArgument(PSZ out, PCSZ arg);
ULONG RunInstallUtility(PCSZ program, PCSZ arguments, PCSZ queueName);
