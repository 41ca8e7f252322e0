// What the three layouts of a packed file share: the choices a user makes,
// the byte helpers and the stream writer (codes, end code, padding).
#pragma once
#include <os2/types.h>
#include <stdio.h>

#include <atomic>
#include <string>
#include <vector>

#include "lzw_encode.h"
#include "pack_source.h"

struct PackOptions {
  USHORT ver11 = 0x0A14;  // version word of a 1.1/1.2 header
  int zero_groups = 0;    // extra groups of four zero bytes after each stream's padding
  int name_pad = 0;       // extra NUL bytes (even) in each 2.0 name field
  bool no_data = false;   // 1.3: only the EA stream, at the data offset
  bool need_eas = false;  // mark every entry that has EAs as needing them
  bool with_eas = true;   // carry the files' EAs
};

struct PackInput {
  std::string path;
  std::string stored_name;
  std::vector<PackEa> extra_eas = {};  // given on the command line, after the file's own
};

// Reads the input's metadata (the contents are read as they are packed)
// and adds the EAs given for it; false with the reason in why.
bool ReadInput(const PackInput& in, bool with_eas, PackSource* out, std::string* why);
// The same, the reason written to stderr.
bool ReadInput(const PackInput& in, bool with_eas, PackSource* out);

// Encodes the contents of the source's file as one stream, read in pieces
// into piece, the codes leaving through the flush given (no padding).
// Stops early when *stop becomes non-zero (stop may be NULL). False with the
// reason in why when the file cannot be read or its size is not src.size.
bool EncodeFile(LzwEncoder* e, const PackSource& src, BYTE* piece, size_t piece_size,
                void (*flush)(void* ctx, const BYTE* bytes, size_t count), void* ctx,
                const std::atomic<int>* stop, std::string* why);
// One stream of the bytes given, the codes leaving through the flush given
// (no padding).
void EncodeBytes(LzwEncoder* e, const BYTE* data, size_t size,
                 void (*flush)(void* ctx, const BYTE* bytes, size_t count), void* ctx);
// Whether a 2.0 entry has a second stream: its EA list, or the one empty
// stream of an entry without contents; and that stream's bytes.
bool HasSecondStream(const PackSource& src);
std::vector<BYTE> SecondStreamBytes(const PackSource& src);
// The size of the piece EncodeFile reads at a time.
enum { PACK_READ_PIECE = 1 << 16 };

// The file being written. Bytes go out in pieces as they are made; the
// header fields known only later are written in place. The file is made
// under a temporary name beside the output and takes the output's name
// only when it is complete.
struct PackImage {
  std::vector<BYTE> bytes;  // not yet written, from offset base on
  size_t base = 0;
  int fd = -1;
  bool failed = false;
  std::string path;
  std::string temp_path;
  LzwEncoder* encoder = nullptr;
};

// Creates the temporary file; false with a message on stderr.
bool OpenImage(PackImage* img, const std::string& path);
// ok: renames the complete file to its path (false with a message when
// that or a write failed); otherwise removes it.
bool FinishImage(PackImage* img, bool ok);
// Offset of the next byte.
size_t ImageSize(const PackImage* img);

void PutWord(PackImage* img, USHORT v);
void PutDword(PackImage* img, ULONG v);
void PutBytes(PackImage* img, const void* bytes, size_t count);
void SetDword(PackImage* img, size_t at, ULONG v);
// Appends count bytes of the file fd from offset at, copied between the
// files without passing through the image's buffer where the system can.
void PutFileBytes(PackImage* img, int fd, size_t at, size_t count);
// Zero bytes up to the next multiple of four counted from run_start, then
// the extra zero groups: what follows every stream.
void PadStream(PackImage* img, size_t run_start, const PackOptions& opt);

// Appends one compressed stream of data, then zero bytes up to the next
// multiple of four counted from run_start, then the extra zero groups.
void AppendStream(PackImage* img, const BYTE* data, size_t size, size_t run_start,
                  const PackOptions& opt);
// The same for the contents of the source's file, read in pieces; false
// with a message when it cannot be read or its size is not src.size.
bool AppendFileStream(PackImage* img, const PackSource& src, size_t run_start, const PackOptions& opt);

// The layouts; each returns false after a message on stderr.
bool PackVersion11(PackImage* img, const PackInput& in, const PackOptions& opt);
bool PackVersion13(PackImage* img, const PackInput& in, const PackOptions& opt);
bool PackVersion20(PackImage* img, const std::vector<PackInput>& in, const PackOptions& opt);

// The entry flags word: bit 0 when the source's EAs are needed.
USHORT EntryFlags(const PackSource& src, const PackOptions& opt);
