// Resources round-trip through the resource compiler: the fixture script is
// compiled into this test program and read back through the platform's
// calls.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <os2.h>

#include "resource/pointer.h"
#include "pm/resource/templates.h"

namespace {

// Reads strings, raw bytes, pointers and dialog templates back through the platform's calls and
// compares them with values written here or with the fixture files. Strings, bytes and pointers
// take one lookup; dialogs go through load_dialog(), which fetches the template, has it checked
// and decodes it item by item, and params_of() then splits an item's presentation parameters into
// pairs. The expected values mirror the fixture script, so a change to its ids, texts or order of
// controls has to be made here too.
TEST(Strings, LoadByIdWithTheCountCopied) {
  char buffer[100];
  // The result is the length without the terminating zero: the text below has 37 characters.
  EXPECT_EQ(WinLoadString(0, NULLHANDLE, 12, sizeof buffer, buffer), 37);
  EXPECT_STREQ(buffer, "Gridwork and Deckster File Translator");
  EXPECT_EQ(WinLoadString(0, NULLHANDLE, 17, sizeof buffer, buffer), 38);
  EXPECT_STREQ(buffer, "%d file(s) selected, %ld bytes, total.");
  // UTF-8 script text in code page 437, doubled quotes, escapes.
  EXPECT_GT(WinLoadString(0, NULLHANDLE, 30, sizeof buffer, buffer), 0);
  // The literal is split after \xE1 because the e that follows is a hex digit and would be read as
  // part of the escape.
  EXPECT_STREQ(buffer, "Gr\x94\xE1" "e \"quoted\" \tA\xFA");
  EXPECT_EQ(WinLoadString(0, NULLHANDLE, 31, sizeof buffer, buffer), 0);
  EXPECT_STREQ(buffer, "");
}

TEST(Strings, TruncatesToTheBufferAndMissingIdsGiveZero) {
  char small[6];
  // Six bytes hold five characters and the terminating zero, so the result is 5 and the text stops
  // after "~Abou".
  EXPECT_EQ(WinLoadString(0, NULLHANDLE, 13, sizeof small, small), 5);
  EXPECT_STREQ(small, "~Abou");
  char buffer[16] = "untouched";
  EXPECT_EQ(WinLoadString(0, NULLHANDLE, 9999, sizeof buffer, buffer), 0);
  EXPECT_STREQ(buffer, "");
  // A buffer of size 0 has no room even for the terminating zero, so only the result is checked.
  EXPECT_EQ(WinLoadString(0, NULLHANDLE, 12, 0, buffer), 0);
  EXPECT_EQ(WinLoadString(0, 77, 12, sizeof buffer, buffer), 0);
}

// A file that cannot be opened gives an empty vector and no error, which is why the caller first
// asserts that the vector is not empty.
std::vector<unsigned char> fixture_file(const char* name) {
  std::ifstream in(std::string(RC_FIXTURE_DIR) + "/" + name, std::ios::binary);
  return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(RawResources, BytesAndSizeAsInTheFile) {
  std::vector<unsigned char> want = fixture_file("blob.bin");
  ASSERT_FALSE(want.empty());
  ULONG size = 0;
  ASSERT_EQ(DosQueryResourceSize(NULLHANDLE, 300, 5801, &size), 0u);
  EXPECT_EQ(size, want.size());
  PVOID data = nullptr;
  ASSERT_EQ(DosGetResource(NULLHANDLE, 300, 5801, &data), 0u);
  EXPECT_EQ(std::memcmp(data, want.data(), want.size()), 0);
  EXPECT_EQ(DosFreeResource(data), 0u);
  // Type and id must both match: 5801 is found under type 300, and changing either number alone
  // gives ERROR_INVALID_PARAMETER. An unknown module is told apart by ERROR_INVALID_HANDLE.
  EXPECT_EQ(DosGetResource(NULLHANDLE, 300, 5802, &data), static_cast<APIRET>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(DosGetResource(NULLHANDLE, 301, 5801, &data), static_cast<APIRET>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(DosGetResource(5, 300, 5801, &data), static_cast<APIRET>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(DosGetResource(NULLHANDLE, 300, 5801, nullptr), static_cast<APIRET>(ERROR_INVALID_PARAMETER));
  int local = 0;
  // An address that did not come from DosGetResource is refused with an error of its own.
  EXPECT_EQ(DosFreeResource(&local), static_cast<APIRET>(ERROR_INVALID_ADDRESS));
}

TEST(Pointers, LoadFromResourceWithMask) {
  for (ULONG id : {1u, 984u}) {
    HPOINTER p = WinLoadPointer(HWND_DESKTOP, NULLHANDLE, id);
    ASSERT_NE(p, 0u) << id;
    const os2::PointerImage* image = os2::pointer_image(p);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->m_width, 2);
    EXPECT_EQ(image->m_pels[0], 0xFFFF0000u);
    // Only the top byte counts for the second pixel: 0 there means the mask made it transparent,
    // whatever colour remains in the lower 24 bits.
    EXPECT_EQ(image->m_pels[1] >> 24, 0u);
    EXPECT_TRUE(WinDestroyPointer(p));
  }
  EXPECT_EQ(WinLoadPointer(HWND_DESKTOP, NULLHANDLE, 2), 0u);
}

struct WantItem {
  // The number of a predefined class, with m_class_name null; 0 when the class is given by name,
  // as in the UserClass row.
  ULONG m_class_wc;
  const char* m_class_name;
  const char* m_text;
  ULONG m_id;
  ULONG m_style;
  LONG m_x, m_y, m_cx, m_cy;
  // Index of the parent in the item list. The dialog itself is item 0 and has os2::kNoParent; its
  // direct children have 0.
  ULONG m_parent;
};

// Uses EXPECT and not ASSERT because ASSERT needs a function that returns void. A template that
// fails the check has a count of 0, which gives an empty list and code page 0, so callers assert
// the size before they index.
std::vector<os2::DialogItem> load_dialog(ULONG id, ULONG* codepage) {
  PVOID data = nullptr;
  ULONG size = 0;
  EXPECT_EQ(DosGetResource(NULLHANDLE, RT_DIALOG, id, &data), 0u);
  EXPECT_EQ(DosQueryResourceSize(NULLHANDLE, RT_DIALOG, id, &size), 0u);
  ULONG count = os2::dialog_template_check(data, size);
  std::vector<os2::DialogItem> items(count);
  for (ULONG i = 0; i < count; ++i) EXPECT_TRUE(os2::dialog_template_item(data, i, &items[i]));
  *codepage = count ? os2::dialog_template_codepage(data) : 0;
  return items;
}

TEST(Dialogs, EveryControlKindWithItsClassStyleAndPlace) {
  ULONG codepage;
  std::vector<os2::DialogItem> items = load_dialog(100, &codepage);
  EXPECT_EQ(codepage, 437u);
  const ULONG vis = WS_VISIBLE, tab = WS_TABSTOP, grp = WS_GROUP;
  // One row for each item in template order, the dialog first. The comparison goes by position, so
  // a control added in the middle of the script needs its row at the same place.
  const WantItem want[] = {
      {1, nullptr, "Gridwork and Deckster File Translator", 100,
       FS_NOBYTEALIGN | FS_DLGBORDER | vis | WS_CLIPSIBLINGS | WS_SAVEBITS | FS_SCREENALIGN, 48, 41, 339, 163,
       os2::kNoParent},
      {5, nullptr, "File ~Name:", 9999, SS_TEXT | DT_LEFT | DT_TOP | grp | vis | DT_MNEMONIC, 7, 151, 46, 8, 0},
      {6, nullptr, "", 302, ES_LEFT | tab | vis | ES_MARGIN | ES_AUTOSCROLL, 9, 139, 112, 8, 0},
      {7, nullptr, "", 303, tab | vis | LS_EXTENDEDSEL | LS_MULTIPLESEL | LS_HORZSCROLL, 7, 64, 116, 68, 0},
      {2, nullptr, "", 319, CBS_SIMPLE | tab | vis | CBS_DROPDOWNLIST, 7, 0, 116, 45, 0},
      {5, nullptr, "Centred", 320, SS_TEXT | DT_CENTER | grp | vis, 7, 30, 50, 8, 0},
      {5, nullptr, "Right", 321, SS_TEXT | DT_RIGHT | vis, 60, 30, 50, 8, 0},
      {5, nullptr, "Source Directory:", 311, SS_GROUPBOX | grp | vis, 131, 104, 202, 26, 0},
      {3, nullptr, "~Browse...", 313, BS_PUSHBUTTON | tab | vis | BS_NOPOINTERFOCUS, 270, 108, 54, 13, 0},
      {3, nullptr, "~Translate", DID_OK, BS_PUSHBUTTON | BS_DEFAULT | tab | vis | BS_NOPOINTERFOCUS, 270, 43, 54,
       13, 0},
      {3, nullptr, "Help", 114, BS_PUSHBUTTON | vis | BS_HELP | BS_NOPOINTERFOCUS, 270, 8, 54, 13, 0},
      {5, nullptr, "", 113, SS_FGNDFRAME | vis, 7, 7, 213, 11, 0},
      {0, "UserClass", "", 509, vis, 61, 33, 187, 9, 0},
      {5, nullptr, "#1", 983, SS_ICON | vis | grp, 4, 24, 21, 16, 0},
      {3, nullptr, "Check", 401, BS_AUTOCHECKBOX | tab | vis, 1, 2, 3, 4, 0},
      {3, nullptr, "Radio", 402, BS_AUTORADIOBUTTON | tab | vis, 1, 2, 3, 4, 0},
      {3, nullptr, "Plain check", 403, BS_CHECKBOX | tab | vis, 1, 2, 3, 4, 0},
      {3, nullptr, "Plain radio", 404, BS_RADIOBUTTON | tab | vis, 1, 2, 3, 4, 0},
  };
  // Must stop the test on a mismatch, since the loop indexes want with the positions of items.
  ASSERT_EQ(items.size(), std::size(want));
  for (size_t i = 0; i < items.size(); ++i) {
    const os2::DialogItem& got = items[i];
    const WantItem& w = want[i];
    // Puts the control's id into a failure message, as the loop index alone would not say which
    // control differs.
    SCOPED_TRACE(w.m_id);
    EXPECT_EQ(got.m_class_wc, w.m_class_wc);
    if (w.m_class_name)
      EXPECT_STREQ(got.m_class_name, w.m_class_name);
    else
      EXPECT_EQ(got.m_class_name, nullptr);
    EXPECT_STREQ(got.m_text, w.m_text);
    EXPECT_EQ(got.m_id, w.m_id);
    EXPECT_EQ(got.m_style, w.m_style) << std::hex << got.m_style << " " << w.m_style;
    EXPECT_EQ(got.m_x, w.m_x);
    EXPECT_EQ(got.m_y, w.m_y);
    EXPECT_EQ(got.m_cx, w.m_cx);
    EXPECT_EQ(got.m_cy, w.m_cy);
    EXPECT_EQ(got.m_parent, w.m_parent);
  }
  // The frame creation flags are held apart from m_style, so the rows above do not cover them.
  EXPECT_EQ(items[0].m_frame_flags, static_cast<ULONG>(FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON));
}

// A PRESPARAMS block: cb, then (id, size, bytes) entries.
std::vector<std::pair<ULONG, std::string>> params_of(const os2::DialogItem& item) {
  std::vector<std::pair<ULONG, std::string>> out;
  if (!item.m_presparams) return out;
  const unsigned char* p = static_cast<const unsigned char*>(item.m_presparams);
  ULONG cb;
  std::memcpy(&cb, p, 4);
  // cb does not count its own four bytes, hence the 4 added to reach the size of the whole block.
  EXPECT_EQ(cb + 4, item.m_presparams_size);
  size_t at = 4;
  while (at < item.m_presparams_size) {
    ULONG id, size;
    std::memcpy(&id, p + at, 4);
    std::memcpy(&size, p + at + 4, 4);
    // Built with an explicit size, so zero bytes inside a value or at its end are kept.
    out.emplace_back(id, std::string(reinterpret_cast<const char*>(p + at + 8), size));
    // Entries follow each other without padding. A font value "8.Helv" with its zero is 7 bytes,
    // so its entry takes 15: at goes from 4 to 19, and cb is 15 when it is the only entry.
    at += 8 + size;
  }
  return out;
}

TEST(Dialogs, PresentationParametersAndControlData) {
  ULONG codepage;
  std::vector<os2::DialogItem> items = load_dialog(100, &codepage);
  ASSERT_GE(items.size(), 13u);
  auto frame = params_of(items[0]);
  ASSERT_EQ(frame.size(), 1u);
  EXPECT_EQ(frame[0].first, static_cast<ULONG>(PP_FONTNAMESIZE));
  // The length 7 takes in the terminating zero, which is part of the stored value; the 4 for "16."
  // below does the same.
  EXPECT_EQ(frame[0].second, std::string("8.Helv", 7));
  auto list = params_of(items[3]);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].second, std::string("16.", 4));
  EXPECT_EQ(items[1].m_presparams, nullptr);
  const os2::DialogItem& gauge = items[12];
  auto colour = params_of(gauge);
  ASSERT_EQ(colour.size(), 1u);
  EXPECT_EQ(colour[0].first, static_cast<ULONG>(PP_FOREGROUNDCOLORINDEX));
  LONG index;
  ASSERT_EQ(colour[0].second.size(), 4u);
  // Copied out, not read through a cast, because the bytes in a string need not be aligned for a
  // LONG. The size is asserted first.
  std::memcpy(&index, colour[0].second.data(), 4);
  EXPECT_EQ(index, CLR_BLUE);
  const unsigned char want_ctl[] = {8, 0, 0x00, 0x7D, 'a', 'b', 0};
  // Seven bytes in all: the data ends right after the zero of its text, with nothing added to
  // round it up.
  ASSERT_EQ(gauge.m_ctldata_size, sizeof want_ctl);
  EXPECT_EQ(std::memcmp(gauge.m_ctldata, want_ctl, sizeof want_ctl), 0);
  EXPECT_EQ(items[1].m_ctldata, nullptr);
}

TEST(Dialogs, NestedControlsKeepTheirParent) {
  ULONG codepage;
  std::vector<os2::DialogItem> items = load_dialog(101, &codepage);
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].m_y, -35);
  EXPECT_EQ(items[0].m_style, static_cast<ULONG>(FS_NOBYTEALIGN | FS_DLGBORDER));  // not visible
  EXPECT_EQ(items[1].m_class_wc, 1u);
  EXPECT_EQ(items[1].m_frame_flags, static_cast<ULONG>(FCF_BORDER));
  EXPECT_EQ(items[2].m_parent, 1u);
  EXPECT_EQ(items[2].m_x, -2);
  // The control after the nested block belongs to the dialog again, so the parent goes back from 1
  // to 0 when the inner block ends.
  EXPECT_EQ(items[3].m_parent, 0u);
  EXPECT_STREQ(items[3].m_text, "After");
  // The id is kept to 16 bits: -1 comes back as 0xFFFF in the ULONG and not as 0xFFFFFFFF.
  EXPECT_EQ(items[3].m_id, 0xFFFFu);  // written -1
}

