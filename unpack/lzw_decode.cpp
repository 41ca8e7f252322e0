// Decoding one code: the dictionary steps of lzw_dict.h around the emission
// of the code's string, which is copied from the window when its last
// occurrence is still there and rebuilt from the parent chain otherwise.
#include "lzw_decode.h"
#include <stddef.h>
#include <stdint.h>
#include <string.h>

// At the start of every span the literals' records point into the table
// after the window, so a literal is always known; each use then moves its
// record to that latest occurrence, like any other code's.
static void KeepLiterals(LzwDecoder* d) {
  for (ULONG k = 1; k <= LZW_LITERALS; k++) {
    LzwRecord r = {LZW_LITERAL_TABLE + k - 1, 1, d->span_gen};
    d->rec[k] = r;
  }
}

// Anything that may have changed a string some record depends on: forget
// every record so that all strings are walked from now on.
static void ForgetRecords(LzwDecoder* d) {
  for (int k = 0; k < LZW_ENTRIES; k++) d->rec[k].len = 0;
  KeepLiterals(d);
}

void LzwDecoderUseUpkeep(LzwDecoder* d, LzwUpkeep* u) {
  d->upkeep = u;
  if (u != NULL) d->read_to = d->emitted = d->made = u->read_to;
}

void LzwDecoderReset(LzwDecoder* d) {
  if (d->upkeep != NULL) LzwUpkeepReset(d->upkeep);
  LzwReset(&d->dict);
  ForgetRecords(d);
  d->gen_epoch = 0;
  d->phase = 0;
  d->hold = 0;
  d->mode = LZW_MODE_RUNNING;
  d->error = 0;
  d->literal_path = d->literal_force;
}

static int Fail(LzwDecoder* d, ULONG error) {
  d->mode = LZW_MODE_FAILED;
  d->error = error;
  return LZW_FAILED;
}

// The chain from c to its literal, checked before anything is changed.
// Returns the string's length (0: no literal within LZW_MAX_CHAIN steps, or
// a link to entry 0) and its first byte.
static ULONG WalkLength(const LzwDict* dict, USHORT c, BYTE* first) {
  ULONG len = 1;
  USHORT x = c;
  while (x > LZW_LITERALS) {
    if (len > LZW_MAX_CHAIN) return 0;
    x = dict->e[x].parent;
    len++;
  }
  if (x == 0) return 0;
  *first = (BYTE)(x - 1);
  return len;
}

// Writes the string of c (len bytes, already checked) backwards into out.
static void WalkInto(const LzwDict* dict, USHORT c, ULONG len, BYTE* out) {
  USHORT x = c;
  for (ULONG i = len; i-- > 1;) {
    out[i] = dict->last_byte[x];
    x = dict->e[x].parent;
  }
  out[0] = (BYTE)(x - 1);
}

// The window started a new span: records are compared by the low 16 bits
// of their span, so records from 65,536 spans ago must not look current.
static ULONG SpanStarted(LzwDecoder* d, LzwWindow* w) {
  BYTE* table = w->base + LZW_LITERAL_TABLE;
  for (ULONG k = 0; k < 256; k++) table[k] = (BYTE)k;
  d->span_gen = (USHORT)w->gen;
  if ((w->gen >> 16) != d->gen_epoch) {
    d->gen_epoch = w->gen >> 16;
    ForgetRecords(d);
  } else {
    KeepLiterals(d);
  }
  return 0;
}

static ULONG HandOver(LzwDecoder* d, LzwWindow* w) {
  ULONG err = w->full(w->ctx);
  if (err != 0) return err;
  return SpanStarted(d, w);
}

