// Version 2.0: a chain of entries, each header followed by its data stream
// (when the file has contents) and its EA stream (when it has EAs), or one
// empty stream when it has neither. By default each name field is padded
// so that the header's length is a multiple of four: every stream then
// starts on a file offset the same modulo four, and a run that begins at
// any entry finds the same padding.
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

bool PackVersion20(PackImage* img, const std::vector<PackInput>& inputs, const PackOptions& opt) {
  size_t run_start = 0;
  for (size_t i = 0; i < inputs.size(); i++) {
    const PackInput& in = inputs[i];
    USHORT field = NameField(in.stored_name, opt);
    if (in.stored_name.size() > 259 || field > 260) {
      fprintf(stderr, "pack: %s: name too long\n", in.stored_name.c_str());
      return false;
    }
    PackSource src;
    if (!ReadInput(in, opt.with_eas, &src)) return false;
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
    if (src.size != 0 && !AppendFileStream(img, src, run_start, opt)) return false;
    if (!src.eas.empty()) {
      if (!Fits(ImageSize(img), in)) return false;
      SetDword(img, header + 12, (ULONG)ImageSize(img));
      std::vector<BYTE> list = BuildFeaList(src.eas);
      AppendStream(img, list.data(), list.size(), run_start, opt);
    } else if (src.size == 0) {
      AppendStream(img, NULL, 0, run_start, opt);
    }
    if (i + 1 < inputs.size()) {
      if (!Fits(ImageSize(img), in)) return false;
      SetDword(img, header + 20, (ULONG)ImageSize(img));
    }
  }
  return true;
}
