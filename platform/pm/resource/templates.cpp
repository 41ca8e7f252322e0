// Reading compiled dialog templates. The check walks every offset once, so
// the accessors after it never read outside the resource.
#include "pm/resource/templates.h"

#include <cstring>

namespace os2 {
namespace {

// Validates a compiled dialog template in one pass and then reads its items in place, without
// copying texts or data blocks. dialog_template_check has to succeed first: the accessors cast the
// raw bytes straight to structs and follow offsets with no bounds tests of their own, apart from
// the item index. The pointers handed out in a DialogItem refer to the resource, so its bytes must
// outlive the item.
const DialogHeader* header_of(const void* bytes) { return static_cast<const DialogHeader*>(bytes); }

const DialogItemRecord* records_of(const void* bytes) {
  return reinterpret_cast<const DialogItemRecord*>(static_cast<const unsigned char*>(bytes) +
                                                   header_of(bytes)->m_items_offset);
}

bool text_ok(const unsigned char* base, ULONG size, uint32_t offset, bool optional) {
  if (offset == kNoOffset) return optional;
  if (offset >= size) return false;
  // A zero byte must occur before the end of the resource, so later string reads stop inside it.
  return std::memchr(base + offset, 0, size - offset) != nullptr;
}

bool block_ok(ULONG size, uint32_t offset, uint32_t length) {
  if (offset == kNoOffset) return length == 0;
  // Comparing with size - offset avoids a wrapped sum: offset 100 plus length 0xFFFFFFF0 would
  // come out as 84 in 32 bits.
  return offset <= size && length <= size - offset;
}

}  // namespace

ULONG dialog_template_check(const void* bytes, ULONG size) {
  if (!bytes || size < sizeof(DialogHeader)) return 0;
  DialogHeader h;
  // Copied rather than cast, because the alignment of bytes is only tested further down.
  std::memcpy(&h, bytes, sizeof h);
  if (h.m_magic != kDialogMagic || h.m_total_size != size || h.m_item_count == 0) return 0;
  if (reinterpret_cast<uintptr_t>(bytes) % alignof(DialogItemRecord) != 0) return 0;
  // The offset is tested against size before the subtraction, which would otherwise wrap. Dividing
  // avoids overflow in count times record size: with 60-byte records, size 144 and offset 24 leave
  // room for 2 items.
  if (h.m_items_offset % 4 != 0 || h.m_items_offset > size ||
      h.m_item_count > (size - h.m_items_offset) / sizeof(DialogItemRecord))
    return 0;
  if (h.m_focus_item != kNoParent && h.m_focus_item >= h.m_item_count) return 0;
  const unsigned char* base = static_cast<const unsigned char*>(bytes);
  const DialogItemRecord* items = records_of(bytes);
  for (uint32_t i = 0; i < h.m_item_count; ++i) {
    const DialogItemRecord& r = items[i];
    // A parent must come earlier in the list, which rules out cycles and lets items be created in
    // order with the parent already there.
    if (i == 0 ? r.m_parent != kNoParent : r.m_parent >= i) return 0;
    if (!text_ok(base, size, r.m_text_offset, false)) return 0;
    if (r.m_class_wc == 0 && !text_ok(base, size, r.m_class_offset, false)) return 0;
    if (!block_ok(size, r.m_presparams_offset, r.m_presparams_size)) return 0;
    if (!block_ok(size, r.m_ctldata_offset, r.m_ctldata_size)) return 0;
    if (r.m_presparams_offset != kNoOffset) {
      // A PRESPARAMS block: its own byte count first, then id/size/bytes.
      if (r.m_presparams_size < 4) return 0;
      uint32_t cb;
      std::memcpy(&cb, base + r.m_presparams_offset, 4);
      if (cb != r.m_presparams_size - 4) return 0;
      uint32_t at = 4;
      // Each step takes an 8-byte id and size, then the value. A 16-byte block with one 4-byte
      // value moves at from 4 to 12 to 16 and ends exactly at the block's end.
      while (at < r.m_presparams_size) {
        if (r.m_presparams_size - at < 8) return 0;
        uint32_t id_size[2];
        std::memcpy(id_size, base + r.m_presparams_offset + at, 8);
        at += 8;
        if (id_size[1] > r.m_presparams_size - at) return 0;
        at += id_size[1];
      }
    }
  }
  return h.m_item_count;
}

bool dialog_template_item(const void* bytes, ULONG index, DialogItem* item) {
  const DialogHeader* h = header_of(bytes);
  if (!item || index >= h->m_item_count) return false;
  const unsigned char* base = static_cast<const unsigned char*>(bytes);
  const DialogItemRecord& r = records_of(bytes)[index];
  item->m_class_wc = r.m_class_wc;
  // The class offset was checked only for records with class 0, so it must not be followed for
  // others.
  item->m_class_name = r.m_class_wc == 0 ? reinterpret_cast<const char*>(base + r.m_class_offset) : nullptr;
  item->m_text = reinterpret_cast<const char*>(base + r.m_text_offset);
  item->m_id = r.m_id;
  item->m_style = r.m_style;
  item->m_x = r.m_x;
  item->m_y = r.m_y;
  item->m_cx = r.m_cx;
  item->m_cy = r.m_cy;
  item->m_parent = r.m_parent;
  item->m_frame_flags = r.m_frame_flags;
  item->m_presparams = r.m_presparams_offset == kNoOffset ? nullptr : base + r.m_presparams_offset;
  item->m_presparams_size = r.m_presparams_offset == kNoOffset ? 0 : r.m_presparams_size;
  item->m_ctldata = r.m_ctldata_offset == kNoOffset ? nullptr : base + r.m_ctldata_offset;
  item->m_ctldata_size = r.m_ctldata_offset == kNoOffset ? 0 : r.m_ctldata_size;
  return true;
}

ULONG dialog_template_codepage(const void* bytes) { return header_of(bytes)->m_codepage; }
ULONG dialog_template_focus(const void* bytes) { return header_of(bytes)->m_focus_item; }

}  // namespace os2