// Emits c's string the long way: walked from its chain, split across a
// window switch when it does not fit. Sets *whole to 0 when the window
// switched during or right after the string.
static int EmitWalked(LzwDecoder* d, ULONG c, ULONG pending, LzwWindow* w, ULONG* len_out, int* whole) {
  LzwDict* dict = &d->dict;
  BYTE first;
  ULONG len = WalkLength(dict, (USHORT)c, &first);
  if (len == 0) return Fail(d, LZW_DATA_ERROR);
  dict->last_byte[pending] = first;
  if (w->pos + len <= w->limit) {
    WalkInto(dict, (USHORT)c, len, w->base + w->pos);
    w->pos += len;
  } else {
    WalkInto(dict, (USHORT)c, len, d->scratch);
    for (ULONG i = 0; i < len; i++) {
      w->base[w->pos++] = d->scratch[i];
      if (w->pos == w->limit && i + 1 < len) {
        *whole = 0;
        ULONG err = HandOver(d, w);
        if (err != 0) return Fail(d, err);
      }
    }
  }
  if (w->pos == w->limit) {
    *whole = 0;
    ULONG err = HandOver(d, w);
    if (err != 0) return Fail(d, err);
  }
  *len_out = len;
  return LZW_NEED_INPUT;
}

enum { COPY_CHUNK = 16 };

// The decode loop's copy of the window's position and span, kept in
// registers between the calls that may change them.
struct SpanCopy {
  BYTE* base;
  ULONG pos;
  ULONG limit;
  ULONG gen;
  ULONG age;  // spans back to the oldest intact one
};

static inline void TakeSpan(SpanCopy* v, const LzwWindow* w) {
  v->base = w->base;
  v->pos = w->pos;
  v->limit = w->limit;
  v->gen = w->gen;
  v->age = w->gen - w->intact_gen;
}

// c's string of len bytes now stands at start, and n's (c's and one byte
// more) will once the next code's first byte follows it.
static_assert(sizeof(LzwRecord) == 8 && offsetof(LzwRecord, len) == 4 && offsetof(LzwRecord, gen) == 6,
              "records are written as one word");
static inline void KeepOccurrence(LzwDecoder* d, ULONG c, ULONG n, ULONG start, ULONG len, USHORT gen) {
  LzwRecord kept = {start, (USHORT)len, gen};
  LzwRecord grown = {start, (USHORT)(len + 1), gen};
  d->rec[c] = kept;
  d->rec[n] = grown;
}

// Always inlined into the decode loops, so that the cursor and the span
// copy stay in registers there. With made (an entry chosen by the upkeep
// thread, with its flag) the dictionary's list is not touched here: only
// the new entry's parent is set, for strings that must be walked.
static inline __attribute__((always_inline)) int DecodeCode(LzwDecoder* d, LzwCursor* s, ULONG c,
                                                            LzwWindow* w, SpanCopy* v, int upkept,
                                                            ULONG made) {
  LzwLinks* e = d->dict.e;
  ULONG n;
  if (upkept) {
    // The upkeep marks a code above the last one assigned, and one for
    // which an entry with children was recycled: strings below that entry
    // change, so no record can be trusted any more.
    if (LZW_RARELY(made & (LZW_UPKEEP_INVALID | LZW_UPKEEP_FORGET))) {
      if (made & LZW_UPKEEP_INVALID) return Fail(d, LZW_DATA_ERROR);
      ForgetRecords(d);
    }
    n = made & LZW_LAST_CODE;
  } else {
    if (c > s->last_code) return Fail(d, LZW_DATA_ERROR);
    if (s->last_code == LZW_LAST_CODE && e[s->head].child_count != 0) ForgetRecords(d);
    n = LzwStepChooseNew(e, s);
    if (s->last_code == LZW_LAST_CODE) {
      // The oldest leaves are cold entries: fetch the next head's
      // successor and parent now, two codes before they are needed.
      const LzwLinks* head = &e[e[n].leaf_next];
      __builtin_prefetch(&e[head->leaf_next]);
      __builtin_prefetch(&e[head->parent]);
    }
  }

  // Once c's string stands at start, later copies take it from there, the
  // most recent occurrence; n's string is c's followed by the next code's
  // first byte, which lands right after it unless the window switched in
  // between. An entry that becomes its own parent has no string and must
  // never be copied.
  ULONG start = v->pos;
  USHORT gen = (USHORT)v->gen;
  LzwRecord* cr = &d->rec[c];
  ULONG len = cr->len;
  int known = len != 0 && (USHORT)(gen - cr->gen) <= v->age;
  if (known && v->pos + len + COPY_CHUNK <= v->limit) {
    const BYTE* src = v->base + cr->pos;
    BYTE* dst = v->base + v->pos;
    d->dict.last_byte[s->pending] = src[0];
    // All but the last byte come from the earlier occurrence, which ends at
    // or before dst. The last byte comes from the dictionary: when c is the
    // pending entry it is the byte being written now.
    if (len <= COPY_CHUNK) {
      // One load and one store of a whole chunk: the bytes past the string
      // stay inside the current span and are overwritten by later codes.
      BYTE chunk[COPY_CHUNK];
      memcpy(chunk, src, COPY_CHUNK);
      memcpy(dst, chunk, COPY_CHUNK);
    } else {
      memcpy(dst, src, len - 1);
    }
    dst[len - 1] = d->dict.last_byte[c];
    v->pos += len;
    KeepOccurrence(d, c, n, start, len, gen);
    if (LZW_RARELY(n == c)) cr->len = 0;
  } else {
    w->pos = v->pos;
    int whole = 1;  // the string went into one span without a switch
    int r = EmitWalked(d, c, s->pending, w, &len, &whole);
    TakeSpan(v, w);
    if (r == LZW_FAILED) return LZW_FAILED;
    if (whole && n != c) {
      KeepOccurrence(d, c, n, start, len, gen);
    } else {
      d->rec[n].len = 0;
    }
  }
  if (upkept) {
    e[n].parent = (USHORT)c;
    s->pending = n;
  } else {
    LzwStepAttach(e, s, c, n);
  }
  return LZW_NEED_INPUT;
}

