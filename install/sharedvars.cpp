// The pool of installer variables and the state file. Every scan of the
// pool is bounded by its size, so a damaged block reads as "no variables"
// and is never changed; changes by our programs are serialised between
// processes by the lock word behind the block.
#include "sharedvars.h"
#include <string.h>

// Keeps NAME=value strings, each ended by a NUL, in named shared memory, with one more NUL closing
// the block. Reading and writing both upper-case the name, take the lock and let PoolBlockEnd
// check the block before FindEntry walks it. A read that finds nothing there turns to the
// environment, while a write removes the old entry and puts the new one in front. AppendStateLine
// does not use the pool; it adds a record to a text file.
#define MAX_NAME 256

// Changes only a to z and keeps the length, so a caller that has checked the name against MAX_NAME
// knows that it fits.
static void UpperCopy(PSZ out, PCSZ name)
{
  for (; *name; name++, out++) *out = (*name >= 'a' && *name <= 'z') ? (CHAR)(*name - 32) : *name;
  *out = 0;
}

// Jumps from NUL to NUL until an entry would start with one. The entries A=1 and B=2 take offsets
// 0 to 3 and 4 to 7, so the result is 8; an empty block gives 0.
LONG PoolBlockEnd(const CHAR* block, ULONG size)
{
  ULONG pos = 0;
  while (pos < size) {
    if (block[pos] == 0) return (LONG)pos;
    const CHAR* nul = (const CHAR*)memchr(block + pos, 0, size - pos);
    if (!nul) return -1;
    pos = (ULONG)(nul - block) + 1;
  }
  return -1;
}

// The entry that belongs to name (upper case), or -1; *entryLength is the
// entry's length without its NUL.
static LONG FindEntry(const CHAR* block, LONG end, PCSZ name, ULONG* entryLength)
{
  // The strlen calls below rely on PoolBlockEnd having found a NUL behind each entry before end.
  size_t nameLength = strlen(name);
  LONG pos = 0;
  while (pos < end) {
    size_t length = strlen(block + pos);
    // The '=' must follow the name directly, so a search for A does not stop at AB=1. The length
    // test keeps that look inside the entry.
    if (length > nameLength && memcmp(block + pos, name, nameLength) == 0 && block[pos + nameLength] == '=') {
      *entryLength = (ULONG)length;
      return pos;
    }
    pos += (LONG)length + 1;
  }
  return -1;
}

// Never returns 0, because 0 in the lock word means that the pool is free.
static ULONG CurrentPid()
{
  PTIB tib = NULL;
  PPIB pib = NULL;
  if (DosGetInfoBlocks(&tib, &pib) != NO_ERROR || !pib) return 1;
  return pib->pib_ulpid ? pib->pib_ulpid : 1;
}

// A change takes at most microseconds: a lock held for two seconds belongs
// to a process that ended in the middle of one, and is taken over.
static void LockPool(CHAR* pool)
{
  ULONG* word = (ULONG*)(pool + POOL_LOCK_OFFSET);
  ULONG me = CurrentPid();
  for (int i = 0; i < 2000; i++) {
    // Set again in each round, since a failed exchange stores the current holder's id in it.
    ULONG expected = 0;
    if (__atomic_compare_exchange_n(word, &expected, me, false, __ATOMIC_ACQUIRE, __ATOMIC_RELAXED)) return;
    DosSleep(1);
  }
  __atomic_store_n(word, me, __ATOMIC_SEQ_CST);
}

// The release order pairs with the acquire in LockPool: the next holder sees the block's changes
// complete.
static void UnlockPool(CHAR* pool)
{
  __atomic_store_n((ULONG*)(pool + POOL_LOCK_OFFSET), 0UL, __ATOMIC_RELEASE);
}

