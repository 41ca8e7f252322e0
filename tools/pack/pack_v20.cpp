// Version 2.0: a chain of entries, each header followed by its data stream
// (when the file has contents) and its EA stream (when it has EAs), or one
// empty stream when it has neither. By default each name field is padded
// so that the header's length is a multiple of four: every stream then
// starts on a file offset the same modulo four, and a run that begins at
// any entry finds the same padding. On several processors the entries'
// streams are made by the chain's workers (pack_chain.h) and copied in here,
// in order, with the headers and the padding.
#include "pack_chain.h"
#include "pack_layout.h"

static USHORT NameField(const std::string& name, const PackOptions& opt) {
  size_t len = name.size() + 1;
  size_t even = len + (len & 1);
  while ((26 + len) % 4 != 0) len++;
  if (len > 260) len = even;  // a name this long keeps only the even length
  return (USHORT)(len + (size_t)opt.name_pad);
}

// Offsets and sizes are 32-bit in the format.
static bool Fits(size_t value, const PackInput& in) {
  if (value <= 0xFFFFFFFFu) return true;
  fprintf(stderr, "pack: %s: too large for a packed file\n", in.path.c_str());
  return false;
}

// The entries in order, their streams made here or, on several processors,
// by the chain's workers and copied in.
static bool WriteChain(PackImage* img, const std::vector<PackInput>& inputs, const PackOptions& opt,
                       ChainPool* pool) {
  size_t run_start = 0;
  for (size_t i = 0; i < inputs.size(); i++) {
    const PackInput& in = inputs[i];
    USHORT field = NameField(in.stored_name, opt);
    if (in.stored_name.size() > 259 || field > 260) {
      fprintf(stderr, "pack: %s: name too long\n", in.stored_name.c_str());
      return false;
    }
    PackSource own;
    const ChainEntry* made = NULL;
    if (pool != NULL) {
      made = WaitEntry(pool, i);
      if (!made->read_ok) {
        fprintf(stderr, "pack: %s\n", made->why.c_str());
        return false;
      }
    } else if (!ReadInput(in, opt.with_eas, &own)) {
      return false;
    }
    const PackSource& src = made != NULL ? made->src : own;
    size_t header = ImageSize(img);
    if (!Fits(header, in) || !Fits(src.size, in)) return false;
    PutWord(img, 0x96A5);
    PutWord(img, 0xFFFE);
    PutWord(img, src.date);
    PutWord(img, src.time);
    PutWord(img, src.attribute);
    PutWord(img, EntryFlags(src, opt));
    PutDword(img, 0);  // ea_offset
    PutDword(img, (ULONG)src.size);
    PutDword(img, 0);  // next_file_offset
    PutWord(img, field);
    std::string name = in.stored_name;
    name.resize(field, '\0');
    PutBytes(img, name.data(), name.size());
    if (i == 0) run_start = ImageSize(img);
    if (made != NULL && !made->streams_ok) {
      fprintf(stderr, "pack: %s\n", made->why.c_str());
      return false;
    }
    if (src.size != 0) {
      if (made == NULL) {
        if (!AppendFileStream(img, src, run_start, opt)) return false;
      } else {
        PutEntryStream(pool, i, 0, img);
        PadStream(img, run_start, opt);
      }
    }
    if (HasSecondStream(src)) {
      if (!src.eas.empty()) {
        if (!Fits(ImageSize(img), in)) return false;
        SetDword(img, header + 12, (ULONG)ImageSize(img));
      }
      if (made != NULL) {
        PutEntryStream(pool, i, 1, img);
        PadStream(img, run_start, opt);
      } else {
        std::vector<BYTE> list = SecondStreamBytes(src);
        AppendStream(img, list.data(), list.size(), run_start, opt);
      }
    }
    if (i + 1 < inputs.size()) {
      if (!Fits(ImageSize(img), in)) return false;
      SetDword(img, header + 20, (ULONG)ImageSize(img));
    }
    if (pool != NULL) ReleaseEntry(pool, i);
  }
  return true;
}

bool PackVersion20(PackImage* img, const std::vector<PackInput>& inputs, const PackOptions& opt) {
  int workers = ChainWorkers(inputs.size());
  if (workers <= 1) return WriteChain(img, inputs, opt, NULL);
  ChainPool* pool = StartChain(inputs, opt, img->path, workers);
  if (pool == NULL) return false;
  bool ok = WriteChain(img, inputs, opt, pool);
  StopChain(pool);
  return ok;
}