// Two groups (four codes) from eight bytes, of which the first six are
// theirs, as the four 16-bit lanes of one word.
static inline uint64_t FourCodes(const BYTE* p) {
  uint64_t x;
  memcpy(&x, p, 8);
  x = __builtin_bswap64(x);
  return (x >> 52) | ((x >> 40) & 0xFFF) << 16 | ((x >> 28) & 0xFFF) << 32 | ((x >> 16) & 0xFFF) << 48;
}

// Whether a lane of the word is 0 (an end code).
static inline int AnyEndCode(uint64_t w) {
  return ((w - 0x0001000100010001ull) & ~w & 0x8000800080008000ull) != 0;
}

// The two codes of a group of three bytes.
static inline ULONG FirstCode(const BYTE* p) { return ((ULONG)p[0] << 4) | (p[1] >> 4); }
static inline ULONG SecondCode(const BYTE* p) { return ((ULONG)(p[1] & 0x0F) << 8) | p[2]; }

// A literal code decoded in line while the span has room: the copy path of
// DecodeCode for a string of one byte, which is the literal's own, and the
// attach without the leaf-list step a literal never takes (its child count
// starts at one and never falls below; checked all the same). The same
// bytes, records and dictionary as DecodeCode, with a fifth fewer
// instructions.
static inline __attribute__((always_inline)) int DecodeLiteral(LzwDecoder* d, LzwCursor* s, ULONG c,
                                                               LzwWindow* w, SpanCopy* v) {
  LzwLinks* e = d->dict.e;
  if (LZW_RARELY(v->pos + 1 + COPY_CHUNK > v->limit || e[c].child_count == 0)) return DecodeCode(d, s, c, w, v, 0, 0);
  ULONG n;
  if (s->last_code < LZW_LAST_CODE) {
    n = ++s->last_code;
  } else {
    if (e[s->head].child_count != 0) ForgetRecords(d);
    n = LzwStepRecycleMostlyLiterals(e, s);
  }
  BYTE b = (BYTE)(c - 1);
  ULONG start = v->pos;
  d->dict.last_byte[s->pending] = b;
  v->base[start] = b;
  v->pos = start + 1;
  KeepOccurrence(d, c, n, start, 1, (USHORT)v->gen);
  e[c].child_count++;
  LzwLeafAppendIf(e, s, n, 1);
  e[n].parent = (USHORT)c;
  e[n].child_count = 0;
  s->pending = n;
  return LZW_NEED_INPUT;
}

