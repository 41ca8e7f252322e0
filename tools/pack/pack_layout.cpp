#include "pack_layout.h"

void PutWord(std::vector<BYTE>* out, USHORT v) {
  out->push_back((BYTE)(v & 0xFF));
  out->push_back((BYTE)(v >> 8));
}

void PutDword(std::vector<BYTE>* out, ULONG v) {
  for (int k = 0; k < 4; k++) out->push_back((BYTE)(v >> (8 * k)));
}

void SetDword(std::vector<BYTE>* out, size_t at, ULONG v) {
  for (int k = 0; k < 4; k++) (*out)[at + k] = (BYTE)(v >> (8 * k));
}

void AppendStream(PackImage* img, const BYTE* data, size_t size, size_t run_start,
                  const PackOptions& opt) {
  LzwEncodeStream(img->encoder, data, size, &img->bytes);
  while ((img->bytes.size() - run_start) % 4 != 0) img->bytes.push_back(0);
  img->bytes.insert(img->bytes.end(), (size_t)opt.zero_groups * 4, 0);
}

USHORT EntryFlags(const PackSource& src, const PackOptions& opt) {
  if (src.eas.empty()) return 0;
  if (opt.need_eas) return 1;
  for (const PackEa& ea : src.eas)
    if (ea.flags & 0x80) return 1;
  return 0;
}

bool ReadInput(const PackInput& in, bool with_eas, PackSource* out) {
  if (!ReadPackSource(in.path, with_eas, out)) return false;
  out->eas.insert(out->eas.end(), in.extra_eas.begin(), in.extra_eas.end());
  return true;
}
