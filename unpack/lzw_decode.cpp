// Decoding one code: the dictionary steps of lzw_dict.h around the emission
// of the code's string, which is copied from the window when its last
// occurrence is still there and rebuilt from the parent chain otherwise.
#include "lzw_decode.h"
#include <string.h>

// Anything that may have changed a string some record depends on: forget
// every record so that all strings are walked from now on.
static void ForgetRecords(LzwDecoder* d) {
  for (int k = 0; k < LZW_ENTRIES; k++) d->dict.e[k].rec_len = 0;
}

void LzwDecoderReset(LzwDecoder* d) {
  LzwReset(&d->dict);
  ForgetRecords(d);
  d->gen_epoch = 0;
  d->phase = 0;
  d->hold = 0;
  d->mode = LZW_MODE_RUNNING;
  d->error = 0;
  d->codes = 0;
  for (int k = 0; k < 256; k++) d->literal[k] = (BYTE)k;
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
    out[i] = dict->e[x].last_byte;
    x = dict->e[x].parent;
  }
  out[0] = (BYTE)(x - 1);
}

// The window started a new span: records are compared by the low 16 bits
// of their span, so records from 65,536 spans ago must not look current.
static ULONG SpanStarted(LzwDecoder* d, LzwWindow* w) {
  if ((w->gen >> 16) != d->gen_epoch) {
    d->gen_epoch = w->gen >> 16;
    ForgetRecords(d);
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
static int EmitWalked(LzwDecoder* d, USHORT c, LzwWindow* w, ULONG* len_out, int* whole) {
  LzwDict* dict = &d->dict;
  BYTE first;
  ULONG len = WalkLength(dict, c, &first);
  if (len == 0) return Fail(d, LZW_DATA_ERROR);
  dict->e[dict->pending].last_byte = first;
  if (w->pos + len <= w->limit) {
    WalkInto(dict, c, len, w->base + w->pos);
    w->pos += len;
  } else {
    WalkInto(dict, c, len, d->scratch);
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

static inline int DecodeCode(LzwDecoder* d, USHORT c, LzwWindow* w) {
  LzwDict* dict = &d->dict;
  if (c > dict->last_code) return Fail(d, LZW_DATA_ERROR);
  if (dict->last_code == LZW_LAST_CODE && dict->e[dict->e[0].leaf_next].child_count != 0) {
    // An entry with children is about to be recycled: strings below it
    // change, so no record can be trusted any more.
    ForgetRecords(d);
  }
  USHORT n = LzwChooseNew(dict);
  if (dict->last_code == LZW_LAST_CODE) {
    // The oldest leaves are cold entries: fetch the next head's
    // successor and parent now, two codes before they are needed.
    const LzwEntry* head = &dict->e[dict->e[n].leaf_next];
    __builtin_prefetch(&dict->e[head->leaf_next]);
    __builtin_prefetch(&dict->e[head->parent]);
  }

  ULONG start = w->pos;
  USHORT gen = (USHORT)w->gen;
  LzwEntry* ce = &dict->e[c];
  int literal = c <= LZW_LITERALS;
  ULONG len = literal ? 1 : ce->rec_len;
  int known = literal || (len != 0 && (USHORT)(gen - ce->rec_gen) <= w->gen - w->intact_gen);
  int whole = 1;  // the string went into one span without a switch
  if (known && w->pos + len + COPY_CHUNK <= w->limit) {
    const BYTE* src = literal ? d->literal + (c - 1) : w->base + ce->rec_pos;
    BYTE* dst = w->base + w->pos;
    dict->e[dict->pending].last_byte = src[0];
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
    dst[len - 1] = ce->last_byte;
    w->pos += len;
  } else if (EmitWalked(d, c, w, &len, &whole) == LZW_FAILED) {
    return LZW_FAILED;
  }

  // c's string now stands at start: later copies take this, the most
  // recent occurrence. n's string is c's followed by the next code's first
  // byte, which lands right after it unless the window switched in
  // between. An entry that becomes its own parent has no string and must
  // never be copied.
  LzwEntry* ne = &dict->e[n];
  if (whole && n != c) {
    if (!literal) {
      ce->rec_pos = (USHORT)start;
      ce->rec_len = (USHORT)len;
      ce->rec_gen = gen;
    }
    ne->rec_pos = (USHORT)start;
    ne->rec_len = (USHORT)(len + 1);
    ne->rec_gen = gen;
  } else {
    ne->rec_len = 0;
  }
  LzwAttach(dict, c, n);
  d->codes++;
  return LZW_NEED_INPUT;
}

int LzwDecode(LzwDecoder* d, const BYTE** next, const BYTE* end, LzwWindow* w) {
  if (d->mode == LZW_MODE_FAILED) return LZW_FAILED;
  SpanStarted(d, w);
  const BYTE* p = *next;
  int r = LZW_NEED_INPUT;
  for (;;) {
    if (d->phase == 0) {
      while (end - p >= 3) {
        USHORT c1 = (USHORT)((p[0] << 4) | (p[1] >> 4));
        if (end - p >= 6) {
          // The entries of the next group's codes, ahead of their use.
          __builtin_prefetch(&d->dict.e[(p[3] << 4) | (p[4] >> 4)]);
          __builtin_prefetch(&d->dict.e[((p[4] & 0x0F) << 8) | p[5]]);
        }
        if (c1 == LZW_END_CODE) {
          p += 2;
          r = LZW_ENDED;
          goto out;
        }
        if (DecodeCode(d, c1, w) == LZW_FAILED) goto failed;
        USHORT c2 = (USHORT)(((p[1] & 0x0F) << 8) | p[2]);
        p += 3;
        if (c2 == LZW_END_CODE) {
          r = LZW_ENDED;
          goto out;
        }
        if (DecodeCode(d, c2, w) == LZW_FAILED) goto failed;
      }
    }
    if (p == end) goto out;
    // A group split between two input spans, byte by byte.
    BYTE b = *p++;
    if (d->phase == 0) {
      d->hold = b;
      d->phase = 1;
      continue;
    }
    USHORT c;
    if (d->phase == 1) {
      c = (USHORT)((d->hold << 4) | (b >> 4));
      d->hold = (USHORT)(b & 0x0F);
      d->phase = 2;
    } else {
      c = (USHORT)((d->hold << 8) | b);
      d->phase = 0;
    }
    if (c == LZW_END_CODE) {
      d->phase = 0;
      r = LZW_ENDED;
      goto out;
    }
    if (DecodeCode(d, c, w) == LZW_FAILED) goto failed;
  }
failed:
  r = LZW_FAILED;
out:
  *next = p;
  return r;
}
