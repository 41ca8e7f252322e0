// Compiled dialog templates: the bytes that the resource compiler emits for a
// DLGTEMPLATE and that DosGetResource(RT_DIALOG) returns, and a reader that
// checks them and hands out the items.
//
// Layout (little-endian, every field 32 bits, offsets from the first byte):
//   DialogHeader                       magic "DLG1", sizes, item table, pool
//   DialogItemRecord[item_count]       item 0 is the dialog's frame
//   string/byte pool                   zero-terminated texts, presparams, ctldata
// The items are a flat list in template order; m_parent names the item that
// contains one (0 for the frame's own controls), so nesting is kept.
#pragma once
#include <cstdint>

#include "os2/types.h"

namespace os2 {

constexpr uint32_t kDialogMagic = 0x31474C44;  // "DLG1"
constexpr uint32_t kNoOffset = 0xFFFFFFFFu;
constexpr uint32_t kNoParent = 0xFFFFFFFFu;

struct DialogHeader {
  uint32_t m_magic;        // kDialogMagic
  uint32_t m_total_size;   // bytes of the whole resource
  uint32_t m_codepage;     // code page of the texts (437, 850 ...)
  uint32_t m_item_count;   // at least 1
  uint32_t m_items_offset; // DialogItemRecord array
  uint32_t m_focus_item;   // index of the item named to get the focus, or kNoParent
};

struct DialogItemRecord {
  uint32_t m_class_wc;       // predefined class: the low word of WC_* (1 WC_FRAME,
                             // 3 WC_BUTTON, 5 WC_STATIC, 6 WC_ENTRYFIELD, 7 WC_LISTBOX,
                             // 2 WC_COMBOBOX, 8 WC_SCROLLBAR, 4 WC_MENU, 9 WC_TITLEBAR ...),
                             // or 0 when m_class_offset names a registered class
  uint32_t m_class_offset;   // zero-terminated class name, or kNoOffset
  uint32_t m_text_offset;    // zero-terminated text ("" for none), code page m_codepage
  uint32_t m_id;             // window id
  uint32_t m_style;          // WS_* | class styles (FS_* for the frame)
  int32_t m_x;               // position and size in dialog units, lower-left origin,
  int32_t m_y;               // relative to the parent item
  int32_t m_cx;
  int32_t m_cy;
  uint32_t m_parent;         // index of the containing item; kNoParent for item 0
  uint32_t m_frame_flags;    // FCF_* for a frame item, else 0
  uint32_t m_presparams_offset;  // a PRESPARAMS block (ULONG cb; then PARAMs), or kNoOffset
  uint32_t m_presparams_size;    // bytes of that block, cb field included
  uint32_t m_ctldata_offset;     // control data bytes, or kNoOffset
  uint32_t m_ctldata_size;
};

// One item as the dialog builder uses it; pointers point into the resource.
struct DialogItem {
  ULONG m_class_wc;          // 0 when m_class_name is a registered class
  const char* m_class_name;  // null for a predefined class
  const char* m_text;        // never null
  ULONG m_id;
  ULONG m_style;
  LONG m_x, m_y, m_cx, m_cy; // dialog units
  ULONG m_parent;            // kNoParent for the frame
  ULONG m_frame_flags;
  const void* m_presparams;  // PRESPARAMS or null
  ULONG m_presparams_size;
  const void* m_ctldata;     // or null
  ULONG m_ctldata_size;
};

// Checks a compiled template (magic, sizes, every offset inside the bytes and
// every text terminated inside them). Returns the item count, 0 when the
// bytes are not a valid template.
ULONG dialog_template_check(const void* bytes, ULONG size);
// Reads item index of a template that passed the check. False when index is
// out of range.
bool dialog_template_item(const void* bytes, ULONG index, DialogItem* item);
ULONG dialog_template_codepage(const void* bytes);
// The item to get the focus first, or kNoParent.
ULONG dialog_template_focus(const void* bytes);

}  // namespace os2
