// The encoder mirrors "decode one code" step by step: choose the new entry
// (recycling first), give the pending entry its last byte (the next input
// byte), find the longest known string, then attach. The match may run
// through the entry being recycled, because the decoder still sees its old
// string when it reads this code.
//
// The search for a string reads only the child table, never the
// dictionary's links, so the rest of one code's work (writing it, its
// attach, the next code's choice of a new entry) runs after the next
// string's pending key is entered and its first lookup issued: it fills
// the wait for that load instead of standing between the mispredicted end
// of a string and the next string's first load. The table sees its changes
// in the decoder's order all the same: the pending entry keyed, the
// lookups, the new entry unkeyed.
//
// The table behaves as a map from key to entry: keying an entry replaces
// whatever entry had the key (which then counts as unkeyed), and unkeying
// removes the entry's own key only while it still holds it. An entry keeps
// the parent and last byte it was keyed under until it is recycled, and is
// unkeyed then, so every entry in the table sits at its dictionary key.
#include "lzw_encode.h"
#include "lzw_code_writer.h"
#include "lzw_encode_literal.h"
#include <string.h>

// Keys entry under (parent, byte): the parent it has or is about to get,
// its last byte.
static inline __attribute__((always_inline)) void Key(LzwEncoder* e, ULONG entry, ULONG parent, ULONG byte) {
  e->child[LzwKeyOf(parent, byte)] = (USHORT)entry;
  e->hint[parent] = (USHORT)entry;
  e->hint_byte[parent] = (BYTE)byte;
}

// Clears the hint of n's parent where it names n, which leaves the table.
static inline __attribute__((always_inline)) void Unhint(LzwEncoder* e, ULONG parent, ULONG n) {
  // Whether the hint names n is a toss-up: a store either way, no branch.
  ULONG h = e->hint[parent];
  e->hint[parent] = (USHORT)LzwPick(h == n, 0, h);
}

// Removes the key of entry n, about to be recycled (or new, and then never
// keyed), if it still names n.
static inline __attribute__((always_inline)) void Unkey(LzwEncoder* e, ULONG n) {
  ULONG parent = e->dict.e[n].parent, byte = e->dict.last_byte[n];
  ULONG i = LzwKeyOf(parent, byte);
  if (e->child[i] == n) e->child[i] = 0;
  Unhint(e, parent, n);
}

// The same for an entry the general loop recycles, without reading its
// slot first: fewer steps between a string's end and the next string's
// first lookup. The entry was made and keyed in this stream, and a key only
// ever enters a slot that the search for a longer string has just found
// empty (or the slot it already holds): the slot holds the entry, or
// nothing where the entry was recycled for the code naming it and so never
// keyed (no entry can have that one as parent).
static inline __attribute__((always_inline)) void UnkeyRecycled(LzwEncoder* e, ULONG n) {
  ULONG parent = e->dict.e[n].parent, byte = e->dict.last_byte[n];
  e->child[LzwKeyOf(parent, byte)] = 0;
  Unhint(e, parent, n);
}

// The child of parent with last byte byte, 0 for none. The parent's hint
// is looked at first and follows the child found.
static inline ULONG Child(LzwEncoder* e, ULONG parent, ULONG byte) {
  ULONG h = e->hint[parent];
  // The check of the byte is off the string's chain of loads: the next
  // step's hint is read on the predicted branch while it completes. Both
  // conditions in one test (a cleared hint keeps a stale byte): a parent
  // without a hint, a leaf that is often a string's last step, is about as
  // likely as a hint for another byte, and a branch of its own for it cost
  // shared objects 4%.
  if ((h != 0) & (e->hint_byte[parent] == byte)) return h;
  ULONG x = e->child[LzwKeyOf(parent, byte)];
  if (x != 0) {
    e->hint[parent] = (USHORT)x;
    e->hint_byte[parent] = (BYTE)byte;
  }
  return x;
}

