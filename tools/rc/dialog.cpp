// Writes compiled dialog templates with the very record layout the
// platform reads (templates.h), so the two cannot drift apart.
#include "dialog.h"

#include <cstring>

#include "pm/resource/templates.h"

namespace rc {
namespace {

// Lays out a compiled dialog template as one block: header, then fixed-size item records, then a
// pool of texts and other variable-length data. The pool is told at construction where it will
// begin in the block, so the offsets it hands out count from the start of the template and can go
// straight into the records. That works because the number of records is known beforehand and the
// pool is appended directly behind them.
class Pool {
 public:
  explicit Pool(size_t base) : m_base(base) {}
  // Pads before adding, so each piece starts at a multiple of four from the pool's start. With
  // base 200 and 3 bytes held, one zero is added and the piece gets offset 204.
  uint32_t add(const void* data, size_t size) {
    while (m_bytes.size() % 4) m_bytes.push_back(0);
    uint32_t offset = static_cast<uint32_t>(m_base + m_bytes.size());
    const unsigned char* p = static_cast<const unsigned char*>(data);
    m_bytes.insert(m_bytes.end(), p, p + size);
    return offset;
  }
  uint32_t add_text(const std::string& s) { return add(s.c_str(), s.size() + 1); }
  const std::vector<unsigned char>& bytes() const { return m_bytes; }

 private:
  size_t m_base;
  std::vector<unsigned char> m_bytes;
};

}  // namespace

std::vector<unsigned char> dialog_bytes(const std::vector<DialogItemSource>& items, unsigned codepage) {
  using os2::DialogHeader;
  using os2::DialogItemRecord;
  const size_t records_at = sizeof(DialogHeader);
  Pool pool(records_at + items.size() * sizeof(DialogItemRecord));
  std::vector<DialogItemRecord> records(items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    const DialogItemSource& s = items[i];
    DialogItemRecord& r = records[i];
    std::memset(&r, 0, sizeof r);
    r.m_class_wc = s.m_class_wc;
    r.m_class_offset = s.m_class_wc ? os2::kNoOffset : pool.add_text(s.m_class_name);
    r.m_text_offset = pool.add_text(s.m_text);
    r.m_id = s.m_id;
    r.m_style = s.m_style;
    r.m_x = s.m_x;
    r.m_y = s.m_y;
    r.m_cx = s.m_cx;
    r.m_cy = s.m_cy;
    r.m_parent = s.m_parent;
    r.m_frame_flags = s.m_frame_flags;
    if (s.m_presparams.empty()) {
      r.m_presparams_offset = os2::kNoOffset;
    } else {
      // The stored block begins with the byte count of what follows: 12 bytes of parameters give a
      // count of 12 and a size of 16.
      std::vector<unsigned char> block(4);
      uint32_t cb = static_cast<uint32_t>(s.m_presparams.size());
      std::memcpy(block.data(), &cb, 4);
      block.insert(block.end(), s.m_presparams.begin(), s.m_presparams.end());
      r.m_presparams_offset = pool.add(block.data(), block.size());
      r.m_presparams_size = static_cast<uint32_t>(block.size());
    }
    if (s.m_has_ctldata) {
      r.m_ctldata_offset = pool.add(s.m_ctldata.data(), s.m_ctldata.size());
      r.m_ctldata_size = static_cast<uint32_t>(s.m_ctldata.size());
    } else {
      r.m_ctldata_offset = os2::kNoOffset;
    }
  }
  DialogHeader h;
  std::memset(&h, 0, sizeof h);
  h.m_magic = os2::kDialogMagic;
  h.m_codepage = codepage;
  h.m_item_count = static_cast<uint32_t>(items.size());
  h.m_items_offset = static_cast<uint32_t>(records_at);
  h.m_focus_item = os2::kNoParent;
  std::vector<unsigned char> out(records_at + records.size() * sizeof(DialogItemRecord));
  out.insert(out.end(), pool.bytes().begin(), pool.bytes().end());
  // Taken after the pool is in place and before the header is copied, so that the total covers all
  // three parts.
  h.m_total_size = static_cast<uint32_t>(out.size());
  std::memcpy(out.data(), &h, sizeof h);
  std::memcpy(out.data() + records_at, records.data(), records.size() * sizeof(DialogItemRecord));
  return out;
}

}  // namespace rc
