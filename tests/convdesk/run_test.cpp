// Runs of the real program with the real run and the test libraries, driven
// by the robot as a user would: translation, the replace question, failures
// with Skip, Retry and Quit, libraries that cannot be bound, a file onto
// itself, Cancel, and the gauges read back from a screenshot.
#include <gtest/gtest.h>
#include <os2.h>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include "../../convdesk/shell/request.h"
#include "png_read.h"
#include "pm/robot/robot.h"
#include "run_fixture.h"

namespace {

namespace fs = std::filesystem;

// Takes the bare file name, since the tests reach through the host for the same files that the
// program knows as C:\src. The directory is asked for on each call and is not held in a variable.
std::string Src(const char* name) { return RunTest::SrcHost() + "/" + name; }
std::string Dst(const char* name) { return RunTest::DstHost() + "/" + name; }

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Presses without waiting for the program to become idle (a library that is
// still working keeps it busy).
void PressNoWait(const char* path) { os2::robot::click(os2::robot::find(path)); }

// Four shapes of file in one run: a plain one, one with two dots, one of 300000 bytes and an empty
// one. With no targets present beforehand no question comes up, so TranslateNames returns only
// when the whole run is over.
TEST_F(RunTest, TranslatesEveryFileAndRestoresTheDirectories)
{
  std::string big(300000, 0);
  // The pattern shifts by one every 251 bytes, so a block copied twice or out of place shows up.
  // Byte 0 is 0, while byte 256 is 256 * 7 + 256 / 251 = 1793, which is 1 in a char.
  for (size_t i = 0; i < big.size(); i++) big[i] = (char)(i * 7 + i / 251);
  WriteFile(Src("a.gdw"), "alpha");
  WriteFile(Src("b.x.gdw"), "beta");
  WriteFile(Src("c.gdw"), big);
  WriteFile(Src("empty.gdw"), "");
  StartRun("copy");
  TranslateNames("a.gdw b.x.gdw c.gdw empty.gdw");
  ExpectRunOver();
  EXPECT_EQ("alpha", ReadFile(Dst("a.gdo")));
  // The target's name is cut at the first dot: b.x.gdw becomes b.gdo, not b.x.gdo.
  EXPECT_EQ("beta", ReadFile(Dst("b.gdo")));
  EXPECT_EQ(big, ReadFile(Dst("c.gdo")));
  // An empty target must still exist, because ReadFile gives "<missing>" for a file that does not.
  EXPECT_EQ("", ReadFile(Dst("empty.gdo")));
  // The whole directory is compared, so that a leftover helper file fails the test as well as a
  // missing target.
  EXPECT_EQ((std::vector<std::string>{"a.gdo", "b.gdo", "c.gdo", "empty.gdo"}), DirEntries(DstHost()));
  // The run adds a backslash to both directories while it works. Here they must have their old
  // form again, or the next run would start from altered paths.
  EXPECT_STREQ("c:\\src", RunRequest.SrcDir);
  EXPECT_STREQ("c:\\dst", RunRequest.DstDir);
  EXPECT_TRUE(ListSelection().empty());
}

// All three targets exist, so each file would bring up the question. After a single press of 307
// the run must reach its end. A second question would leave it waiting and ExpectRunOver would
// fail.
TEST_F(RunTest, YesToAllReplacesEveryTargetAfterOneQuestion)
{
  for (const char* n : {"a", "b", "c"}) {
    WriteFile(Src((std::string(n) + ".gdw").c_str()), std::string("new ") + n);
    WriteFile(Dst((std::string(n) + ".gdo").c_str()), "old");
  }
  StartRun("copy");
  TranslateNames("a.gdw b.gdw c.gdw");
  ASSERT_TRUE(os2::robot::find("600")) << "no replace question";
  EXPECT_EQ("c:\\dst\\a.gdo", Text("600/305"));
  // Yes to All can be pressed because more than one file was named. With one file the same button
  // is disabled.
  EXPECT_NE(std::string::npos, os2::robot::state(Window("600/307")).find("enabled=1"));
  EXPECT_STREQ("c:\\src\\", RunRequest.SrcDir) << "during the run the directories end with a backslash";
  EXPECT_STREQ("c:\\dst\\", RunRequest.DstDir);
  Press("600/307");
  ExpectRunOver();
  EXPECT_EQ("new a", ReadFile(Dst("a.gdo")));
  EXPECT_EQ("new b", ReadFile(Dst("b.gdo")));
  EXPECT_EQ("new c", ReadFile(Dst("c.gdo")));
  EXPECT_EQ((std::vector<std::string>{"a.gdo", "b.gdo", "c.gdo"}), DirEntries(DstHost())) << "nothing kept aside";
}

// Button 308 passes over a.gdw and the run goes on to ask about b.gdw. Button 309 then ends the
// run. c.gdw has no target and would be translated without a question, so its missing target shows
// that the run really stopped at b.gdw.
TEST_F(RunTest, NoSkipsTheFileAndCancelEndsTheRunBeforeIt)
{
  for (const char* n : {"a", "b", "c"}) WriteFile(Src((std::string(n) + ".gdw").c_str()), "new");
  WriteFile(Dst("a.gdo"), "old a");
  WriteFile(Dst("b.gdo"), "old b");
  StartRun("copy");
  TranslateNames("a.gdw b.gdw c.gdw");
  ASSERT_TRUE(os2::robot::find("600"));
  Press("600/308");
  ASSERT_TRUE(os2::robot::find("600")) << "no question for the second file";
  EXPECT_EQ("c:\\dst\\b.gdo", Text("600/305"));
  Press("600/309");
  ExpectRunOver();
  EXPECT_EQ("old a", ReadFile(Dst("a.gdo")));
  EXPECT_EQ("old b", ReadFile(Dst("b.gdo")));
  EXPECT_EQ("<missing>", ReadFile(Dst("c.gdo")));
}

TEST_F(RunTest, OneFileHasNoYesToAllAndEscapeCancels)
{
  WriteFile(Src("a.gdw"), "new");
  WriteFile(Dst("a.gdo"), "old");
  StartRun("copy");
  TranslateNames("a.gdw");
  ASSERT_TRUE(os2::robot::find("600"));
  // The button is there but disabled, hence the look at its state instead of a check that it is
  // absent.
  EXPECT_NE(std::string::npos, os2::robot::state(Window("600/307")).find("enabled=0"));
  Key("Esc");
  ExpectRunOver();
  EXPECT_EQ("old", ReadFile(Dst("a.gdo")));
}

// A directory called a.gdo takes the name that the target needs. It counts as an existing target
// and brings up the question, but Yes cannot replace it: the file fails, and the directory must
// come through under its own name.
TEST_F(RunTest, DirectoryOfTheTargetsNameIsAnExistingTarget)
{
  WriteFile(Src("a.gdw"), "new");
  fs::create_directories(Dst("a.gdo"));
  StartRun("copy");
  TranslateNames("a.gdw");
  ASSERT_TRUE(os2::robot::find("600")) << "no replace question";
  Press("600/306");
  ASSERT_TRUE(os2::robot::find("700"));
  EXPECT_EQ("Cannot create target file", Text("700/703"));
  Key("Enter");
  ExpectRunOver();
  EXPECT_TRUE(fs::is_directory(Dst("a.gdo")));
  EXPECT_EQ((std::vector<std::string>{"a.gdo"}), DirEntries(DstHost()));
}

// Only the key is pressed, so this holds the question's default button to Yes.
TEST_F(RunTest, EnterInTheReplaceQuestionMeansYes)
{
  WriteFile(Src("a.gdw"), "new");
  WriteFile(Dst("a.gdo"), "old");
  StartRun("copy");
  TranslateNames("a.gdw");
  ASSERT_TRUE(os2::robot::find("600"));
  Key("Enter");
  ExpectRunOver();
  EXPECT_EQ("new", ReadFile(Dst("a.gdo")));
}

// A first line of "#test result 7" makes the test library fail with code 7, which reads as
// "Invalid file". The source is rewritten while the error dialog waits, so the second attempt
// meets an ordinary file and succeeds.
TEST_F(RunTest, RetryTranslatesTheFileAgainWithoutAskingAgain)
{
  WriteFile(Src("a.gdw"), "#test result 7\n");
  WriteFile(Src("b.gdw"), "b");
  WriteFile(Dst("a.gdo"), "old");
  StartRun("copy");
  TranslateNames("a.gdw b.gdw");
  Press("600/306");
  ASSERT_TRUE(os2::robot::find("700")) << "no error dialog";
  EXPECT_EQ("c:\\src\\a.gdw", Text("700/701"));
  EXPECT_EQ("Invalid file", Text("700/703"));
  EXPECT_EQ("old", ReadFile(Dst("a.gdo"))) << "the old target is back while the dialog is up";
  // This must come before the press of 706, as the retry reads the source again.
  WriteFile(Src("a.gdw"), "fixed");
  Press("700/706");
  ExpectRunOver();
  // The old target was put back after the failure, so it exists again when the retry starts. The
  // Yes given earlier still has to count for this file.
  EXPECT_FALSE(os2::robot::find("600")) << "a retry asks nothing";
  EXPECT_EQ("fixed", ReadFile(Dst("a.gdo")));
  EXPECT_EQ("b", ReadFile(Dst("b.gdo")));
  EXPECT_EQ((std::vector<std::string>{"a.gdo", "b.gdo"}), DirEntries(DstHost()));
}

// Two files fail in a row, with codes 25 and 2, and their dialogs are answered by key: Enter
// passes over a.gdw, Escape at b.gdw ends the run. c.gdw would translate without trouble, so an
// empty target directory proves that it was not reached.
TEST_F(RunTest, QuitEndsTheRunAndSkipGoesOn)
{
  WriteFile(Src("a.gdw"), "#test result 25\n");
  WriteFile(Src("b.gdw"), "#test result 2\n");
  WriteFile(Src("c.gdw"), "c");
  StartRun("copy");
  TranslateNames("a.gdw b.gdw c.gdw");
  ASSERT_TRUE(os2::robot::find("700"));
  EXPECT_EQ("Cannot create target file", Text("700/703"));
  Key("Enter");  // Skip
  ASSERT_TRUE(os2::robot::find("700"));
  EXPECT_EQ("Out of memory", Text("700/703"));
  Key("Esc");  // Quit
  ExpectRunOver();
  EXPECT_TRUE(DirEntries(DstHost()).empty()) << "failed targets are deleted, c is never reached";
}

// The same code can mean different things in the two libraries: 25 is "Cannot create target file"
// for types 0 and 1, but "Invalid file" for type 2. An empty reason marks a run that must succeed.
// That is the case for 65536, or 0x10000, whose low 16 bits are zero, while 65535 is a failure.
TEST_F(RunTest, ResultCodesOfBothLibraries)
{
  const struct { int type; const char* ext; const char* directive; const char* reason; } cases[] = {
    {0, "gdw", "#test result 65536", ""},
    {0, "gdw", "#test result 65535", "Invalid file"},
    {0, "gdw", "#test result 41", "Invalid Gridwork Windows (*.gdw) file"},
    {1, "gdo", "#test result 44", "Invalid Gridwork DOS (*.gfd) file"},
    {0, "gdw", "#test result 500", "Invalid file"},
    {2, "dkw", "#test result 25", "Invalid file"},
    {2, "dkw", "#test result 41", "Invalid DK Windows (*.dkw) file"},
    {3, "dko", "#test result 91", "File is password protected"},
  };
  // One program serves all the cases, and only the type in combo box 310 changes between them.
  StartRun("copy");
  for (const auto& c : cases) {
    ChooseComboEntry(310, c.type);
    std::string name = std::string("f.") + c.ext;
    WriteFile(Src(name.c_str()), std::string(c.directive) + "\n");
    // A target left by an earlier case, such as the successful first one, would bring up the
    // replace question where the error dialog is expected. Removing a file that does not exist is
    // no error here.
    fs::remove(Dst("f.gdo"));
    fs::remove(Dst("f.gdw"));
    fs::remove(Dst("f.dko"));
    fs::remove(Dst("f.dkw"));
    TranslateNames(name.c_str());
    if (!*c.reason) {
      EXPECT_FALSE(os2::robot::find("700")) << c.directive;
      ExpectRunOver();
      continue;
    }
    ASSERT_TRUE(os2::robot::find("700")) << c.directive;
    EXPECT_EQ(c.reason, Text("700/703")) << c.directive << " type " << c.type;
    Key("Enter");
    ExpectRunOver();
  }
}

// A file that is no library and a missing file give the same message, with the full path in upper
// case. A library without the entry point loads, and fails only when the procedure is looked up.
TEST_F(RunTest, LibraryThatCannotBeLoaded)
{
  const struct { const char* kind; const char* message; } cases[] = {
    {"notalib", "Cannot find the library 'C:\\PROG\\NOTALIB\\GWCONV.DLL' or its component"},
    {"none", "Cannot find the library 'C:\\PROG\\NONE\\GWCONV.DLL' or its component"},
    {"noentry", "Incorrect library, cannot find the procedure 'Translate'"},
  };
  for (const auto& c : cases) {
    WriteFile(Src("a.gdw"), "a");
    StartRun(c.kind);
    TranslateNames("a.gdw");
    EXPECT_TRUE(os2::robot::find("300")) << "the progress dialog is open behind the message";
    EXPECT_EQ(c.message, MessageText()) << c.kind;
    DismissMessage();
    ExpectRunOver();
    EXPECT_TRUE(DirEntries(DstHost()).empty());
    // The library directory is chosen in StartRun, so each case ends its program and starts
    // another. The failed run must not change the exit code.
    EXPECT_EQ(0, Exit());
  }
}

// Type 2 looks for a procedure of another name than type 0, and the message must show the one that
// was really sought.
TEST_F(RunTest, DecksterEntryNameInTheMessage)
{
  WriteFile(Src("a.dkw"), "a");
  StartRun("noentry", 2);
  TranslateNames("a.dkw");
  EXPECT_EQ("Incorrect library, cannot find the procedure 'DKS_Translate'", MessageText());
  DismissMessage();
  ExpectRunOver();
}

TEST_F(RunTest, FileOntoItselfIsNeverHandedToTheLibrary)
{
  // The source directory twice: once by its own name, once through drive Z:
  // (the whole host), which names the same directory.
  std::string zSrc = "z:" + SrcHost();
  // The host path has forward slashes, while the program is given a path with backslashes after
  // the drive letter.
  for (char& ch : zSrc)
    if (ch == '/') ch = '\\';
  // The type turns x.gdo into x.gdo, so source and target are one file. In the first pass the two
  // directories are spelled alike. In the second they differ as text, so comparing the strings
  // would not be enough to notice it.
  for (const std::string& dst : {std::string("c:\\src"), zSrc}) {
    WriteFile(Src("x.gdo"), "keep me");
    StartRun("copy", 0, "c:\\src", dst.c_str());
    TranslateNames("x.gdo");
    EXPECT_FALSE(os2::robot::find("600")) << "no replace question for the file itself";
    ASSERT_TRUE(os2::robot::find("700")) << dst;
    EXPECT_EQ("Different file type expected", Text("700/703"));
    Key("Enter");
    ExpectRunOver();
    EXPECT_EQ("keep me", ReadFile(Src("x.gdo")));
    // One entry only: the source was not renamed aside as if it were an old target.
    EXPECT_EQ((std::vector<std::string>{"x.gdo"}), DirEntries(SrcHost()));
    EXPECT_EQ(0, Exit());
  }
}

// Here the failure comes after the user agreed to the replacement, with code 31 for a write error.
// The old target must be back under its name, with no second file beside it.
TEST_F(RunTest, FailedReplacementLeavesTheOldTarget)
{
  WriteFile(Src("a.gdw"), "#test result 31\n");
  WriteFile(Dst("a.gdo"), "old");
  StartRun("copy");
  TranslateNames("a.gdw");
  Press("600/306");
  ASSERT_TRUE(os2::robot::find("700"));
  EXPECT_EQ("Cannot write target file", Text("700/703"));
  Key("Enter");
  ExpectRunOver();
  EXPECT_EQ("old", ReadFile(Dst("a.gdo")));
  EXPECT_EQ((std::vector<std::string>{"a.gdo"}), DirEntries(DstHost()));
}

// The test library stays in a.gdw until it learns of Cancel. The presses therefore must not wait
// for an idle program, and WaitForWindow is used to see that the question has gone.
TEST_F(RunTest, CancelDuringASlowFile)
{
  WriteFile(Src("a.gdw"), "#test cancel\n");
  WriteFile(Src("b.gdw"), "b");
  WriteFile(Dst("a.gdo"), "old");
  StartRun("copy");
  TranslateNames("a.gdw b.gdw");
  PressNoWait("600/306");
  ASSERT_TRUE(WaitForWindow("600", false));
  ASSERT_TRUE(os2::robot::find("300"));
  // Gives the library time to get into the file, so that Cancel arrives in the middle of its work.
  Sleep(100);
  PressNoWait("300/2");
  ExpectRunOver();
  EXPECT_EQ("old", ReadFile(Dst("a.gdo"))) << "the replaced target is back";
  EXPECT_EQ((std::vector<std::string>{"a.gdo"}), DirEntries(DstHost())) << "the run ended at the cancelled file";
}

TEST_F(RunTest, EscapeAndTheCloseRequestDoNotDismissTheProgressDialog)
{
  // A library that never reports never learns of Cancel: the run goes on.
  WriteFile(Src("a.gdw"), "#test silent 1500\n");
  StartRun("copy");
  TranslateNamesNoWait("a.gdw");
  ASSERT_TRUE(WaitForWindow("300"));
  os2::robot::press("Esc");
  // Posted, not sent, so that the request passes through the dialog's message queue and the test
  // does not wait for an answer.
  WinPostMsg(os2::robot::find("300"), WM_CLOSE, MPVOID, MPVOID);
  PressNoWait("300/2");
  Sleep(300);
  EXPECT_TRUE(os2::robot::find("300")) << "the dialog closed before the run ended";
  ExpectRunOver();
  // Cancel was pressed, yet the target is complete: the library had no chance to hear of it and
  // finished the file.
  EXPECT_EQ("#test silent 1500\n", ReadFile(Dst("a.gdo")));
}

// Neither too large a report nor unusual increments may upset the run. The plain third file shows
// that it still goes on after both.
TEST_F(RunTest, ReportsBeyondTheFileAndOddIncrements)
{
  WriteFile(Src("a.gdw"), "#test over\n" + std::string(1000, 'a'));
  WriteFile(Src("b.gdw"), "#test increments\n");
  WriteFile(Src("c.gdw"), "c");
  StartRun("copy");
  TranslateNames("a.gdw b.gdw c.gdw");
  ExpectRunOver();
  EXPECT_EQ((std::vector<std::string>{"a.gdo", "b.gdo", "c.gdo"}), DirEntries(DstHost()));
}

TEST_F(RunTest, DestinationWithoutRoomForItsBackslashFailsTheFile)
{
  // 255 characters: the backslash before the name no longer fits, and the
  // name must not be glued to the directory's own name.
  std::string name(252, 'd');
  fs::create_directories(GuiRoot() + "/" + name);
  WriteFile(Src("a.gdw"), "a");
  std::string dir = "c:\\" + name;
  StartRun("copy", 0, "c:\\src", dir.c_str());
  // The program must take over the directory unshortened (3 characters for "c:\" and 252 for the
  // name), or the rest would test a shorter path.
  ASSERT_STREQ(dir.c_str(), RunRequest.DstDir);
  TranslateNames("a.gdw");
  ASSERT_TRUE(os2::robot::find("700")) << MessageText();
  EXPECT_EQ("Cannot open source file", Text("700/703"));
  Key("Enter");
  ExpectRunOver();
  EXPECT_TRUE(DirEntries(GuiRoot() + "/" + name).empty());
  EXPECT_STREQ(dir.c_str(), RunRequest.DstDir);
  fs::remove_all(GuiRoot() + "/" + name);
}

// The colours of one row of a gauge on the screen, left to right.
std::vector<uint32_t> GaugeRow(const std::string& png, HWND gauge, LONG y)
{
  int w = 0, h = 0;
  std::vector<uint32_t> pels;
  // EXPECT and not ASSERT, because a failing ASSERT returns without a value, which a function with
  // a result cannot do.
  EXPECT_TRUE(read_png_file(png.c_str(), &w, &h, &pels));
  RECTL rect;
  WinQueryWindowRect(gauge, &rect);
  std::vector<uint32_t> row;
  for (LONG x = 0; x < rect.xRight; x++) {
    POINTL p = {x, y};
    WinMapWindowPoints(gauge, HWND_DESKTOP, &p, 1);
    // Rows of the picture count from the top, window coordinates from the bottom: in a picture 480
    // high, y = 0 is row 479. Pels off the screen get a value that is neither blue nor white, so
    // BarLength does not take them for part of the gauge.
    row.push_back(p.x >= 0 && p.x < w && p.y >= 0 && p.y < h ? pels[(size_t)(h - 1 - p.y) * w + p.x] : 0xDEAD);
  }
  return row;
}

// Length of the blue run starting at pel 1, and whether white follows up to
// the frame.
LONG BarLength(const std::vector<uint32_t>& row)
{
  LONG n = 0;
  while (1 + n < (LONG)row.size() - 1 && row[1 + n] == 0x0000FF) n++;
  // The first and last pels are the frame and are left out. A row of frame, three blue, four white
  // and frame gives 3. Any other colour after the blue gives -1, which no expected length equals.
  for (size_t x = 1 + n; x + 1 < row.size(); x++)
    if (row[x] != 0xFFFFFF) return -1;
  return n;
}

// Each byte counts as two units, so files of 1000 and 3000 bytes make 8000 in total. The directive
// line of b.gdw has 18 characters, which are taken off its filling to keep the size at 3000.
TEST_F(RunTest, GaugesReadBackFromTheScreen)
{
  // The first file done (2000 units), the second stopped at half of its
  // 6000 units: the file gauge shows 50%, the total 5000 of 8000.
  WriteFile(Src("a.gdw"), std::string(1000, 'a'));
  WriteFile(Src("b.gdw"), "#test cancel 3000\n" + std::string(3000 - 18, 'b'));
  WriteFile(Src("c.gdw"), "#test cancel 100000000\n" + std::string(977, 'c'));
  StartRun("copy");
  TranslateNamesNoWait("a.gdw b.gdw");
  ASSERT_TRUE(WaitForWindow("300"));
  // Field 515 shows the file being worked on. The screenshot has to wait until b.gdw is reached
  // and its report has been drawn.
  for (int i = 0; i < 500 && Text("300/515") != "b.gdw"; i++) Sleep(10);
  Sleep(200);
  std::string png = RunTest::DstHost() + "/../gauges.png";
  ASSERT_EQ(0u, os2::robot::screenshot(png.c_str()));
  HWND fileGauge = Window("300/509"), totalGauge = Window("300/510");
  RECTL rect;
  WinQueryWindowRect(fileGauge, &rect);
  // The longest bar is three pels shorter than the window. For a gauge 190 wide that is 187, which
  // gives 93 for the file and 187 * 5000 / 8000 = 116 for the total.
  LONG inner = rect.xRight - 3;
  // Row 1 lies just above the lower frame and below the percentage text, so the bar is unbroken
  // there.
  std::vector<uint32_t> fileRow = GaugeRow(png, fileGauge, 1), totalRow = GaugeRow(png, totalGauge, 1);
  EXPECT_EQ(inner * 3000 / 6000, BarLength(fileRow));
  EXPECT_EQ(inner * 5000 / 8000, BarLength(totalRow));
  EXPECT_EQ(0x808080u, GaugeRow(png, fileGauge, 0)[0]) << "the frame";
  // The percentage is drawn in the picture: white pels inside the bar or
  // blue ones beyond it, somewhere in the middle rows.
  int ink = 0;
  for (LONG y = 3; y < rect.yTop - 2; y++) {
    std::vector<uint32_t> row = GaugeRow(png, fileGauge, y);
    LONG bar = inner * 3000 / 6000;
    // The bar covers pels 1 to bar. White counts as text up to there and blue counts as text after
    // it, so a plain bar without a figure would add nothing.
    for (LONG x = 1; x + 1 < (LONG)row.size(); x++) ink += (x <= bar) ? row[x] == 0xFFFFFF : row[x] == 0x0000FF;
  }
  EXPECT_GT(ink, 10) << "no percentage text";
  PressNoWait("300/2");
  ExpectRunOver();

  // A library that reports more than its file: the file gauge stops at 99%.
  TranslateNamesNoWait("c.gdw");
  ASSERT_TRUE(WaitForWindow("300"));
  Sleep(300);
  ASSERT_EQ(0u, os2::robot::screenshot(png.c_str()));
  // The 1000 bytes make 2000 units, and the huge report is cut to 1980 of them. The gauge is
  // looked up again because this run has a new dialog.
  EXPECT_EQ(inner * 99 / 100, BarLength(GaugeRow(png, Window("300/509"), 1)));
  PressNoWait("300/2");
  ExpectRunOver();
  fs::remove(png);
}

}  // namespace