// Returns 1 also for a cut value. ABCDE in a buffer of 4 becomes ABC and *size stays 4; in a
// buffer of 10 it is copied whole and *size becomes 6.
static ULONG CopyValue(PCSZ value, PSZ buffer, PULONG size)
{
  ULONG length = (ULONG)strlen(value);
  if (length + 1 <= *size) {
    memcpy(buffer, value, length + 1);
    *size = length + 1;
  } else if (*size > 0) {
    memcpy(buffer, value, *size - 1);
    buffer[*size - 1] = 0;
  }
  return 1;
}

ULONG GetSharedVar(PCSZ name, PSZ buffer, PULONG size)
{
  if (!name || !size) return 0;
  ULONG capacity = *size;
  if (strlen(name) >= MAX_NAME) {
    if (buffer && capacity) buffer[0] = 0;
    *size = 0;
    return 0;
  }
  CHAR upper[MAX_NAME];
  UpperCopy(upper, name);
  PVOID pool = NULL;
  ULONG found = 0;
  // A read does not create the pool, but it needs write access for the lock word.
  if (DosGetNamedSharedMem(&pool, POOL_NAME, PAG_READ | PAG_WRITE) == NO_ERROR) {
    CHAR* block = (CHAR*)pool;
    LockPool(block);
    LONG end = PoolBlockEnd(block, POOL_SIZE);
    ULONG entryLength = 0;
    // An empty block (0) and a damaged one (-1) both count as not found, which leads to the
    // environment below.
    LONG entry = end > 0 ? FindEntry(block, end, upper, &entryLength) : -1;
    // Copied while the lock is held, as a writer using it could otherwise move the entry during
    // the copy.
    if (entry >= 0) found = CopyValue(block + entry + strlen(upper) + 1, buffer, size);
    UnlockPool(block);
    DosFreeMem(pool);
  }
  if (!found) {
    PCSZ value = NULL;
    if (DosScanEnv(upper, &value) == NO_ERROR && value) found = CopyValue(value, buffer, size);
  }
  if (!found) {
    if (buffer && capacity) buffer[0] = 0;
    *size = 0;
  }
  return found;
}

// Opens the pool, creating an empty one when there is none. A creator that
// loses the race to another (183) opens the other's pool instead.
static BOOL OpenOrCreatePool(PVOID* pool, BOOL* created)
{
  *created = FALSE;
  // Another process can free the pool between the failed creation and the next open, so both are
  // tried again, at most five times.
  for (int attempt = 0; attempt < 5; attempt++) {
    if (DosGetNamedSharedMem(pool, POOL_NAME, PAG_READ | PAG_WRITE) == NO_ERROR) return TRUE;
    APIRET rc = DosAllocSharedMem(pool, POOL_NAME, POOL_ALLOC_SIZE, PAG_READ | PAG_WRITE);
    if (rc == NO_ERROR) {
      if (DosSetMem(*pool, 2, PAG_COMMIT | PAG_DEFAULT) != NO_ERROR) {
        DosFreeMem(*pool);
        return FALSE;
      }
      ((CHAR*)*pool)[0] = 0;
      ((CHAR*)*pool)[1] = 0;
      *created = TRUE;
      return TRUE;
    }
    if (rc != ERROR_ALREADY_EXISTS) return FALSE;
  }
  return FALSE;
}