// A run of literal codes once every code is assigned, in the usual case of
// data that does not compress: for each, the oldest leaf is an ordinary
// head of the list (no predecessor, a successor, no children, a parent),
// the literal has children as always, and the span has room. Then the
// steps of DecodeLiteral reduce to the stores below, made in the same
// order, with the cursor and the span in registers. Takes the codes of
// whole groups from [p, end) in pairs of groups and stops before the first
// code that is not such a case (an entry, an end code; nothing changed for
// it). Returns the number of codes done.
static ULONG __attribute__((noinline)) LiteralRun(LzwDecoder* d, LzwCursor* s, SpanCopy* v, const BYTE* p,
                                                  const BYTE* end) {
  // The dictionary's arrays and the records are addressed from d, at fixed
  // offsets: fewer registers in the loop.
  LzwLinks* e = d->dict.e;
  BYTE* out = v->base;
  ULONG head = s->head, tail = s->tail, pending = s->pending, pos = v->pos;
  if (head == 0 || tail == 0 || v->limit < 4 + COPY_CHUNK) return 0;
  ULONG pos_end = v->limit - 4 - COPY_CHUNK;  // four one-byte strings fit before it
  uint64_t rec2 = (uint64_t)(USHORT)v->gen << 48 | 2ull << 32;  // a record of two bytes, but for its position
  ULONG done = 0;
  while (end - p >= 8 && pos <= pos_end) {
    uint64_t w4 = FourCodes(p);
    int k = 0;
    for (; k < 4; k++, w4 >>= 16) {
      ULONG c = (ULONG)w4 & 0xFFFF;
      ULONG n = head;
      ULONG next = e[n].leaf_next, par = e[n].parent;
      if (c - 1 >= LZW_LITERALS || (e[n].leaf_prev | e[n].child_count) != 0 || next == 0 || par == 0 ||
          e[c].child_count == 0)
        break;
      head = next;
      e[next].leaf_prev = 0;
      if (LZW_RARELY(--e[par].child_count == 0)) {
        // The parent's last child went: it becomes the newest leaf.
        e[par].leaf_prev = (USHORT)tail;
        e[par].leaf_next = 0;
        e[tail].leaf_next = (USHORT)par;
        tail = par;
      }
      BYTE b = (BYTE)(c - 1);
      d->dict.last_byte[pending] = b;
      out[pos] = b;
      // n's record: two bytes at pos. A literal's own record may stay where
      // it points: every occurrence of the byte is as good.
      uint64_t r = rec2 | pos;
      memcpy(&d->rec[n], &r, 8);
      pos++;
      e[c].child_count++;
      // n becomes the newest leaf with the parent c: links {c, 0, 0, tail};
      // when n is the tail itself the store after it links n to n, as the
      // append does. (The value is hidden from the compiler, which would
      // otherwise split the one store into three.)
      uint64_t links = c | (uint64_t)tail << 48;
      __asm__("" : "+r"(links));
      memcpy(&e[n], &links, 8);
      e[tail].leaf_next = (USHORT)n;
      tail = n;
      pending = n;
    }
    done += k;
    if (k < 4) break;
    p += 6;
  }
  s->head = head;
  s->tail = tail;
  s->pending = pending;
  v->pos = pos;
  return done;
}

// One code; with literals, literal codes take the short path. That costs a
// branch on every code, which pays only where it is nearly always taken.
template <int kLiterals>
static inline __attribute__((always_inline)) int DecodeOne(LzwDecoder* d, LzwCursor* s, ULONG c, LzwWindow* w,
                                                           SpanCopy* v) {
  if (kLiterals && c <= LZW_LITERALS) return DecodeLiteral(d, s, c, w, v);
  return DecodeCode(d, s, c, w, v, 0, 0);
}

// The second code of the group at *p, which it then passes: LZW_NEED_INPUT
// to go on, or LZW_ENDED or LZW_FAILED, which end the groups.
template <int kLiterals>
static inline __attribute__((always_inline)) int DecodeSecond(LzwDecoder* d, LzwCursor* s, const BYTE** p,
                                                              LzwWindow* w, SpanCopy* v, ULONG* literals) {
  ULONG c2 = SecondCode(*p);
  *p += 3;
  if (c2 == LZW_END_CODE) return LZW_ENDED;
  *literals += c2 <= LZW_LITERALS;
  return DecodeOne<kLiterals>(d, s, c2, w, v) == LZW_FAILED ? LZW_FAILED : LZW_NEED_INPUT;
}

enum {
  // Literal codes that make the short path worth its branch: nearly every
  // code of data that does not compress (random bytes, packed files).
  LITERAL_SHARE_PERCENT = 80,
};

