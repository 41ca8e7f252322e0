// Help libraries: the text format and the shipped sample library.
#include <os2.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "pm/help/library.h"

namespace {

// Feeds help library text to the parser and checks the panels, names and paragraphs that come out,
// then looks panels up by number and by name. A parse result of 0 means success, and another value
// is the number, counted from 1, of the line that was refused. The loader is tested apart from the
// parser, since it answers with HMERR codes instead. The tests share no state; each parse fills a
// fresh HelpLibrary.
TEST(HelpLibrary, ParsesPanelsNamesAndParagraphs) {
  const char* text =
      ".; comment\n"
      ".library Sample Help\n"
      ".panel 7 First panel\n"
      ".name first\n"
      "One line\n"
      "  joined.\n"
      "\n"
      "- item a\n"
      "- item b\n"
      "..dotted\n"
      ".panel 65535 Last\n";
  os2::HelpLibrary lib;
  ASSERT_EQ(os2::help_library_parse(text, &lib), 0);
  EXPECT_EQ(lib.m_title, "Sample Help");
  ASSERT_EQ(lib.m_panels.size(), 2u);
  const os2::HelpPanel* p = os2::help_find_panel(lib, 7);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->m_title, "First panel");
  EXPECT_EQ(p->m_name, "first");
  ASSERT_EQ(p->m_paragraphs.size(), 3u);
  EXPECT_EQ(p->m_paragraphs[0], "One line joined.");
  EXPECT_EQ(p->m_paragraphs[1], "- item a");
  // The first of two leading dots is dropped, so the line is text and not a command. It starts no
  // new paragraph either, so it is joined to item b with one space.
  EXPECT_EQ(p->m_paragraphs[2], "- item b .dotted");
  EXPECT_EQ(os2::help_find_panel_by_name(lib, "first"), p);
  EXPECT_EQ(os2::help_find_panel(lib, 8), nullptr);
}

TEST(HelpLibrary, RejectsWhatIsNoLibrary) {
  struct Row {
    const char* text;
    int bad_line;
  } rows[] = {
      {"", 1},
      {"plain text\n", 1},
      {".panel 1 x\n", 1},
      {".library L\ntext before a panel\n", 2},
      {".library L\n.panel 0 zero\n", 2},
      {".library L\n.panel 65536 big\n", 2},
      {".library L\n.panel 5 a\n.panel 5 again\n", 3},
      {".library L\n.panel x1 bad\n", 2},
      {".library L\n.frobnicate\n", 2},
      {".library L\n.name early\n", 2},
  };
  for (const Row& row : rows) {
    os2::HelpLibrary lib;
    EXPECT_EQ(os2::help_library_parse(row.text, &lib), row.bad_line) << row.text;
    EXPECT_TRUE(lib.m_panels.empty());
  }
}

TEST(HelpLibrary, MissingLibraryCannotBeOpened) {
  os2::HelpLibrary lib;
  EXPECT_EQ(os2::help_library_load("Z:\\no\\such\\dir\\TRANS.HLP", &lib),
            (ULONG)HMERR_OPEN_LIB_FILE);
  EXPECT_EQ(os2::help_library_load("", &lib), (ULONG)HMERR_OPEN_LIB_FILE);
}

TEST(HelpLibrary, TranslatorSampleHasItsMainPanel) {
  std::string path = std::string(PMCTL_SOURCE_DIR) + "/samples/help/TRANS.hlp";
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  os2::HelpLibrary lib;
  ASSERT_EQ(os2::help_library_parse(text.str(), &lib), 0);
  const os2::HelpPanel* p = os2::help_find_panel(lib, 114);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->m_title, "Translating files");
  EXPECT_FALSE(p->m_paragraphs.empty());
}

}  // namespace