ULONG SetSharedVar(PCSZ name, PCSZ value)
{
  if (!name || strlen(name) >= MAX_NAME) return 0;
  PVOID pool = NULL;
  BOOL created = FALSE;
  if (!OpenOrCreatePool(&pool, &created)) return 0;
  CHAR upper[MAX_NAME];
  UpperCopy(upper, name);
  CHAR* block = (CHAR*)pool;
  ULONG ok = 1;
  LockPool(block);
  LONG end = PoolBlockEnd(block, POOL_SIZE);
  if (end < 0) {
    ok = 0;  // a damaged block is left as it is
  } else {
    ULONG entryLength = 0;
    LONG entry = end > 0 ? FindEntry(block, end, upper, &entryLength) : -1;
    if (entry >= 0) {
      // Moves what follows the entry, final NUL included. Removing A=1 from A=1, B=2 (end 8) moves
      // 8 - 0 - 3 = 5 bytes from offset 4 to 0, and end becomes 4.
      memmove(block + entry, block + entry + entryLength + 1, (size_t)(end - entry - (LONG)entryLength));
      end -= (LONG)entryLength + 1;
      if (end == 0) block[1] = 0;
    }
    if (value) {
      ULONG length = (ULONG)(strlen(upper) + 1 + strlen(value));
      ULONG blockSize = (ULONG)end + 1;
      // Counts the old block with its final NUL and the new entry with its own: A=1 in an empty
      // pool needs 1 + 3 + 1 = 5 bytes.
      if (blockSize + length + 1 > POOL_SIZE) {
        ok = 0;
      } else if (DosSetMem(block, blockSize + length + 1 + 1, PAG_COMMIT | PAG_DEFAULT) != NO_ERROR) {
        ok = 0;
      } else {
        // The ranges can overlap, hence memmove. An empty block moves both its NULs, so the first
        // entry is also followed by two.
        memmove(block + length + 1, block, end == 0 ? 2 : blockSize);
        memcpy(block, upper, strlen(upper));
        block[strlen(upper)] = '=';
        memcpy(block + strlen(upper) + 1, value, strlen(value));
        block[length] = 0;
      }
    }
  }
  UnlockPool(block);
  // Shared memory goes away with its last user, so the creator keeps its reference and the
  // variables outlive this call.
  if (!created) DosFreeMem(pool);
  return ok;
}

// A short write counts as a failure even when DosWrite reports no error.
static BOOL WriteAll(HFILE file, PCSZ data, ULONG length)
{
  ULONG written = 0;
  return DosWrite(file, data, length, &written) == NO_ERROR && written == length;
}

// A failed open returns its own code; a failure after that returns ERROR_WRITE_FAULT.
ULONG AppendStateLine(PCSZ stateFile, PCSZ text)
{
  PCSZ fileName = stateFile && stateFile[0] ? stateFile : DEFAULT_STATE_FILE;
  HFILE file = NULLHANDLE;
  ULONG action = 0;
  APIRET rc = DosOpen(fileName, &file, &action, 0, FILE_NORMAL,
                      OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_OPEN_IF_EXISTS,
                      OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYWRITE | OPEN_FLAGS_NOINHERIT |
                          OPEN_FLAGS_SEQUENTIAL | OPEN_FLAGS_FAIL_ON_ERROR,
                      NULL);
  if (rc != NO_ERROR) return rc;
  BOOL ok = TRUE;
  if (action == FILE_EXISTED) {
    ULONG end = 0;
    ok = DosSetFilePtr(file, 0, FILE_END, &end) == NO_ERROR;
    // Becomes the offset where writing resumes, stepping back over at most two line-end
    // characters. A file of x, CR, LF, CR, LF has end 5 and keep 3, so the CR LF written there
    // replaces the last pair and the blank line between records stays single.
    ULONG keep = end;
    if (ok && end > 0) {
      CHAR tail[2];
      ULONG n = end < 2 ? end : 2, got = 0, pos = 0;
      ok = DosSetFilePtr(file, (LONG)(end - n), FILE_BEGIN, &pos) == NO_ERROR &&
           DosRead(file, tail, n, &got) == NO_ERROR && got == n;
      if (ok && (tail[n - 1] == '\r' || tail[n - 1] == '\n')) {
        keep--;
        if (n == 2 && (tail[0] == '\r' || tail[0] == '\n')) keep--;
      }
    }
    ULONG pos = 0;
    ok = ok && DosSetFilePtr(file, (LONG)keep, FILE_BEGIN, &pos) == NO_ERROR && WriteAll(file, "\r\n", 2);
  }
  ok = ok && WriteAll(file, text, (ULONG)strlen(text)) && WriteAll(file, "\r\n\r\n", 4);
  DosClose(file);
  return ok ? 0 : ERROR_WRITE_FAULT;
}