// Whole groups of three bytes while there are any. The cursor and the span
// copy are locals of this function alone, so that they stay in registers.
// Counts the literal codes, so that the next call knows which path pays.
// Each way is a function of its own, so that one's code does not move the
// other's loop.
template <int kLiterals>
static int __attribute__((noinline)) DecodeGroupsOf(LzwDecoder* d, const BYTE** next, const BYTE* end, LzwWindow* w) {
  LzwCursor cur = d->dict.cur;
  SpanCopy v;
  TakeSpan(&v, w);
  const BYTE* p = *next;
  const BYTE* from = p;
  ULONG literals = 0;
  int r = LZW_NEED_INPUT;
  while (end - p >= 3) {
    if (kLiterals && end - p >= 8 && cur.last_code == LZW_LAST_CODE) {
      ULONG k = LiteralRun(d, &cur, &v, p, end);
      literals += k;
      p += k / 2 * 3;
      if (k & 1) {
        // The run stopped at the second code of a group.
        r = DecodeSecond<kLiterals>(d, &cur, &p, w, &v, &literals);
        if (r != LZW_NEED_INPUT) break;
        continue;
      }
      if (end - p < 3) break;
    }
    ULONG c1 = FirstCode(p);
    if (!kLiterals && end - p >= 6) {
      // The entries of the next group's codes, ahead of their use. (Data of
      // nearly only literal codes keeps the dictionary in the nearest
      // caches: there they only cost.)
      ULONG n1 = FirstCode(p + 3);
      ULONG n2 = SecondCode(p + 3);
      __builtin_prefetch(&d->dict.e[n1]);
      __builtin_prefetch(&d->dict.e[n2]);
      __builtin_prefetch(&d->rec[n1]);
      __builtin_prefetch(&d->rec[n2]);
    }
    if (c1 == LZW_END_CODE) {
      p += 2;
      r = LZW_ENDED;
      break;
    }
    literals += c1 <= LZW_LITERALS;
    if (DecodeOne<kLiterals>(d, &cur, c1, w, &v) == LZW_FAILED) {
      r = LZW_FAILED;
      break;
    }
    r = DecodeSecond<kLiterals>(d, &cur, &p, w, &v, &literals);
    if (r != LZW_NEED_INPUT) break;
  }
  d->dict.cur = cur;
  w->pos = v.pos;
  *next = p;
  ULONG codes = (ULONG)(p - from) / 3 * 2;
  if (codes >= 512 && !d->literal_force) d->literal_path = literals * 100 >= codes * LITERAL_SHARE_PERCENT;
  return r;
}

static int DecodeGroups(LzwDecoder* d, const BYTE** next, const BYTE* end, LzwWindow* w) {
  return d->literal_path ? DecodeGroupsOf<1>(d, next, end, w) : DecodeGroupsOf<0>(d, next, end, w);
}

// One code of a group split between two input spans.
static int __attribute__((noinline)) DecodeSplit(LzwDecoder* d, ULONG c, LzwWindow* w) {
  LzwCursor cur = d->dict.cur;
  SpanCopy v;
  TakeSpan(&v, w);
  int r = DecodeCode(d, &cur, c, w, &v, 0, 0);
  d->dict.cur = cur;
  w->pos = v.pos;
  return r;
}

// One byte of a group split between two input spans. Returns 1 when it
// completes a code (*c), 0 when the code needs the next byte.
static int TakeSplitByte(LzwDecoder* d, BYTE b, ULONG* c) {
  if (d->phase == 0) {
    d->hold = b;
    d->phase = 1;
    return 0;
  }
  if (d->phase == 1) {
    *c = ((ULONG)d->hold << 4) | (b >> 4);
    d->hold = (USHORT)(b & 0x0F);
    d->phase = 2;
  } else {
    *c = ((ULONG)d->hold << 8) | b;
    d->phase = 0;
  }
  return 1;
}

enum { READ_PUBLISH_EVERY = 256 };

static inline void PutCode(LzwDecoder* d, ULONG c) { d->upkeep->code[d->read_to++ & LZW_UPKEEP_MASK] = (USHORT)c; }

