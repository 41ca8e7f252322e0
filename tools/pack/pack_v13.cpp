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
  PutWord(img, 0x96A5);
  PutWord(img, 0xFFFF);
  PutWord(img, src.date);
  PutWord(img, src.time);
  PutWord(img, src.attribute);
  // Five words come before, so ea_field is 10. The zero written there is a placeholder that
  // SetDword fills in later; it stays zero when the source has no EAs.
  size_t ea_field = ImageSize(img);
  PutDword(img, 0);
  BYTE flags = (BYTE)EntryFlags(src, opt);
  PutBytes(img, &flags, 1);
  PutBytes(img, in.stored_name.c_str(), in.stored_name.size() + 1);
  size_t data_start = ImageSize(img);
  if (!opt.no_data && !AppendFileStream(img, src, data_start, opt)) return false;
  if (!src.eas.empty()) {
    size_t ea_start = ImageSize(img);
    // Checked before the cast, since the header field holds 32 bits and a larger offset would be
    // cut.
    if (ea_start > 0xFFFFFFFFu) {
      fprintf(stderr, "pack: %s: too large for a packed file\n", in.path.c_str());
      return false;
    }
    // With no_data nothing was written since data_start, so the EA offset equals the data offset.
    SetDword(img, ea_field, (ULONG)ea_start);
    std::vector<BYTE> list = BuildFeaList(src.eas);
    AppendStream(img, list.data(), list.size(), ea_start, opt);
  }
  return true;
}
