/*
 * Buffers the output image in memory, writes it in pieces to a temporary file and renames that
 * file over the requested path at the end. The Put functions append to bytes, which holds the
 * image from offset base on; Flush moves that window forward. Compressed streams go from the
 * encoder through TakeCodes back into PutBytes. OpenImage must come first and FinishImage last,
 * and the failed flag carries a write error from anywhere in between to FinishImage.
 */
#include "pack_layout.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

enum { WRITE_AT = 1 << 20 };

// pwrite may write less than asked, so the loop goes on from the first unwritten byte. A return of
// zero counts as failure, which keeps the loop from spinning.
static bool WriteAll(int fd, const BYTE* bytes, size_t count, off_t at) {
  while (count > 0) {
    ssize_t n = pwrite(fd, bytes, count, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    count -= (size_t)n;
    at += n;
  }
  return true;
}

static void Flush(PackImage* img) {
  if (img->bytes.empty()) return;
  if (!img->failed && !WriteAll(img->fd, img->bytes.data(), img->bytes.size(), (off_t)img->base)) {
    fprintf(stderr, "pack: %s: %s\n", img->path.c_str(), strerror(errno));
    img->failed = true;
  }
  // base moves on even after a failed write, so the offsets from ImageSize stay consistent while
  // the caller goes on; the failed flag stops further writes and messages.
  img->base += img->bytes.size();
  img->bytes.clear();
}

static void FlushIfFull(PackImage* img) {
  if (img->bytes.size() >= WRITE_AT) Flush(img);
}

bool OpenImage(PackImage* img, const std::string& path) {
  // The finished file is renamed over the path: a device, a pipe or a
  // directory there would be replaced (or the rename fail at the end).
  struct stat st;
  if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    fprintf(stderr, "pack: cannot write %s: not a regular file\n", path.c_str());
    return false;
  }
  img->path = path;
  img->temp_path = path + ".partXXXXXX";
  // mkstemp overwrites the six X characters in place, so it needs a writable array ended by a NUL.
  // The name it chose is copied back below for the later rename or unlink.
  std::vector<char> name(img->temp_path.begin(), img->temp_path.end());
  name.push_back(0);
  img->fd = mkstemp(name.data());
  if (img->fd < 0) {
    fprintf(stderr, "pack: cannot write %s: %s\n", path.c_str(), strerror(errno));
    return false;
  }
  img->temp_path = name.data();
  // mkstemp makes the file for its owner alone; give it the mode a new
  // file gets.
  mode_t mask = umask(0);
  umask(mask);
  fchmod(img->fd, 0666 & ~mask);
  img->bytes.reserve(WRITE_AT + LZW_ENCODE_OUT);
  return true;
}

bool FinishImage(PackImage* img, bool ok) {
  if (img->fd < 0) return false;
  if (ok) Flush(img);
  ok = ok && !img->failed;
  // close can report a late write error, so it must succeed before the rename puts the file in the
  // output's place.
  if (close(img->fd) != 0 && ok) {
    fprintf(stderr, "pack: %s: %s\n", img->path.c_str(), strerror(errno));
    ok = false;
  }
  img->fd = -1;
  if (ok && rename(img->temp_path.c_str(), img->path.c_str()) != 0) {
    fprintf(stderr, "pack: cannot write %s: %s\n", img->path.c_str(), strerror(errno));
    ok = false;
  }
  if (!ok) unlink(img->temp_path.c_str());
  return ok;
}

size_t ImageSize(const PackImage* img) { return img->base + img->bytes.size(); }

void PutWord(PackImage* img, USHORT v) {
  img->bytes.push_back((BYTE)(v & 0xFF));
  img->bytes.push_back((BYTE)(v >> 8));
}

void PutDword(PackImage* img, ULONG v) {
  for (int k = 0; k < 4; k++) img->bytes.push_back((BYTE)(v >> (8 * k)));
}

void PutBytes(PackImage* img, const void* bytes, size_t count) {
  const BYTE* b = (const BYTE*)bytes;
  img->bytes.insert(img->bytes.end(), b, b + count);
  FlushIfFull(img);
}

// Stores the low byte first, and places each byte on its own because the field may straddle base:
// with base 100 and at 98, bytes 98 and 99 go to the file and bytes 100 and 101 into bytes[0] and
// bytes[1]. The field must already have been appended.
void SetDword(PackImage* img, size_t at, ULONG v) {
  BYTE b[4];
  for (int k = 0; k < 4; k++) b[k] = (BYTE)(v >> (8 * k));
  for (int k = 0; k < 4; k++) {
    if (at + k >= img->base) {
      img->bytes[at + k - img->base] = b[k];
    } else if (!img->failed && !WriteAll(img->fd, b + k, 1, (off_t)(at + k))) {
      fprintf(stderr, "pack: %s: %s\n", img->path.c_str(), strerror(errno));
      img->failed = true;
    }
  }
}

