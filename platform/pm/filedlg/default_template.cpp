// The layout of the standard file dialog (dialog units).
#include "pm/filedlg/default_template.h"

#include <cstring>
#include <string>

#include "pm/resource/templates.h"

namespace os2::fdlg {
namespace {

// Builds the template as one block that holds offsets, not pointers: the header, one fixed-size
// record for each item, then the texts. Room for the records is set aside first, so the offset of
// a text is final once it is appended. The header comes last because it holds the total size. The
// block ends up in the caller's vector, which owns the memory behind the returned pointer.
struct Item {
  ULONG m_wc;
  const char* m_text;
  ULONG m_id;
  ULONG m_style;
  LONG m_x, m_y, m_cx, m_cy;
};

}  // namespace

const void* default_template(const char* title, bool help_button, std::vector<uint32_t>* storage) {
  const ULONG text = WS_VISIBLE | SS_TEXT | DT_LEFT | DT_TOP | DT_MNEMONIC | WS_GROUP;
  // Item 0 is the dialog itself. Cancel has no WS_GROUP, so it belongs to the group that OK
  // starts.
  std::vector<Item> items = {
      {1, title, DID_FILE_DIALOG, FS_DLGBORDER | WS_CLIPSIBLINGS | WS_SAVEBITS, 0, 0, 296, 160},
      {5, "File ~name:", DID_FILENAME_TXT, text, 8, 146, 100, 8},
      {6, "", DID_FILENAME_ED, WS_VISIBLE | WS_TABSTOP | ES_MARGIN | ES_AUTOSCROLL, 10, 134, 276, 8},
      {5, "Dri~ve:", DID_DRIVE_TXT, text, 8, 120, 60, 8},
      {2, "", DID_DRIVE_CB, WS_VISIBLE | WS_TABSTOP | WS_GROUP | CBS_DROPDOWNLIST, 8, 60, 130, 58},
      {5, "File ~type:", DID_FILTER_TXT, text, 150, 120, 60, 8},
      {2, "", DID_FILTER_CB, WS_VISIBLE | WS_TABSTOP | WS_GROUP | CBS_DROPDOWNLIST, 150, 60, 136, 58},
      {5, "~Directory:", DID_DIRECTORY_TXT, text, 8, 94, 60, 8},
      {7, "", DID_DIRECTORY_LB, WS_VISIBLE | WS_TABSTOP | WS_GROUP, 8, 24, 130, 68},
      {5, "~File:", DID_FILES_TXT, text, 150, 94, 60, 8},
      {7, "", DID_FILES_LB, WS_VISIBLE | WS_TABSTOP | WS_GROUP, 150, 24, 136, 68},
      {3, "~OK", DID_OK, WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFAULT, 8, 4, 50, 14},
      {3, "Cancel", DID_CANCEL, WS_VISIBLE | WS_TABSTOP, 62, 4, 50, 14},
  };
  // Help joins the group of OK but is no tab stop.
  if (help_button) items.push_back({3, "Help", DID_HELP_PB, WS_VISIBLE | BS_HELP | BS_NOPOINTERFOCUS, 116, 4, 50, 14});
  uint32_t header = sizeof(DialogHeader);
  std::vector<unsigned char> bytes(header + items.size() * sizeof(DialogItemRecord));
  for (size_t i = 0; i < items.size(); ++i) {
    DialogItemRecord r{};
    r.m_class_wc = items[i].m_wc;
    r.m_class_offset = kNoOffset;
    r.m_text_offset = static_cast<uint32_t>(bytes.size());
    std::string t = items[i].m_text ? items[i].m_text : "";
    bytes.insert(bytes.end(), t.begin(), t.end());
    bytes.push_back(0);
    r.m_id = items[i].m_id;
    r.m_style = items[i].m_style;
    r.m_x = items[i].m_x, r.m_y = items[i].m_y, r.m_cx = items[i].m_cx, r.m_cy = items[i].m_cy;
    // Each control names record 0, the dialog, as its parent.
    r.m_parent = i == 0 ? kNoParent : 0;
    r.m_frame_flags = i == 0 ? (FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER) : 0;
    r.m_presparams_offset = kNoOffset;
    r.m_ctldata_offset = kNoOffset;
    // The address is taken only now, because the appends above may have moved the buffer.
    std::memcpy(&bytes[header + i * sizeof r], &r, sizeof r);
  }
  while (bytes.size() % 4) bytes.push_back(0);
  DialogHeader h{kDialogMagic, static_cast<uint32_t>(bytes.size()), 850,
                 static_cast<uint32_t>(items.size()), header, kNoParent};
  std::memcpy(bytes.data(), &h, sizeof h);
  // The padding makes this division exact: 2001 bytes become 2004, or 501 words.
  storage->assign(bytes.size() / 4, 0);
  std::memcpy(storage->data(), bytes.data(), bytes.size());
  return storage->data();
}

}  // namespace os2::fdlg
