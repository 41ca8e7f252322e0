// The names restored by one command lie back to back in one arena, each a
// record of a byte that says whether it was warned about and the name as
// spelled with its NUL, and an index of open addressing on the upper-cased
// names finds them: the check costs the same for the first file and the
// hundred-thousandth, at the name's length and a few bytes a name.
#include "collisions.h"

#include <stdlib.h>
#include <string.h>

#include "messages.h"
#include "paths.h"
#include "unpack_run.h"

static PCHAR Names;
static ULONG NamesUsed, NamesSize;
static ULONG* Index;      // offset of a record + 1; 0 for a free slot
static ULONG IndexBits;   // the index has 1 << IndexBits slots, at most half used
static ULONG Count;

// FNV-1a, then the upper bits of a multiplicative mix, so names that
// differ only in their last character spread over the whole index.
static ULONG FirstSlot(PCSZ upper, ULONG bits) {
  ULONG hash = 2166136261u;
  for (ULONG i = 0; upper[i] != 0; i++) hash = (hash ^ (BYTE)upper[i]) * 16777619u;
  return (ULONG)(hash * 2654435769u) >> (32 - bits);
}

static void UpperOf(ULONG record, PCHAR upper) {
  strncpy(upper, Names + record + 1, UNPACK_PATH + 3);
  upper[UNPACK_PATH + 3] = 0;
  UpperCase(upper);
}

// The slot of the record whose upper-cased name is upper, or the free slot
// that ends its probe.
static ULONG SlotOf(PCSZ upper) {
  CHAR other[UNPACK_PATH + 4];
  ULONG mask = (1u << IndexBits) - 1;
  ULONG slot = FirstSlot(upper, IndexBits);
  while (Index[slot] != 0) {
    UpperOf(Index[slot] - 1, other);
    if (strcmp(other, upper) == 0) break;
    slot = (slot + 1) & mask;
  }
  return slot;
}

static int GrowIndex() {
  ULONG bits = IndexBits ? IndexBits + 1 : 10;
  ULONG* index = (ULONG*)calloc((size_t)1 << bits, sizeof *index);
  if (!index) return 0;
  CHAR upper[UNPACK_PATH + 4];
  ULONG mask = (1u << bits) - 1;
  for (ULONG record = 0; record < NamesUsed; record += 2 + (ULONG)strlen(Names + record + 1)) {
    UpperOf(record, upper);
    ULONG slot = FirstSlot(upper, bits);
    while (index[slot] != 0) slot = (slot + 1) & mask;
    index[slot] = record + 1;
  }
  free(Index);
  Index = index;
  IndexBits = bits;
  return 1;
}

// Appends the record of name; its offset + 1, or 0 without memory for it.
static ULONG AddRecord(PCSZ name) {
  ULONG need = 2 + (ULONG)strlen(name);
  if (NamesUsed + need > NamesSize) {
    ULONG size = NamesSize ? NamesSize * 2 : 16384;
    while (size < NamesUsed + need) size *= 2;
    PCHAR grown = (PCHAR)realloc(Names, size);
    if (!grown) return 0;
    Names = grown;
    NamesSize = size;
  }
  ULONG record = NamesUsed;
  Names[record] = 0;
  memcpy(Names + record + 1, name, need - 1);
  NamesUsed += need;
  return record + 1;
}

void ForgetTargets() {
  free(Index);
  free(Names);
  Index = NULL;
  Names = NULL;
  IndexBits = 0;
  NamesUsed = NamesSize = Count = 0;
}

// Without memory for the name the check only misses a warning.
void NoteTarget(PCSZ target) {
  CHAR upper[UNPACK_PATH + 4];
  strncpy(upper, target, sizeof upper - 1);
  upper[sizeof upper - 1] = 0;
  UpperCase(upper);
  if ((Count + 1) * 2 > (IndexBits ? 1u << IndexBits : 0) && !GrowIndex()) return;
  ULONG slot = SlotOf(upper);
  if (Index[slot] == 0) {
    ULONG record = AddRecord(target);
    if (record == 0) return;
    Index[slot] = record;
    Count++;
    return;
  }
  PCHAR record = Names + Index[slot] - 1;
  if (strcmp(record + 1, target) == 0 || record[0]) return;
  record[0] = 1;
  LONG keep = Run.status;
  ShowMessage(MSG_CASE_COLLISION, keep, target);
}
