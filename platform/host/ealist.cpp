// Entries of both list forms are walked by their next-entry offsets; every
// step is bounds-checked against the list's own length before it is read.
#include "host/ealist.h"

#include <cstring>

namespace os2 {

// Converts between packed EA records and vectors that own copies of the names and values. A list
// starts with its 4-byte total length, which counts itself, so the first entry is at offset 4.
// Both parsers check an entry before copying it and then follow its next-entry offset; on failure,
// entries already read stay in the output. The writer produces the layout that parse_fea2list
// reads.
APIRET parse_fea2list(const FEA2LIST* list, ULONG max_bytes, std::vector<Ea>* out, ULONG* error_offset,
                      std::vector<ULONG>* offsets) {
  out->clear();
  if (offsets) offsets->clear();
  *error_offset = 0;
  const unsigned char* base = (const unsigned char*)list;
  ULONG total = list->cbList;
  // A total of exactly 4 is a valid empty list.
  if (total < 4 || total > max_bytes) return ERROR_EA_LIST_INCONSISTENT;
  ULONG off = 4;
  while (off < total) {
    *error_offset = off;
    if (total - off < 8) return ERROR_EA_LIST_INCONSISTENT;
    FEA2 head;
    // Copied out because an entry need not be aligned for direct access.
    memcpy(&head, base + off, 8);
    // Header, name, terminator and value: a 2-byte name with a 3-byte value needs 14. The field
    // widths keep this sum far from overflowing.
    ULONG need = 8 + head.cbName + 1 + head.cbValue;
    if (need > total - off) return ERROR_EA_LIST_INCONSISTENT;
    const char* name = (const char*)base + off + 8;
    // The first NUL must sit exactly at cbName, so a name with one inside is refused too.
    if (head.cbName == 0 || name[head.cbName] != '\0' || memchr(name, 0, head.cbName))
      return ERROR_INVALID_EA_NAME;
    Ea ea;
    ea.name.assign(name, head.cbName);
    ea.flags = head.fEA;
    ea.value.assign(name + head.cbName + 1, head.cbValue);
    out->push_back(std::move(ea));
    // Kept parallel to out, so apply_eaop can turn the index of a failed EA into its offset.
    if (offsets) offsets->push_back(off);
    if (head.oNextEntryOffset == 0) break;
    // A step shorter than the entry would overlap it. One that lands exactly on the end is
    // accepted and ends the loop.
    if (head.oNextEntryOffset < need || head.oNextEntryOffset > total - off) return ERROR_EA_LIST_INCONSISTENT;
    off += head.oNextEntryOffset;
  }
  *error_offset = 0;
  return NO_ERROR;
}

APIRET parse_gea2list(const GEA2LIST* list, std::vector<std::string>* names, ULONG* error_offset) {
  names->clear();
  *error_offset = 0;
  const unsigned char* base = (const unsigned char*)list;
  ULONG total = list->cbList;
  // cbList is the only bound here, so the caller's buffer must really be that long.
  if (total < 4) return ERROR_EA_LIST_INCONSISTENT;
  ULONG off = 4;
  while (off < total) {
    *error_offset = off;
    if (total - off < 5) return ERROR_EA_LIST_INCONSISTENT;
    GEA2 head;
    memcpy(&head, base + off, 5);
    // The fixed part is 5 bytes, a 4-byte offset and the name length; a 2-byte name needs 8.
    ULONG need = 5 + head.cbName + 1;
    if (need > total - off) return ERROR_EA_LIST_INCONSISTENT;
    const char* name = (const char*)base + off + 5;
    if (head.cbName == 0 || name[head.cbName] != '\0') return ERROR_INVALID_EA_NAME;
    names->emplace_back(name, head.cbName);
    if (head.oNextEntryOffset == 0) break;
    if (head.oNextEntryOffset < need || head.oNextEntryOffset > total - off) return ERROR_EA_LIST_INCONSISTENT;
    off += head.oNextEntryOffset;
  }
  *error_offset = 0;
  return NO_ERROR;
}

APIRET write_fea2list(const std::vector<Ea>& eas, FEA2LIST* list) {
  ULONG room = list->cbList;
  ULONG need = fea2list_size(eas);
  if (need > room) {
    // Nothing but cbList is changed, so the caller can retry with a buffer of that size.
    list->cbList = need;
    return ERROR_BUFFER_OVERFLOW;
  }
  unsigned char* base = (unsigned char*)list;
  ULONG off = 4;
  for (size_t i = 0; i < eas.size(); ++i) {
    const Ea& ea = eas[i];
    ULONG size = 8 + (ULONG)ea.name.size() + 1 + (ULONG)ea.value.size();
    // Entries start on 4-byte boundaries: a size of 14 steps 16. The last entry gets 0, which ends
    // the list.
    ULONG step = i + 1 < eas.size() ? ((size + 3) & ~3u) : 0;
    FEA2 head;
    head.oNextEntryOffset = step;
    head.fEA = ea.flags;
    head.cbName = (BYTE)ea.name.size();
    head.cbValue = (USHORT)ea.value.size();
    memcpy(base + off, &head, 8);
    memcpy(base + off + 8, ea.name.data(), ea.name.size());
    base[off + 8 + ea.name.size()] = 0;
    memcpy(base + off + 8 + ea.name.size() + 1, ea.value.data(), ea.value.size());
    // Clears the padding so that old buffer contents do not remain in the list.
    if (step) memset(base + off + size, 0, step - size);
    off += step ? step : size;
  }
  list->cbList = need;
  return NO_ERROR;
}

}  // namespace os2