// Follows the string of code *c through data[k], data[k + 1] ... while the
// table knows it: returns the position of the first byte it does not take
// (size at most), with *c the longest string's code.
static inline __attribute__((always_inline)) size_t Follow(LzwEncoder* e, ULONG* c, const BYTE* data, size_t k,
                                                           size_t size) {
  ULONG x = *c;
  while (k < size) {
    ULONG y = Child(e, x, data[k]);
    if (y == 0) break;
    x = y;
    k++;
  }
  *c = x;
  return k;
}

// Every key in the table belongs to an assigned entry: unkeying those
// empties it and the hints.
static void UnkeyAll(LzwEncoder* e) {
  for (ULONG x = LZW_FIRST_ENTRY; x <= e->dict.cur.last_code; x++) Unkey(e, x);
}

void LzwEncoderInit(LzwEncoder* e) {
  // A fresh encoder lies in zero-filled memory, which is left untouched
  // here: the table's pages take memory only for the rows in use.
  if (e->used) UnkeyAll(e);
  LzwReset(&e->dict);
  e->matching = 0;
  e->half = 0;
  e->out_len = 0;
}

void LzwEncodeBegin(LzwEncoder* e, void (*flush)(void* ctx, const BYTE* bytes, size_t count), void* ctx) {
  // 2 MiB are not cleared again for each small file.
  UnkeyAll(e);
  e->used = 1;
  LzwReset(&e->dict);
  e->matching = 0;
  e->literal_path = 0;
  e->half = 0;
  e->out_len = 0;
  e->flush = flush;
  e->ctx = ctx;
}

// The string the last piece ended in, written with its new entry n and
// attached.
static void CloseString(LzwEncoder* e, ULONG c) {
  ULONG n = e->n;
  e->matching = 0;
  LzwWriter w = LzwTakeWriter(e);
  LzwPutOne(&w, c);
  Unkey(e, n);
  LzwGiveWriter(e, &w);
  LzwStepAttach(e->dict.e, &e->dict.cur, c, n);
}

// Data whose codes cover at most 1.25 bytes each on average (nearly all
// literals) goes to the literal loop. Judged from the codes of a piece, at
// least 512 of them; either loop writes the same codes, so this decides
// only the speed.
enum { LITERAL_PATH_BYTES_PER_100_CODES = 125 };

static void ChoosePath(LzwEncoder* e, size_t bytes, size_t codes) {
  if (codes >= 512) e->literal_path = bytes * 100 <= codes * LITERAL_PATH_BYTES_PER_100_CODES;
}

// The general loop's last step for code c with its new entry n: written and
// attached.
static inline __attribute__((always_inline)) void WriteAndAttach(LzwEncoder* e, LzwWriter* w, LzwCursor* cur, ULONG c,
                                                                 ULONG n) {
  LzwPutOne(w, c);
  LzwStepAttach(e->dict.e, cur, c, n);
}

// The general loop, for data that compresses and for what the literal loop
// leaves.
static void FeedGeneral(LzwEncoder* e, const BYTE* data, size_t size) {
  LzwDict* d = &e->dict;
  LzwLinks* links = d->e;
  LzwCursor cur = d->cur;
  size_t i = 0;
  // The last code found, still to be written and attached: c_held with
  // n_held.
  int held = 0;
  ULONG c_held = 0, n_held = 0;
  LzwWriter w = LzwTakeWriter(e);
  const BYTE* out_start = w.at;
  while (i < size) {
    BYTE f = data[i];
    size_t k = i + 1;
    if (held) {
      // n_held becomes the pending entry: its string is c_held's and f.
      d->last_byte[n_held] = f;
      if (n_held != 0 && n_held != c_held) Key(e, n_held, c_held, f);
    } else {
      ULONG p = cur.pending;
      d->last_byte[p] = f;
      if (p != 0 && links[p].parent != p) Key(e, p, links[p].parent, f);
    }
    ULONG first = k < size ? e->child[LzwKeyOf((ULONG)f + 1, data[k])] : 0;
    if (held) {
      WriteAndAttach(e, &w, &cur, c_held, n_held);
      held = 0;
    }
    // A new entry has no key in this stream yet.
    int fresh = cur.last_code < LZW_LAST_CODE;
    ULONG n = LzwStepChooseNew(links, &cur);
    ULONG c = (ULONG)f + 1;
    // No branch on the pair's slot: where it is empty the loop's first
    // lookup finds nothing again and ends the code as a literal. On shared
    // objects literals and longer strings alternate with no pattern, so
    // that branch was as hard to predict as the loop's end.
    c = LzwPick(first != 0, first, c);
    k += first != 0;
    k = Follow(e, &c, data, k, size);
    if (k == size) {
      // The next piece may continue the string.
      e->matching = 1;
      e->c = (USHORT)c;
      e->n = (USHORT)n;
      break;
    }
    if (!fresh) UnkeyRecycled(e, n);
    held = 1;
    c_held = c;
    n_held = n;
    i = k;
  }
  // The loop ends only inside a string that the next piece may go on with,
  // the code before it written and attached. Nothing is flushed inside the
  // loop: three bytes make two codes.
  ChoosePath(e, size, (size_t)(w.at - out_start) * 2 / 3);
  LzwGiveWriter(e, &w);
  d->cur = cur;
}

