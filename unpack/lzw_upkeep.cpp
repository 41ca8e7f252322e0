// Both sides of the upkeep rings. Counters are published with release
// stores and read with acquire loads, so that the ring entries written
// before a counter are seen by whoever reads the counter. Positions only
// grow and are compared by their difference, so they may wrap.
#include "lzw_upkeep.h"

enum {
  PUBLISH_EVERY = 64,  // chosen entries made visible in steps of this many
  // The decoder keeps this many codes (eight lines of the ring) behind the
  // upkeep's writing, and once it has caught up it waits for four times as
  // many: a line it reads while the upkeep still writes it must travel
  // back, and the upkeep's stores wait for that.
  MADE_MARGIN = 256,
  MADE_LEAD = 4 * MADE_MARGIN,
  IDLE_SPINS = 1000,   // polls of an idle upkeep before it sleeps (tens of microseconds)
};

static ULONG LoadAcquire(const ULONG* p) { return __atomic_load_n(p, __ATOMIC_ACQUIRE); }
static void StoreRelease(ULONG* p, ULONG v) { __atomic_store_n(p, v, __ATOMIC_RELEASE); }

static void Pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

void LzwUpkeepInit(LzwUpkeep* u, void (*wake)(void* ctx), void* ctx) {
  LzwReset(&u->dict);
  u->read_to = u->made_to = u->done = 0;
  u->sleeping = 0;
  u->stop = 0;
  u->wake = wake;
  u->ctx = ctx;
}

int LzwUpkeepWork(LzwUpkeep* u) {
  ULONG to = LoadAcquire(&u->read_to);
  ULONG k = u->done;
  if (k == to) return 0;
  LzwLinks* e = u->dict.e;
  LzwCursor s = u->dict.cur;
  while (k != to) {
    ULONG stop = to - k > PUBLISH_EVERY ? k + PUBLISH_EVERY : to;
    // The rings' lines a few steps ahead (32 entries to a line).
    for (ULONG line = 0; line < PUBLISH_EVERY; line += 32) {
      __builtin_prefetch(&u->code[(k + 256 + line) & LZW_UPKEEP_MASK]);
      LzwPrefetchForWrite(&u->made[(k + 512 + line) & LZW_UPKEEP_MASK]);
    }
    // Until every code is assigned nothing is recycled, and a code may be
    // one not yet assigned. (Once all are, every 12-bit code is.)
    for (; k != stop && s.last_code < LZW_LAST_CODE; k++) {
      ULONG c = u->code[k & LZW_UPKEEP_MASK];
      ULONG invalid = c > s.last_code ? LZW_UPKEEP_INVALID : 0;
      ULONG n = ++s.last_code;
      LzwStepAttach(e, &s, c, n);
      u->made[k & LZW_UPKEEP_MASK] = (USHORT)(n | invalid);
    }
    for (; k != stop; k++) {
      ULONG c = u->code[k & LZW_UPKEEP_MASK];
      ULONG forget = e[s.head].child_count != 0 ? LZW_UPKEEP_FORGET : 0;
      ULONG n = LzwStepRecycle(e, &s);
      LzwStepAttach(e, &s, c, n);
      u->made[k & LZW_UPKEEP_MASK] = (USHORT)(n | forget);
    }
    if (k == to) {
      // Everything the upkeep owns is stored before the last count says it
      // is idle: the decoder may then reset the dictionary.
      u->dict.cur = s;
      u->done = k;
    }
    StoreRelease(&u->made_to, k);
  }
  return 1;
}

void LzwUpkeepLoop(LzwUpkeep* u, void (*wait)(void* ctx)) {
  ULONG idle = 0;
  for (;;) {
    if (LoadAcquire(&u->stop)) return;
    if (LzwUpkeepWork(u)) {
      idle = 0;
      continue;
    }
    if (++idle < IDLE_SPINS) {
      Pause();
      continue;
    }
    // Sleeping is announced before the last look at the counter; the
    // decoder stores the counter before it looks at sleeping. One of the
    // two always sees the other.
    __atomic_store_n(&u->sleeping, 1, __ATOMIC_SEQ_CST);
    if (__atomic_load_n(&u->read_to, __ATOMIC_SEQ_CST) == u->done && !LoadAcquire(&u->stop)) wait(u->ctx);
    __atomic_store_n(&u->sleeping, 0, __ATOMIC_SEQ_CST);
    idle = 0;
  }
}

void LzwUpkeepPublish(LzwUpkeep* u, ULONG read_to) {
  __atomic_store_n(&u->read_to, read_to, __ATOMIC_SEQ_CST);
  if (__atomic_load_n(&u->sleeping, __ATOMIC_SEQ_CST)) u->wake(u->ctx);
}

ULONG LzwUpkeepWaitMade(LzwUpkeep* u, ULONG pos, ULONG read_to) {
  for (;;) {
    ULONG m = LoadAcquire(&u->made_to);
    if (m == read_to) return m;
    if ((LONG)(m - pos) >= MADE_LEAD) return (m - MADE_MARGIN) & ~31u;
    for (int i = 0; i < 8; i++) Pause();
  }
}

void LzwUpkeepReset(LzwUpkeep* u) {
  ULONG to = u->read_to;
  while (LoadAcquire(&u->made_to) != to) Pause();
  LzwReset(&u->dict);
}