TEST(Dialogs, CorruptTemplatesAreRefused) {
  PVOID data = nullptr;
  ULONG size = 0;
  ASSERT_EQ(DosGetResource(NULLHANDLE, RT_DIALOG, 100, &data), 0u);
  DosQueryResourceSize(NULLHANDLE, RT_DIALOG, 100, &size);
  // The damage is done to a copy, because the other tests read the same template from the
  // program's resource.
  std::vector<unsigned char> copy(static_cast<unsigned char*>(data),
                                             static_cast<unsigned char*>(data) + size);
  // The copy must pass while it is whole; otherwise the refusals below would prove nothing about
  // the damage.
  ASSERT_GT(os2::dialog_template_check(copy.data(), size), 0u);
  EXPECT_EQ(os2::dialog_template_check(copy.data(), size - 1), 0u);  // truncated
  EXPECT_EQ(os2::dialog_template_check(copy.data(), 10), 0u);
  std::vector<unsigned char> bad = copy;
  bad[0] ^= 1;  // magic
  EXPECT_EQ(os2::dialog_template_check(bad.data(), size), 0u);
  bad = copy;
  // Point item 1's text outside the resource.
  os2::DialogItemRecord record;
  // The item records start right after the header, so item 1 lies one record further on. It is
  // copied out and back because the byte buffer promises no alignment for the struct.
  size_t at = sizeof(os2::DialogHeader) + sizeof(os2::DialogItemRecord);
  std::memcpy(&record, bad.data() + at, sizeof record);
  record.m_text_offset = size + 100;
  std::memcpy(bad.data() + at, &record, sizeof record);
  EXPECT_EQ(os2::dialog_template_check(bad.data(), size), 0u);
  bad = copy;
  // A text without its terminating zero at the very end.
  bad[size - 1] = 'x';
  EXPECT_EQ(os2::dialog_template_check(bad.data(), size), 0u);
  EXPECT_EQ(os2::dialog_template_check(nullptr, size), 0u);
}

}  // namespace
