// Header parsing for the three header versions, all numbers little-endian.
#include "pack_header.h"
#include <string.h>

// The low byte comes first, so the bytes A5 96 give 0x96A5, which is PACK_SIGNATURE.
static USHORT Word(const BYTE* b) { return (USHORT)(b[0] | (b[1] << 8)); }
static ULONG Dword(const BYTE* b) {
  return (ULONG)b[0] | ((ULONG)b[1] << 8) | ((ULONG)b[2] << 16) | ((ULONG)b[3] << 24);
}

int IsVersion11(USHORT ver) {
  return ver == 0x0A0A || ver == 0x0A14 || ver == 0x0A1E || ver == 0x1400;
}

// These four bytes are PACK_SIGNATURE and PACK_VER_20 as stored, low byte first. The caller must
// supply at least four bytes.
int IsHeader20Start(const BYTE* b) {
  return b[0] == 0xA5 && b[1] == 0x96 && b[2] == 0xFE && b[3] == 0xFF;
}

// Reads until want bytes arrived or the source has no more.
static ULONG ReadFully(ByteSource* src, BYTE* buf, ULONG want, ULONG* got) {
  *got = 0;
  while (*got < want) {
    ULONG n = 0;
    ULONG err = src->read(src->ctx, buf + *got, want - *got, &n);
    if (err != 0) return err;
    // The end of the data is not an error here: the result is 0 with *got below want, so callers
    // compare *got themselves to detect truncation.
    if (n == 0) break;
    *got += n;
  }
  return 0;
}

static void ClearRecord(pack_header* h) { memset(h, 0, sizeof *h); }

int ParseFixed20(const BYTE* b, pack_header* h) {
  h->pack_flag = Word(b);
  h->ver = Word(b + 2);
  h->date = Word(b + 4);
  h->time = Word(b + 6);
  h->attribute = Word(b + 8);
  h->flags = Word(b + 10);
  h->ea_offset = Dword(b + 12);
  h->file_size = Dword(b + 16);
  h->next_file_offset = Dword(b + 20);
  h->filename_length = Word(b + 24);
  // The upper limit keeps the name that Read20 reads next within its PACK_NAME_MAX buffer, and
  // TakeName20's copy within file_name.
  if (h->filename_length == 0 || h->filename_length > PACK_NAME_MAX || (h->filename_length & 1))
    return HDR_CORRUPT;
  return HDR_PACKED;
}

// Relies on filename_length having passed ParseFixed20. The NUL may stand anywhere in the field;
// bytes after it are copied too, but end no string.
int TakeName20(const BYTE* bytes, pack_header* h) {
  if (memchr(bytes, 0, h->filename_length) == NULL) return HDR_CORRUPT;
  memcpy(h->file_name, bytes, h->filename_length);
  return HDR_PACKED;
}

static int Read13(ByteSource* src, pack_header* h, ULONG* data_offset, ULONG* error) {
  BYTE b[5];
  ULONG got;
  if ((*error = ReadFully(src, b, 5, &got)) != 0) return HDR_READ_FAILED;
  if (got < 5) return HDR_CORRUPT;
  h->ea_offset = Dword(b);
  h->flags = b[4];
  BYTE name[PACK_NAME_MAX];
  // This header stores no name length, so a full buffer is requested and the NUL ends the name. A
  // small file may deliver fewer bytes, hence the search covers only got.
  if ((*error = ReadFully(src, name, PACK_NAME_MAX, &got)) != 0) return HDR_READ_FAILED;
  const BYTE* nul = (const BYTE*)memchr(name, 0, got);
  if (nul == NULL) return HDR_CORRUPT;
  // The data follows the NUL directly: 10 prefix bytes, 5 fixed bytes, then the name. "A.TXT" has
  // len 5, so the offset is 15 + 5 + 1 = 21.
  ULONG len = (ULONG)(nul - name);
  memcpy(h->file_name, name, len + 1);
  *data_offset = 15 + len + 1;
  return HDR_PACKED;
}

static int Read20(ByteSource* src, const BYTE* prefix, pack_header* h, ULONG* data_offset,
                  ULONG* error) {
  BYTE b[PACK_FIXED_20];
  // The source is already past the prefix, so its 10 bytes are joined with the next 16 to give
  // ParseFixed20 the 26 it expects.
  memcpy(b, prefix, PACK_PREFIX_SIZE);
  ULONG got;
  if ((*error = ReadFully(src, b + PACK_PREFIX_SIZE, 16, &got)) != 0) return HDR_READ_FAILED;
  if (got < 16) return HDR_CORRUPT;
  if (ParseFixed20(b, h) != HDR_PACKED) return HDR_CORRUPT;
  BYTE name[PACK_NAME_MAX];
  if ((*error = ReadFully(src, name, h->filename_length, &got)) != 0) return HDR_READ_FAILED;
  if (got < h->filename_length) return HDR_CORRUPT;
  if (TakeName20(name, h) != HDR_PACKED) return HDR_CORRUPT;
  *data_offset = PACK_FIXED_20 + h->filename_length;
  return HDR_PACKED;
}

static int Read11(ByteSource* src, pack_header* h, ULONG* data_offset, ULONG* error) {
  BYTE name[13];
  ULONG got;
  if ((*error = ReadFully(src, name, 13, &got)) != 0) return HDR_READ_FAILED;
  if (got < 13) return HDR_CORRUPT;
  memcpy(h->file_name, name, 13);
  // The 13-byte field need not contain a NUL, so one is added behind it.
  h->file_name[13] = 0;
  *data_offset = PACK_HEADER_11;
  return HDR_PACKED;
}

int ReadPackHeader(ByteSource* src, pack_header* h, ULONG* data_offset, ULONG* error) {
  // Versions 1.1 and 1.3 fill fewer fields than 2.0; those they lack, such as next_file_offset,
  // stay 0.
  ClearRecord(h);
  *data_offset = 0;
  *error = 0;
  BYTE b[PACK_PREFIX_SIZE];
  ULONG got;
  if ((*error = ReadFully(src, b, PACK_PREFIX_SIZE, &got)) != 0) return HDR_READ_FAILED;
  // Too short for a prefix means a plain file, whereas running out of bytes after a valid
  // signature and a known version is HDR_CORRUPT.
  if (got < PACK_PREFIX_SIZE || Word(b) != PACK_SIGNATURE) {
    ClearRecord(h);
    return HDR_PLAIN;
  }
  h->pack_flag = Word(b);
  h->ver = Word(b + 2);
  h->date = Word(b + 4);
  h->time = Word(b + 6);
  h->attribute = Word(b + 8);
  if (h->ver == PACK_VER_13) return Read13(src, h, data_offset, error);
  if (h->ver == PACK_VER_20) return Read20(src, b, h, data_offset, error);
  if (IsVersion11(h->ver)) return Read11(src, h, data_offset, error);
  return HDR_BAD_VERSION;
}
