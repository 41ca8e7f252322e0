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
  WAIT_SPINS = 200,    // rounds of polls of a waiting decoder before it sleeps (a few microseconds)
  // Literal codes that make the literals' short step worth its branch:
  // nearly every code of data that does not compress.
  LITERAL_SHARE_PERCENT = 80,
};

static ULONG LoadAcquire(const ULONG* p) { return __atomic_load_n(p, __ATOMIC_ACQUIRE); }

static void Pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

void LzwUpkeepInit(LzwUpkeep* u, void (*wake)(void* ctx), void (*wake_made)(void* ctx),
                   void (*wait_made)(void* ctx), void* ctx) {
  LzwReset(&u->dict);
  u->read_to = u->made_to = u->done = 0;
  u->sleeping = 0;
  u->stop = 0;
  u->decoder_waiting = 0;
  u->wanted = 0;
  u->sleeps = 0;
  u->literal_path = 0;
  u->literal_force = 0;
  u->literals = u->counted = 0;
  u->wake = wake;
  u->wake_made = wake_made;
  u->wait_made = wait_made;
  u->ctx = ctx;
}

// The counter is stored before the look at decoder_waiting, which the
// decoder sets before its last look at the counter: one of the two always
// sees the other.
static void PublishMade(LzwUpkeep* u, ULONG k) {
  __atomic_store_n(&u->made_to, k, __ATOMIC_SEQ_CST);
  if (LZW_RARELY(__atomic_load_n(&u->decoder_waiting, __ATOMIC_SEQ_CST)) &&
      (LONG)(k - __atomic_load_n(&u->wanted, __ATOMIC_ACQUIRE)) >= 0 &&
      __atomic_exchange_n(&u->decoder_waiting, 0, __ATOMIC_ACQ_REL))
    u->wake_made(u->ctx);
}

int LzwUpkeepWork(LzwUpkeep* u) {
  ULONG to = LoadAcquire(&u->read_to);
  ULONG k = u->done;
  if (k == to) return 0;
  LzwLinks* e = u->dict.e;
  LzwCursor s = u->dict.cur;
  ULONG literals = u->literals, counted = u->counted;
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
    ULONG from = k;
    if (u->literal_path) {
      // Nearly every code a literal: a literal is never on the leaf list
      // (its child count starts at one and never falls below; checked all
      // the same), so its attach skips that step; the branch on it is then
      // nearly always taken.
      for (; k != stop; k++) {
        ULONG c = u->code[k & LZW_UPKEEP_MASK];
        ULONG forget = e[s.head].child_count != 0 ? LZW_UPKEEP_FORGET : 0;
        ULONG n = LzwStepRecycleMostlyLiterals(e, &s);
        if (c <= LZW_LITERALS && e[c].child_count != 0) {
          literals++;
          e[c].child_count++;
          LzwLeafAppendIf(e, &s, n, 1);
          e[n].parent = (USHORT)c;
          e[n].child_count = 0;
          s.pending = n;
        } else {
          LzwStepAttach(e, &s, c, n);
        }
        u->made[k & LZW_UPKEEP_MASK] = (USHORT)(n | forget);
      }
    } else {
      for (; k != stop; k++) {
        ULONG c = u->code[k & LZW_UPKEEP_MASK];
        literals += c <= LZW_LITERALS;
        ULONG forget = e[s.head].child_count != 0 ? LZW_UPKEEP_FORGET : 0;
        ULONG n = LzwStepRecycle(e, &s);
        LzwStepAttach(e, &s, c, n);
        u->made[k & LZW_UPKEEP_MASK] = (USHORT)(n | forget);
      }
    }
    counted += k - from;
    if (counted >= 1024) {
      u->literal_path = u->literal_force || literals * 100 >= counted * LITERAL_SHARE_PERCENT;
      literals = counted = 0;
    }
    if (k == to) {
      // Everything the upkeep owns is stored before the last count says it
      // is idle: the decoder may then reset the dictionary.
      u->dict.cur = s;
      u->done = k;
    }
    PublishMade(u, k);
  }
  u->literals = literals;
  u->counted = counted;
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

// Until made_to reaches target (never past read_to): a few microseconds of
// polls, then sleeps, so that a decoder whose upkeep waits for a processor
// does not take it.
static ULONG WaitUntilMade(LzwUpkeep* u, ULONG target) {
  for (int round = 0;; round++) {
    ULONG m = LoadAcquire(&u->made_to);
    if ((LONG)(m - target) >= 0) return m;
    if (round < WAIT_SPINS || u->wait_made == NULL) {
      for (int i = 0; i < 8; i++) Pause();
      continue;
    }
    __atomic_store_n(&u->wanted, target, __ATOMIC_RELEASE);
    __atomic_store_n(&u->decoder_waiting, 1, __ATOMIC_SEQ_CST);
    m = __atomic_load_n(&u->made_to, __ATOMIC_SEQ_CST);
    if ((LONG)(m - target) < 0) {
      u->sleeps++;
      u->wait_made(u->ctx);
    }
    __atomic_store_n(&u->decoder_waiting, 0, __ATOMIC_SEQ_CST);
    round = 0;
  }
}

ULONG LzwUpkeepWaitMade(LzwUpkeep* u, ULONG pos, ULONG read_to) {
  ULONG target = read_to - pos < MADE_LEAD ? read_to : pos + MADE_LEAD;
  ULONG m = WaitUntilMade(u, target);
  if (m == read_to) return m;
  return (m - MADE_MARGIN) & ~31u;
}

void LzwUpkeepReset(LzwUpkeep* u) {
  WaitUntilMade(u, u->read_to);
  LzwReset(&u->dict);
  u->literal_path = u->literal_force;
}
