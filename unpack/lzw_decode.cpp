// Decoding one code: the dictionary steps of lzw_dict.h around the emission
// of the code's string, which is copied from the window when its last
// occurrence is still there and rebuilt from the parent chain otherwise.
#include "lzw_decode.h"
#include <string.h>

void LzwDecoderReset(LzwDecoder* d) {
  LzwReset(&d->dict);
  d->phase = 0;
  d->hold = 0;
  d->mode = LZW_MODE_RUNNING;
  d->error = 0;
  d->codes = 0;
}

static int Fail(LzwDecoder* d, ULONG error) {
  d->mode = LZW_MODE_FAILED;
  d->error = error;
  return LZW_FAILED;
}

// Anything that may have changed a string some record depends on: forget
// every record so that all strings are walked from now on.
static void ForgetRecords(LzwDecoder* d) { memset(d->rec_len, 0, sizeof d->rec_len); }

// The chain from c to its literal, checked before anything is changed.
// Returns the string's length (0: no literal within LZW_MAX_CHAIN steps or
// a link to entry 0) and its first byte.
static ULONG WalkLength(const LzwDict* dict, USHORT c, BYTE* first) {
  ULONG len = 1;
  USHORT e = c;
  while (e > LZW_LITERALS) {
    if (len > LZW_MAX_CHAIN) return 0;
    e = dict->parent[e];
    len++;
  }
  if (e == 0) return 0;
  *first = (BYTE)(e - 1);
  return len;
}

// Writes the string of c (len bytes, already checked) backwards into out.
static void WalkInto(const LzwDict* dict, USHORT c, ULONG len, BYTE* out) {
  USHORT e = c;
  for (ULONG i = len; i-- > 1;) {
    out[i] = (BYTE)dict->last_byte[e];
    e = dict->parent[e];
  }
  out[0] = (BYTE)(e - 1);
}

static int DecodeCode(LzwDecoder* d, USHORT c, LzwWindow* w) {
  LzwDict* dict = &d->dict;
  if (c > dict->last_code) return Fail(d, LZW_DATA_ERROR);
  USHORT pending = dict->pending;
  if (dict->last_code == LZW_LAST_CODE && dict->child_count[dict->leaf_next[0]] != 0) {
    // An entry with children is about to be recycled: strings below it
    // change, so no record can be trusted any more.
    ForgetRecords(d);
  }
  USHORT n = LzwChooseNew(dict);

  ULONG start = w->pos;
  ULONG gen = w->gen;
  ULONG len;
  int whole = 1;  // the string went into one span without a switch
  if (c <= LZW_LITERALS) {
    BYTE b = (BYTE)(c - 1);
    dict->last_byte[pending] = b;
    w->base[w->pos++] = b;
    len = 1;
  } else if (d->rec_len[c] != 0 && d->rec_gen[c] >= w->intact_gen &&
             w->pos + d->rec_len[c] <= w->limit) {
    len = d->rec_len[c];
    const BYTE* src = w->base + d->rec_pos[c];
    BYTE* dst = w->base + w->pos;
    dict->last_byte[pending] = src[0];
    // The last byte comes from the dictionary: when c is the pending entry
    // it is the byte being written now, not yet in the window.
    memcpy(dst, src, len - 1);
    dst[len - 1] = (BYTE)dict->last_byte[c];
    w->pos += len;
  } else {
    BYTE first;
    len = WalkLength(dict, c, &first);
    if (len == 0) return Fail(d, LZW_DATA_ERROR);
    dict->last_byte[pending] = first;
    if (w->pos + len <= w->limit) {
      WalkInto(dict, c, len, w->base + w->pos);
      w->pos += len;
    } else {
      WalkInto(dict, c, len, d->scratch);
      for (ULONG i = 0; i < len; i++) {
        w->base[w->pos++] = d->scratch[i];
        if (w->pos == w->limit && i + 1 < len) {
          whole = 0;
          ULONG err = w->full(w->ctx);
          if (err != 0) return Fail(d, err);
        }
      }
    }
  }
  if (w->pos == w->limit) {
    whole = 0;
    ULONG err = w->full(w->ctx);
    if (err != 0) return Fail(d, err);
  }

  // n's string is c's followed by the next code's first byte, which lands
  // right after c's string unless the window switched in between. An entry
  // that becomes its own parent has no string and must never be copied.
  if (whole && n != c && len < 0xFFFF) {
    d->rec_pos[n] = (USHORT)start;
    d->rec_len[n] = (USHORT)(len + 1);
    d->rec_gen[n] = gen;
  } else {
    d->rec_len[n] = 0;
  }
  LzwAttach(dict, c, n);
  d->codes++;
  return LZW_NEED_INPUT;
}

int LzwDecode(LzwDecoder* d, const BYTE** next, const BYTE* end, LzwWindow* w) {
  if (d->mode == LZW_MODE_FAILED) return LZW_FAILED;
  const BYTE* p = *next;
  int r = LZW_NEED_INPUT;
  for (;;) {
    if (d->phase == 0) {
      while (end - p >= 3) {
        USHORT c1 = (USHORT)((p[0] << 4) | (p[1] >> 4));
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
