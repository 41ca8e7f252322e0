// The installer variables: named text values in the shared pool
// \SHAREMEM\VARSINS, with the process environment as fallback, and the
// state file to which an unattended run appends its message.
#pragma once
#define INCL_DOS
#include <os2.h>

#define POOL_NAME "\\SHAREMEM\\VARSINS"
// The block of entries never exceeds this size, both final NULs included.
#define POOL_SIZE 1000000UL
// Behind the block the pool holds the word that serialises changes made by
// our programs (the process id of the one changing it, or 0).
#define POOL_LOCK_OFFSET POOL_SIZE
#define POOL_ALLOC_SIZE (POOL_SIZE + 8)
#define DEFAULT_STATE_FILE "QZXINSTS.OUT"

// Copies the value of the variable into buffer. On entry *size is the
// buffer's size; on return the length copied including its NUL (a value too
// long is cut to size - 1 bytes and terminated, *size unchanged). Returns 1
// when the variable exists in the pool or, failing that, in the
// environment; 0 (buffer empty, *size 0) when it does not or name is NULL.
ULONG GetSharedVar(PCSZ name, PSZ buffer, PULONG size);

// Sets the variable in the pool (value NULL removes it). Returns 1 on
// success, also when there was nothing to remove; 0 when name is NULL, the
// pool can be neither opened nor created, or the new entry does not fit.
// A process that created the pool keeps its access to it.
ULONG SetSharedVar(PCSZ name, PCSZ value);

// Appends a record (text, CR LF, CR LF) to the state file, the default one
// when stateFile is empty. Never changes text. Returns 0, or the system's
// return code of the step that failed (the caller has no use for it).
ULONG AppendStateLine(PCSZ stateFile, PCSZ text);

// The scan of a block, bounded by the block's size: the offset of the
// block's final NUL (the position of the end marker behind the last entry),
// or -1 when the block is not well formed within size bytes.
LONG PoolBlockEnd(const CHAR* block, ULONG size);
