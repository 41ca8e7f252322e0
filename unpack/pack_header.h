// The record of one packed entry and the reading of entry headers from any
// byte source (an open packed file, or memory). Only the parsing lives
// here; positioning and messages belong to the caller.
#pragma once
#include <os2/types.h>

enum {
  PACK_SIGNATURE = 0x96A5,
  PACK_VER_13 = 0xFFFF,
  PACK_VER_20 = 0xFFFE,
  PACK_NAME_MAX = 260,        // stored name with its NUL
  PACK_PREFIX_SIZE = 10,
  PACK_FIXED_20 = 26,         // fixed part of a 2.0 header
  PACK_HEADER_11 = 23,
  PACK_NEED_EAS = 0x0001,     // flags: the entry must not be restored without its EAs
};

struct pack_header {
  USHORT pack_flag;
  USHORT ver;
  USHORT date;
  USHORT time;
  USHORT attribute;
  USHORT flags;
  ULONG ea_offset;
  ULONG file_size;
  ULONG next_file_offset;
  USHORT filename_length;
  CHAR file_name[PACK_NAME_MAX];
};

enum EntryKind { ENTRY_PLAIN = 1, ENTRY_PACKED = 2 };

// A source of header bytes: read() fills up to want bytes, sets *got (fewer
// at the end of the data) and returns 0, or returns the platform's error code.
struct ByteSource {
  ULONG (*read)(void* ctx, BYTE* buf, ULONG want, ULONG* got);
  void* ctx;
};

enum HeaderResult {
  HDR_PACKED,       // h filled, *data_offset = offset of the first stream from the header's start
  HDR_PLAIN,        // not a packed file (fewer than 10 bytes, or no signature)
  HDR_BAD_VERSION,  // signature with an unknown ver
  HDR_CORRUPT,      // truncated header, name without NUL, bad filename_length
  HDR_READ_FAILED,  // the source failed; *error holds its code
};

int IsVersion11(USHORT ver);

// Reads one header from src. For a 1.3 header up to 260 name bytes are
// read, more than the header holds: the caller positions the source at
// *data_offset afterwards. The name in h is always NUL-terminated.
int ReadPackHeader(ByteSource* src, pack_header* h, ULONG* data_offset, ULONG* error);

// The 26 fixed bytes of a 2.0 header (signature and ver already checked by
// the caller or not): fills h up to filename_length. HDR_CORRUPT when
// filename_length is odd, 0 or above 260.
int ParseFixed20(const BYTE* bytes, pack_header* h);

// The name field of a 2.0 header (filename_length bytes): HDR_CORRUPT
// when it holds no NUL.
int TakeName20(const BYTE* bytes, pack_header* h);

// True when the four bytes start a 2.0 header (A5 96 FE FF).
int IsHeader20Start(const BYTE* bytes);
