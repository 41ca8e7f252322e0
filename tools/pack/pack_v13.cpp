// Version 1.3: header with the EA stream's offset, the data stream, then
// the EA stream (or, with no_data, the EA stream alone at the data offset).
#include "pack_layout.h"

bool PackVersion13(PackImage* img, const PackInput& in, const PackOptions& opt) {
  if (in.stored_name.size() > 259) {
    fprintf(stderr, "pack: %s: name too long\n", in.stored_name.c_str());
    return false;
  }
  PackSource src;
  if (!ReadInput(in, opt.with_eas, &src)) return false;
  if (opt.no_data && src.eas.empty()) {
    fprintf(stderr, "pack: %s: --no-data needs a file with EAs\n", in.path.c_str());
    return false;
  }
  std::vector<BYTE>* out = &img->bytes;
  PutWord(out, 0x96A5);
  PutWord(out, 0xFFFF);
  PutWord(out, src.date);
  PutWord(out, src.time);
  PutWord(out, src.attribute);
  size_t ea_field = out->size();
  PutDword(out, 0);
  out->push_back((BYTE)EntryFlags(src, opt));
  out->insert(out->end(), in.stored_name.begin(), in.stored_name.end());
  out->push_back(0);
  size_t data_start = out->size();
  if (!opt.no_data) AppendStream(img, src.data.data(), src.data.size(), data_start, opt);
  if (!src.eas.empty()) {
    size_t ea_start = out->size();
    SetDword(out, ea_field, (ULONG)ea_start);
    std::vector<BYTE> list = BuildFeaList(src.eas);
    AppendStream(img, list.data(), list.size(), ea_start, opt);
  }
  return true;
}