void PutFileBytes(PackImage* img, int fd, size_t at, size_t count) {
  // Flushing first makes base the file offset where the copied bytes belong; the copies below use
  // explicit offsets, and base is advanced once at the end.
  Flush(img);
  off_t from = (off_t)at, to = (off_t)img->base;
  size_t left = count;
  while (left > 0 && !img->failed) {
    ssize_t n = copy_file_range(fd, &from, img->fd, &to, left, 0);
    if (n < 0 && errno == EINTR) continue;
    // An error here is not final: the loop below takes over at from and to with what is left.
    if (n <= 0) break;
    left -= (size_t)n;
  }
  // Where the system cannot copy between these files, through a buffer.
  BYTE piece[1 << 16];
  while (left > 0 && !img->failed) {
    ssize_t n = pread(fd, piece, left < sizeof piece ? left : sizeof piece, from);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || !WriteAll(img->fd, piece, (size_t)n, to)) {
      if (n == 0) errno = EIO;
      fprintf(stderr, "pack: %s: %s\n", img->path.c_str(), strerror(errno));
      img->failed = true;
      break;
    }
    from += n;
    to += n;
    left -= (size_t)n;
  }
  img->base += count;
}

// With run_start 23 and the image at 30, 7 % 4 = 3, so one zero byte brings it to 31; zero_groups
// = 2 then adds eight more.
void PadStream(PackImage* img, size_t run_start, const PackOptions& opt) {
  while ((ImageSize(img) - run_start) % 4 != 0) img->bytes.push_back(0);
  img->bytes.insert(img->bytes.end(), (size_t)opt.zero_groups * 4, 0);
  FlushIfFull(img);
}

static void TakeCodes(void* ctx, const BYTE* bytes, size_t count) { PutBytes((PackImage*)ctx, bytes, count); }

void EncodeBytes(LzwEncoder* e, const BYTE* data, size_t size,
                 void (*flush)(void* ctx, const BYTE* bytes, size_t count), void* ctx) {
  LzwEncodeBegin(e, flush, ctx);
  LzwEncodeFeed(e, data, size);
  LzwEncodeEnd(e);
}

bool HasSecondStream(const PackSource& src) { return !src.eas.empty() || src.size == 0; }

std::vector<BYTE> SecondStreamBytes(const PackSource& src) {
  return src.eas.empty() ? std::vector<BYTE>() : BuildFeaList(src.eas);
}

void AppendStream(PackImage* img, const BYTE* data, size_t size, size_t run_start,
                  const PackOptions& opt) {
  EncodeBytes(img->encoder, data, size, TakeCodes, img);
  PadStream(img, run_start, opt);
}

bool EncodeFile(LzwEncoder* e, const PackSource& src, BYTE* piece, size_t piece_size,
                void (*flush)(void* ctx, const BYTE* bytes, size_t count), void* ctx,
                const std::atomic<int>* stop, std::string* why) {
  LzwEncodeBegin(e, flush, ctx);
  int fd = open(src.path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *why = src.path + ": " + strerror(errno);
    LzwEncodeEnd(e);
    return false;
  }
  posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  unsigned long long total = 0;
  bool ok = true;
  while (stop == NULL || stop->load(std::memory_order_relaxed) == 0) {
    ssize_t n = read(fd, piece, piece_size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *why = src.path + ": " + strerror(errno);
      ok = false;
      break;
    }
    if (n == 0) break;
    total += (unsigned long long)n;
    LzwEncodeFeed(e, piece, (size_t)n);
  }
  close(fd);
  // The byte count must match the size taken with the metadata. A read cut short by stop fails
  // here too when bytes were left.
  if (ok && total != src.size) {
    *why = src.path + ": changed while it was read";
    ok = false;
  }
  LzwEncodeEnd(e);
  return ok;
}

bool AppendFileStream(PackImage* img, const PackSource& src, size_t run_start, const PackOptions& opt) {
  // One static buffer serves every call, so two threads must not be in here at once.
  static BYTE piece[PACK_READ_PIECE];
  std::string why;
  bool ok = EncodeFile(img->encoder, src, piece, sizeof piece, TakeCodes, img, NULL, &why);
  PadStream(img, run_start, opt);
  if (!ok) fprintf(stderr, "pack: %s\n", why.c_str());
  return ok;
}

USHORT EntryFlags(const PackSource& src, const PackOptions& opt) {
  if (src.eas.empty()) return 0;
  if (opt.need_eas) return 1;
  // One EA with bit 0x80 set is enough to mark the whole entry.
  for (const PackEa& ea : src.eas)
    if (ea.flags & 0x80) return 1;
  return 0;
}

bool ReadInput(const PackInput& in, bool with_eas, PackSource* out, std::string* why) {
  if (!ReadPackSource(in.path, with_eas, out, why)) return false;
  // The given EAs follow the file's own sorted ones; a name present in both stays in the list
  // twice.
  out->eas.insert(out->eas.end(), in.extra_eas.begin(), in.extra_eas.end());
  return true;
}

bool ReadInput(const PackInput& in, bool with_eas, PackSource* out) {
  std::string why;
  if (ReadInput(in, with_eas, out, &why)) return true;
  fprintf(stderr, "pack: %s\n", why.c_str());
  return false;
}