// Whole groups into the ring, at most groups of them. Returns 1 at an end
// code (*next past the byte that holds it). The ring's lines were last read
// by the upkeep's core: each is asked for in ownership well before it is
// written.
static int ReadGroups(LzwDecoder* d, const BYTE** next, ULONG groups) {
  USHORT* ring = d->upkeep->code;
  ULONG to = d->read_to;
  const BYTE* p = *next;
  int ended = 0;
  ULONG g = 0;
  // Two groups at a time while eight bytes can be read; the groups with an
  // end code and the last ones one at a time.
  for (; g + 3 <= groups; g += 2, p += 6) {
    if ((g & 15) == 0) {
      LzwPrefetchForWrite(&ring[(to + 512) & LZW_UPKEEP_MASK]);
      // The input was read on the reader's core. (An address, not a
      // pointer past the buffer.)
      __builtin_prefetch((const void*)((uintptr_t)p + 512));
    }
    uint64_t w = FourCodes(p);
    if (LZW_RARELY(AnyEndCode(w))) break;
    ULONG i = to & LZW_UPKEEP_MASK;
    if (LZW_RARELY(i > LZW_UPKEEP_RING - 4)) {
      for (int k = 0; k < 4; k++, w >>= 16) ring[(to + k) & LZW_UPKEEP_MASK] = (USHORT)w;
    } else {
      memcpy(&ring[i], &w, 8);
    }
    to += 4;
  }
  for (; g < groups; g++, p += 3) {
    ULONG c1 = FirstCode(p);
    ULONG c2 = SecondCode(p);
    if (LZW_RARELY(c1 == LZW_END_CODE)) {
      p += 2;
      ended = 1;
      break;
    }
    ring[to++ & LZW_UPKEEP_MASK] = (USHORT)c1;
    if (LZW_RARELY(c2 == LZW_END_CODE)) {
      p += 3;
      ended = 1;
      break;
    }
    ring[to++ & LZW_UPKEEP_MASK] = (USHORT)c2;
  }
  d->read_to = to;
  *next = p;
  return ended;
}

// Reads codes into the upkeep's ring until an end code, the end of the
// input, or a full ring, publishing them as it goes. Returns 1 at an end
// code (*next past the byte that holds it).
static int ReadCodes(LzwDecoder* d, const BYTE** next, const BYTE* end) {
  LzwUpkeep* u = d->upkeep;
  const BYTE* p = *next;
  ULONG room_end = d->emitted + LZW_UPKEEP_RING;
  int ended = 0;
  for (;;) {
    if (d->phase == 0) {
      ULONG groups = (ULONG)(end - p) / 3;
      ULONG room = (room_end - d->read_to) / 2;
      if (groups > room) groups = room;
      if (groups > READ_PUBLISH_EVERY / 2) groups = READ_PUBLISH_EVERY / 2;
      if (groups > 0) {
        ended = ReadGroups(d, &p, groups);
        LzwUpkeepPublish(u, d->read_to);
        if (ended) break;
        continue;
      }
    }
    if (p == end || d->read_to == room_end) break;
    // A group split between two input spans, byte by byte.
    ULONG c;
    if (!TakeSplitByte(d, *p++, &c)) continue;
    if (c == LZW_END_CODE) {
      d->phase = 0;
      ended = 1;
      break;
    }
    PutCode(d, c);
    LzwUpkeepPublish(u, d->read_to);
  }
  *next = p;
  return ended;
}

// A literal code with its entry chosen by the upkeep, while the span has
// room: DecodeCode's copy path for a one-byte string, as DecodeLiteral.
static inline __attribute__((always_inline)) int EmitOne(LzwDecoder* d, LzwCursor* s, ULONG c, LzwWindow* w,
                                                         SpanCopy* v, ULONG made, int literals) {
  if (!literals || c > LZW_LITERALS || (made & (LZW_UPKEEP_INVALID | LZW_UPKEEP_FORGET)) ||
      v->pos + 1 + COPY_CHUNK > v->limit)
    return DecodeCode(d, s, c, w, v, 1, made);
  ULONG n = made & LZW_LAST_CODE;
  BYTE b = (BYTE)(c - 1);
  ULONG start = v->pos;
  d->dict.last_byte[s->pending] = b;
  v->base[start] = b;
  v->pos = start + 1;
  KeepOccurrence(d, c, n, start, 1, (USHORT)v->gen);
  d->dict.e[n].parent = (USHORT)c;
  s->pending = n;
  return LZW_NEED_INPUT;
}