// Flushes the output unless bytes more fit.
static void MakeRoom(LzwEncoder* e, size_t bytes) {
  if (e->out_len <= LZW_ENCODE_OUT - bytes) return;
  e->flush(e->ctx, e->out, e->out_len);
  e->out_len = 0;
}

// Data that does not compress goes to the literal loop first; it stops
// between two codes where its common case ends, and this loop takes the
// rest of the piece.
static void FeedChunk(LzwEncoder* e, const BYTE* data, size_t size) {
  if (e->matching) {
    ULONG c = e->c;
    size_t i = Follow(e, &c, data, 0, size);
    if (i == size) {
      e->c = (USHORT)c;
      return;
    }
    CloseString(e, c);
    data += i;
    size -= i;
  }
  if (e->literal_path) {
    ULONG codes;
    size_t done = LzwEncodeFeedLiterals(e, data, size, &codes);
    ChoosePath(e, done, codes);
    data += done;
    size -= done;
    if (size == 0) return;
  }
  FeedGeneral(e, data, size);
}

// The loops write without checking for room: each chunk is fed with room
// for a code per byte, the string closed before them, and the writer's
// four-byte store.
enum { FEED_CHUNK = 32768, CHUNK_ROOM = (FEED_CHUNK + 2) * 3 / 2 + 8 };

void LzwEncodeFeed(LzwEncoder* e, const BYTE* data, size_t size) {
  while (size > 0) {
    size_t n = size < (size_t)FEED_CHUNK ? size : (size_t)FEED_CHUNK;
    MakeRoom(e, CHUNK_ROOM);
    FeedChunk(e, data, n);
    data += n;
    size -= n;
  }
}

void LzwEncodeEnd(LzwEncoder* e) {
  // The closed string's code and the end code.
  MakeRoom(e, 8);
  if (e->matching) CloseString(e, e->c);
  LzwWriter w = LzwTakeWriter(e);
  if (w.half) {
    // The end code as a group's second code.
    LzwPutOne(&w, LZW_END_CODE);
  } else {
    // As a group's first code: the stream ends with b1.
    *w.at++ = 0;
    *w.at++ = 0;
  }
  LzwGiveWriter(e, &w);
  if (e->out_len > 0) e->flush(e->ctx, e->out, e->out_len);
  e->out_len = 0;
}

static void AppendTo(void* ctx, const BYTE* bytes, size_t count) {
  std::vector<BYTE>* out = (std::vector<BYTE>*)ctx;
  out->insert(out->end(), bytes, bytes + count);
}

void LzwEncodeStream(LzwEncoder* e, const BYTE* data, size_t size, std::vector<BYTE>* out) {
  LzwEncodeBegin(e, AppendTo, out);
  LzwEncodeFeed(e, data, size);
  LzwEncodeEnd(e);
}
