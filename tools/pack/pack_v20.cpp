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

bool PackVersion20(PackImage* img, const std::vector<PackInput>& inputs, const PackOptions& opt) {
  std::vector<BYTE>* out = &img->bytes;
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
    size_t header = out->size();
    PutWord(out, 0x96A5);
    PutWord(out, 0xFFFE);
    PutWord(out, src.date);
    PutWord(out, src.time);
    PutWord(out, src.attribute);
    PutWord(out, EntryFlags(src, opt));
    PutDword(out, 0);  // ea_offset
    PutDword(out, (ULONG)src.data.size());
    PutDword(out, 0);  // next_file_offset
    PutWord(out, field);
    out->insert(out->end(), in.stored_name.begin(), in.stored_name.end());
    out->insert(out->end(), field - in.stored_name.size(), 0);
    if (i == 0) run_start = out->size();
    if (!src.data.empty()) AppendStream(img, src.data.data(), src.data.size(), run_start, opt);
    if (!src.eas.empty()) {
      SetDword(out, header + 12, (ULONG)out->size());
      std::vector<BYTE> list = BuildFeaList(src.eas);
      AppendStream(img, list.data(), list.size(), run_start, opt);
    } else if (src.data.empty()) {
      AppendStream(img, NULL, 0, run_start, opt);
    }
    if (i + 1 < inputs.size()) SetDword(out, header + 20, (ULONG)out->size());
  }
  return true;
}