template <int kLiterals>
static int EmitCodesOf(LzwDecoder* d, LzwWindow* w, ULONG most) {
  LzwUpkeep* u = d->upkeep;
  LzwCursor cur = d->dict.cur;
  SpanCopy v;
  TakeSpan(&v, w);
  ULONG k = d->emitted, to = d->read_to, made = d->made;
  if (to - k > most) to = k + most;
  ULONG from = k, literals = 0;
  int r = LZW_NEED_INPUT;
  while (k != to) {
    // made may lag behind k after a failed stream left codes unemitted.
    if ((LONG)(made - k) <= 0) made = LzwUpkeepWaitMade(u, k, d->read_to);
    ULONG stop = (LONG)(made - to) > 0 ? to : made;
    for (; k != stop; k++) {
      ULONG c = u->code[k & LZW_UPKEEP_MASK];
      if ((k & 15) == 0) {
        if ((k & 31) == 0 && (LONG)(stop - k) > 256) __builtin_prefetch(&u->made[(k + 256) & LZW_UPKEEP_MASK]);
        // The span's lines ahead of the output were last read by the
        // writer's core: ask for them in ownership before the copies store
        // to them. Past the span's limit they are still the writer's.
        ULONG ahead = v.pos + LZW_CLAIM_AHEAD;
        if (ahead + 128 <= v.limit) {
          LzwPrefetchForWrite(v.base + ahead);
          LzwPrefetchForWrite(v.base + ahead + 64);
        }
      }
      literals += c <= LZW_LITERALS;
      if (EmitOne(d, &cur, c, w, &v, u->made[k & LZW_UPKEEP_MASK], kLiterals) == LZW_FAILED) {
        r = LZW_FAILED;
        k = to = d->read_to;
        break;
      }
    }
  }
  d->dict.cur = cur;
  w->pos = v.pos;
  if (r != LZW_FAILED && k - from >= 512 && !d->literal_force)
    d->literal_path = literals * 100 >= (k - from) * LITERAL_SHARE_PERCENT;
  d->emitted = k;
  d->made = made;
  return r;
}

// Emits the codes read so far, at most most of them, each once the upkeep
// has chosen its entry.
static int EmitCodes(LzwDecoder* d, LzwWindow* w, ULONG most) {
  return d->literal_path ? EmitCodesOf<1>(d, w, most) : EmitCodesOf<0>(d, w, most);
}

// Emission and reading take turns in steps, so that the upkeep always has
// codes to work on. Codes read but not yet emitted may stay in the ring when
// the input runs out: the next call emits them first.
enum { EMIT_STEP = 1024 };

static int DecodeUpkept(LzwDecoder* d, const BYTE** next, const BYTE* end, LzwWindow* w) {
  int ended = 0;
  for (;;) {
    if (!ended && *next != end && d->read_to - d->emitted <= LZW_UPKEEP_RING - EMIT_STEP) ended = ReadCodes(d, next, end);
    if (d->emitted != d->read_to) {
      if (EmitCodes(d, w, EMIT_STEP) == LZW_FAILED) return LZW_FAILED;
    } else if (ended) {
      return LZW_ENDED;
    }
    if (!ended && *next == end) return LZW_NEED_INPUT;
  }
}

int LzwDecode(LzwDecoder* d, const BYTE** next, const BYTE* end, LzwWindow* w) {
  if (d->mode == LZW_MODE_FAILED) return LZW_FAILED;
  SpanStarted(d, w);
  if (d->upkeep != NULL) return DecodeUpkept(d, next, end, w);
  const BYTE* p = *next;
  int r = LZW_NEED_INPUT;
  for (;;) {
    if (d->phase == 0) {
      r = DecodeGroups(d, &p, end, w);
      if (r != LZW_NEED_INPUT) break;
    }
    if (p == end) break;
    // A group split between two input spans, byte by byte.
    ULONG c;
    if (!TakeSplitByte(d, *p++, &c)) continue;
    if (c == LZW_END_CODE) {
      d->phase = 0;
      r = LZW_ENDED;
      break;
    }
    r = DecodeSplit(d, c, w);
    if (r == LZW_FAILED) break;
  }
  *next = p;
  return r;
}
