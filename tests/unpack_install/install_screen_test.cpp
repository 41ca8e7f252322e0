// The diskette prompts and the transfer notice, read cell by cell from the
// captured screen while the real program runs, with keys fed to it: Enter
// goes on, Ctrl+C stops (exit code 3), and an ended standard input fails the
// file instead of waiting for ever.
#include "install_fixture.h"

namespace {

const char kTitle[] = "Sample Product 1.0";

struct Screen {
  std::vector<std::string> text = std::vector<std::string>(25, std::string(80, ' '));
  std::vector<std::vector<int>> attr = std::vector<std::vector<int>>(25, std::vector<int>(80, 0x07));

  void put(int row, int col, const std::string& s) { text[row].replace(col, s.size(), s); }
};

// The prompt as laid out from message 1218 (diskette 0) or 1220.
Screen expected_prompt(int diskette, int colour_attr) {
  Screen s;
  for (int r = 0; r < 25; r++) s.attr[r].assign(80, r < 24 ? colour_attr : 0x70);
  std::string title = kTitle;
  s.put(1, 14, "Installing " + title);
  if (diskette == 0) {
    s.put(9, 12, "Remove the diskette from drive A.");
    s.put(11, 12, "Insert the " + title);
    s.put(12, 12, "Installation Diskette into drive A.  Then, press Enter.");
  } else {
    s.put(9, 17, "Remove the diskette from drive A.");
    s.put(11, 17, "Insert the " + title);
    s.put(12, 17, "Diskette " + std::to_string(diskette) + " into drive A.  Then, press Enter.");
  }
  return s;
}

// The transfer notice over a screen: rows 9 to 15, columns 3 to 76, in 0x70
// with the double-line frame, the text on row 12. Frame characters are
// marked '#' here and checked apart.
void lay_notice(Screen* s) {
  for (int r = 9; r <= 15; r++) {
    s->put(r, 3, std::string(74, ' '));
    for (int c = 3; c <= 76; c++) s->attr[r][c] = 0x70;
  }
  s->put(12, 24, "Transferring files, please wait...");
}

const char* const kTop = "\u2554";
const char* const kLine = "\u2550";
const char* const kTopRight = "\u2557";
const char* const kSide = "\u2551";
const char* const kBottom = "\u255a";
const char* const kBottomRight = "\u255d";

std::string repeat(const char* s, int n) {
  std::string out;
  for (int i = 0; i < n; i++) out += s;
  return out;
}

// Compares a capture with the expected screen; the rows 9 to 15 hold the
// frame when framed is set.
void expect_screen(const CaptureFile& got, const Screen& want, bool framed) {
  ASSERT_TRUE(got.ok);
  for (int r = 0; r < 25; r++) {
    std::string row = want.text[r];
    if (framed && r >= 9 && r <= 15) {
      std::string inner = row.substr(4, 72);
      if (r == 9) row = row.substr(0, 3) + kTop + repeat(kLine, 72) + kTopRight + row.substr(77);
      else if (r == 15) row = row.substr(0, 3) + kBottom + repeat(kLine, 72) + kBottomRight + row.substr(77);
      else row = row.substr(0, 3) + kSide + inner + kSide + row.substr(77);
    }
    EXPECT_EQ(row, got.text[r]) << "row " << r;
    for (int c = 0; c < 80; c++) {
      if (got.attr(r, c) != want.attr[r][c]) {
        ADD_FAILURE() << "attribute of row " << r << " column " << c << ": " << std::hex << got.attr(r, c)
                      << " instead of " << want.attr[r][c];
        break;
      }
    }
  }
}

class InstallScreen : public InstallFixture {
 protected:
  void SetUp() override {
    InstallFixture::SetUp();
    write(root / "src/one", "first file\r\n");
    write(root / "src/two", "second file\r\n");
    fs::create_directories(root / "c/APP");
    make_table(std::string("title ") + kTitle +
               "\n"
               "group 1 0 \\APP\n"
               "file 0 ONE.TXT src/one\n"
               "file 1 TWO.TXT src/two plain\n");
  }
  // Puts a diskette's images into drive A:.
  void insert(int diskette) {
    fs::remove_all(root / "a");
    fs::create_directories(root / "a");
    for (const auto& e : fs::directory_iterator(root / ("IMG/DISK_" + std::to_string(diskette)))) {
      fs::copy_file(e.path(), root / "a" / e.path().filename());
    }
  }
};

TEST_F(InstallScreen, PromptsAreAnsweredWithEnterAndTheNoticeIsShown) {
  ChildProcess* p = start({"D:\\TABLE.BIN", "C:", "1"});
  ASSERT_TRUE(wait_until([&] { return screen_shows("Installation Diskette into drive A."); }))
      << read(screen) << p->wait(100).err;
  CaptureFile first = read_capture(screen);
  expect_screen(first, expected_prompt(0, 0x71), false);
  EXPECT_EQ("beeps 1 1200 130", first.beeps);
  EXPECT_EQ("cursor 0 0 hidden", first.cursor);

  insert(0);
  p->write_stdin("x\r");  // any other key is passed over
  ASSERT_TRUE(wait_until([&] { return screen_shows("Diskette 1 into drive A."); })) << read(screen);
  CaptureFile second = read_capture(screen);
  expect_screen(second, expected_prompt(1, 0x71), false);
  EXPECT_EQ("beeps 2 1200 130", second.beeps);
  EXPECT_EQ("first file\r\n", read(root / "c/APP/ONE.TXT"));

  insert(1);
  p->write_stdin("\x1bk1C00");  // Enter by its scan code alone
  ChildResult r = p->wait();
  EXPECT_TRUE(r.exited && r.code == 0) << r.err;
  EXPECT_EQ("second file\r\n", read(root / "c/APP/TWO.TXT"));
  EXPECT_EQ("C:\\APP\\ONE.TXT\r\nC:\\APP\\TWO.TXT\r\n       1 file(s) copied.\r\n       1 file(s) unpacked.\r\n",
            r.out);

  // The notice drawn over the second prompt; then the cursor is back.
  Screen want = expected_prompt(1, 0x71);
  lay_notice(&want);
  CaptureFile last = read_capture(screen);
  expect_screen(last, want, true);
  EXPECT_EQ("cursor 0 0 shown", last.cursor);
}

TEST_F(InstallScreen, NoticeAloneWhenEveryFileIsThere) {
  ChildResult r = run({"D:\\TABLE.BIN", "D:\\IMG", "C:", "1"});
  EXPECT_TRUE(r.exited && r.code == 0) << r.err;
  Screen want;  // the screen as it was: blanks in 0x07
  lay_notice(&want);
  CaptureFile got = read_capture(screen);
  expect_screen(got, want, true);
  EXPECT_EQ("beeps 0", got.beeps);
}

TEST_F(InstallScreen, MonochromeDisplayAndNoKeysEver) {
  // Standard input is closed: nothing can answer the prompt.
  ChildResult r = run({"D:\\TABLE.BIN", "C:", "1"}, {"OS2_VIO_DISPLAY=mono"});
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(2, r.code);
  EXPECT_TRUE(contains(r.out, "A:\\ONE.TXT\r\n")) << r.out;
  EXPECT_TRUE(contains(r.err, "SYS1227: The diskette cannot be asked for")) << r.err;
  CaptureFile got = read_capture(screen);
  expect_screen(got, expected_prompt(0, 0x70), false);
  EXPECT_EQ("beeps 1 1200 130", got.beeps);  // one prompt: the group ended there
  EXPECT_FALSE(fs::exists(root / "c/APP/TWO.TXT"));
}

TEST_F(InstallScreen, UnknownDisplayTakesTheMonochromeColours) {
  ChildResult r = run({"D:\\TABLE.BIN", "C:", "1"}, {"OS2_VIO_DISPLAY=3,99"});
  EXPECT_EQ(2, r.code);
  expect_screen(read_capture(screen), expected_prompt(0, 0x70), false);
}

TEST_F(InstallScreen, CtrlCDuringThePromptStopsWithExitCode3) {
  ChildProcess* p = start({"D:\\TABLE.BIN", "C:", "1"});
  ASSERT_TRUE(wait_until([&] { return screen_shows("Installation Diskette into drive A."); })) << read(screen);
  p->write_stdin("\x03");
  ChildResult r = p->wait();
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(3, r.code) << r.err;
  EXPECT_TRUE(contains(r.out, "^C\r\n")) << r.out;
  EXPECT_FALSE(contains(r.out, "file(s)")) << r.out;  // no counts after Ctrl+C
  EXPECT_FALSE(fs::exists(root / "c/APP/ONE.TXT"));
  EXPECT_EQ("cursor 0 0 shown", read_capture(screen).cursor);
}

}  // namespace
