// The directory browse dialog of the real program, opened by the two Browse
// buttons and driven as a user would: OK at once, typed directories, the
// directory list by keyboard and mouse, a drive change, and the cases where
// nothing may come back (a missing directory, a file, a path too long).
#include "gui_fixture.h"
#include <os2.h>
#include <filesystem>
#include <fstream>
#include <string>
#include "pm/robot/robot.h"

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// Drives the browse dialog through simulated clicks and keys and checks what reaches the main
// window and the profile. A test writes the starting directories to the profile, starts the
// program, opens the dialog and then compares its field, list and focus after each step. Controls
// are addressed by window id paths: 100 is the main window, 200 the dialog and 256 the message
// box. Much of the checking is about how many OKs a choice needs, since OK may open a directory,
// move the focus or end the dialog.
class BrowseTest : public ProgramTest {
protected:
  void StartIn(const char* src, const char* dst = "d:\\dwork")
  {
    WriteProfile(src, dst, "0");
    Start();
  }
  // Opens the dialog with a Browse button (313 source, 216 destination).
  void Open(const char* button = "100/313")
  {
    Click(button);
    ASSERT_TRUE(os2::robot::find("200")) << "no browse dialog";
  }
  bool IsOpen() { return os2::robot::find("200") != NULLHANDLE; }
  std::string Field() { return Text("200/516"); }
  Names Dirs() { return os2::robot::list_items(Window("200/264")); }
  std::string State(const char* path) { return os2::robot::state(Window(path)); }
  bool HasFocus(const char* path)
  {
    // The focus may sit in a child of the control, so a child counts as well.
    HWND focus = WinQueryFocus(HWND_DESKTOP), hwnd = Window(path);
    return focus == hwnd || WinIsChild(focus, hwnd);
  }
  void Ok() { Click("200/1"); }
  void TypeDirectory(const char* text)
  {
    Click("200/516");
    // Home, Shift+End and Delete empty the field first, so the typed text replaces the old path
    // instead of being inserted into it.
    Key("Home");
    Key("Shift+End");
    Key("Delete");
    os2::robot::type_text(text);
    Idle();
  }
  // The desktop point of the directory list's row that shows item index.
  POINTL RowPoint(int index)
  {
    HWND list = Window("200/264");
    RECTL rect;
    WinQueryWindowRect(list, &rect);
    // Window coordinates grow upwards, so this is 3 units below the top edge, and lowering y moves
    // down the list.
    POINTL at = {rect.xLeft + 8, rect.yTop - 3};
    WinMapWindowPoints(list, HWND_DESKTOP, &at, 1);
    // Clicks only move the list's selection; step down until it is the row,
    // each click far enough from the one before not to make a double-click.
    LONG apart = (rect.xRight - rect.xLeft) / 2;
    // Steps down 2 units at a time, for at most 200 clicks, switching between two columns half the
    // list's width apart. No row height needs to be known.
    for (int i = 0; i < 200; i++, at.y -= 2) {
      os2::robot::click_at(at.x + (i % 2) * apart, at.y);
      Idle();
      std::vector<LONG> sel = os2::robot::selected_items(list);
      // Returns the column that was not clicked last, so that a double-click made there does not
      // join up with the final search click.
      if (!sel.empty() && sel[0] == index) return POINTL{at.x + ((i + 1) % 2) * apart, at.y};
    }
    ADD_FAILURE() << "no row for item " << index;
    return at;
  }
  void DoubleClickRow(int index)
  {
    POINTL at = RowPoint(index);
    os2::robot::double_click_at(at.x, at.y);
    Idle();
  }
  // Reads the main window's source field, not the dialog's, so it shows what the dialog handed
  // back.
  std::string Src() { return Text("100/312"); }
};

TEST_F(BrowseTest, OkAtOnceReturnsTheStartingDirectory)
{
  StartIn("c:\\data\\reports");
  Open();
  EXPECT_EQ("Browse", Text("200"));
  EXPECT_EQ("Select a new source directory", Text("200/201"));
  EXPECT_EQ("c:\\data\\reports", Field());
  EXPECT_TRUE(HasFocus("200/516"));
  // The whole path is selected: "c:\data\reports" has 15 characters.
  EXPECT_NE(std::string::npos, State("200/516").find("sel=0,15")) << State("200/516");
  EXPECT_EQ((Names{"C:\\", "data", "reports"}), Dirs());
  Ok();
  EXPECT_FALSE(IsOpen());
  EXPECT_EQ("c:\\data\\reports", Src());
  EXPECT_EQ((Names{"r.gdw"}), ListItems());
  EXPECT_TRUE(HasFocus("100/302")) << "the file name field has the focus afterwards";
  // The program is ended before the profile is read back.
  EXPECT_EQ(0, Exit());
  EXPECT_EQ("c:\\data\\reports", ProfileValue("SrcDir"));
}

TEST_F(BrowseTest, DestinationButtonHasItsHeadingAndCancelChangesNothing)
{
  StartIn("c:\\data");
  Open("100/216");
  EXPECT_EQ("Select a new destination directory", Text("200/201"));
  EXPECT_EQ("d:\\dwork", Field());
  // Moves the dialog away from its starting directory first, so that Cancel has a change to throw
  // away.
  TypeDirectory("..");
  Ok();
  EXPECT_EQ("d:\\", Field());
  Click("200/2");
  EXPECT_FALSE(IsOpen());
  EXPECT_EQ("d:\\dwork", Text("100/315"));
  EXPECT_EQ(0, Exit());
  EXPECT_EQ("d:\\dwork", ProfileValue("DstDir"));
}

TEST_F(BrowseTest, ParentThenOkTwiceReturnsTheParent)
{
  StartIn("c:\\data\\reports");
  Open();
  TypeDirectory("..");
  Ok();
  ASSERT_TRUE(IsOpen()) << "a typed directory opens, the dialog stays";
  EXPECT_EQ("c:\\data", Field());
  EXPECT_EQ((Names{"C:\\", "data", "reports", "sub.gdw"}), Dirs());
  EXPECT_NE(std::string::npos, State("200/516").find("sel=0,7")) << "the text is selected";
  Ok();
  EXPECT_FALSE(IsOpen());
  EXPECT_EQ("c:\\data", Src());
  EXPECT_EQ((Names{"a.gdw", "b.gdw", "c.gdw", "my file.gdw", "ro.gdw", "upper.gdw"}), ListItems())
      << "the file list is refilled";
}

// Typing a drive takes one OK to open it and a second to return it.
TEST_F(BrowseTest, ADriveLetterOpensThatDrivesCurrentDirectory)
{
  StartIn("c:\\data");
  Open();
  TypeDirectory("d:");
  Ok();
  EXPECT_EQ("d:\\", Field());
  EXPECT_EQ("D:", Text("200/260")) << "the drive list follows";
  Ok();
  EXPECT_FALSE(IsOpen());
  EXPECT_EQ("d:\\", Src());
}

// One directory text that must be refused, with the exact message expected for it.
struct RefusedCase {
  const char* name;
  const char* typed;
  const char* message;
};

// Makes a failing case print its name instead of the raw bytes of the struct.
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class RefusedTest : public BrowseTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedTest, ShowsMessage4AndStays)
{
  const RefusedCase& c = GetParam();
  StartIn("c:\\data");
  Open();
  TypeDirectory(c.typed);
  Ok();
  EXPECT_EQ(c.message, MessageText());
  EXPECT_EQ("Browse", Text("256")) << "captioned with the dialog's title";
  DismissMessage();
  ASSERT_TRUE(IsOpen());
  // The refused text stays in the field, which is why the second OK below meets the same refusal.
  EXPECT_EQ(c.typed, Field());
  EXPECT_TRUE(HasFocus("200/516"));
  EXPECT_EQ((Names{"C:\\", "data", "reports", "sub.gdw"}), Dirs()) << "the open directory stays";
  Ok();
  EXPECT_EQ(c.message, MessageText()) << "OK again refuses again";
  DismissMessage();
  Click("200/2");
  EXPECT_EQ("c:\\data", Src());
}

// The two file cases name files that do exist in c:\data, so existing is not enough: the name must
// be a directory.
const RefusedCase refusedCases[] = {
  {"MissingDirectory", "NoSuch", "Cannot find directory 'NoSuch'"},
  {"FileName", "a.gdw", "Cannot find directory 'a.gdw'"},
  {"FileWithPath", "c:\\data\\b.gdw", "Cannot find directory 'c:\\data\\b.gdw'"},
  {"ThreeDots", "...", "Cannot find directory '...'"},
};

INSTANTIATE_TEST_SUITE_P(Typed, RefusedTest, ::testing::ValuesIn(refusedCases),
                         [](const ::testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

TEST_F(BrowseTest, ArrowKeysThenOkOpensTheSelectedDirectory)
{
  StartIn("c:\\data");
  Open();
  // The first Tab reaches the drive list, the second the directory list.
  Key("Tab");
  Key("Tab");
  ASSERT_TRUE(HasFocus("200/264"));
  Key("Down");  // from "data" to "reports"
  Ok();
  ASSERT_TRUE(IsOpen()) << "OK opens the selected directory first";
  EXPECT_EQ("c:\\data\\reports", Field());
  EXPECT_EQ((Names{"C:\\", "data", "reports"}), Dirs());
  Ok();
  EXPECT_FALSE(IsOpen());
  EXPECT_EQ("c:\\data\\reports", Src());
}

// The double-click has already opened the directory, so a single OK returns it, unlike a selection
// made with the arrow keys.
TEST_F(BrowseTest, DoubleClickThenOneOkReturnsIt)
{
  StartIn("c:\\");
  Open();
  DoubleClickRow(1);  // "data", below "C:\"
  EXPECT_EQ("c:\\data", Field());
  Ok();
  EXPECT_FALSE(IsOpen());
  EXPECT_EQ("c:\\data", Src());
}

TEST_F(BrowseTest, EnterInTheListOpensAndNeedsAFurtherOk)
{
  StartIn("c:\\");
  Open();
  Key("Tab");
  Key("Tab");
  ASSERT_TRUE(HasFocus("200/264"));
  std::vector<LONG> sel = os2::robot::selected_items(Window("200/264"));
  ASSERT_EQ(1u, sel.size());
  Names dirs = Dirs();
  auto work = std::find(dirs.begin(), dirs.end(), "Work");
  ASSERT_NE(dirs.end(), work);
  // The number of steps is worked out from the list, so the test does not depend on what else lies
  // in the root directory.
  for (LONG i = sel[0]; i < work - dirs.begin(); i++) Key("Down");
  Key("Enter");
  ASSERT_TRUE(IsOpen()) << "one Enter never ends the dialog";
  EXPECT_EQ("c:\\work", Field()) << "lower case";
  EXPECT_TRUE(HasFocus("200/264")) << "the first OK moved the focus back to the list";
  Key("Enter");
  EXPECT_FALSE(IsOpen());
  EXPECT_EQ("c:\\work", Src());
}

// Here the field already shows the new drive before any OK, yet the first OK does not return it.
TEST_F(BrowseTest, ADriveChangeNeedsTwoOks)
{
  StartIn("c:\\data");
  Open();
  Key("Tab");
  ASSERT_TRUE(HasFocus("200/260"));
  Key("Down");  // C: to D:
  EXPECT_EQ("D:", Text("200/260"));
  EXPECT_EQ("d:\\", Field());
  Ok();
  ASSERT_TRUE(IsOpen()) << "the first OK after a drive change only moves the focus";
  EXPECT_TRUE(HasFocus("200/260"));
  Ok();
  EXPECT_FALSE(IsOpen());
  EXPECT_EQ("d:\\", Src());
}

TEST_F(BrowseTest, AStartingDirectoryThatHasGoneStartsInTheCurrentOne)
{
  fs::create_directories(GuiRoot() + "/gone");
  StartIn("c:\\gone");
  ASSERT_EQ("c:\\gone", Src());
  // Removed only after the program has taken the directory from the profile, and before the dialog
  // looks for it.
  fs::remove(GuiRoot() + "/gone");
  Open();
  EXPECT_EQ("c:\\work", Field());
  Ok();
  EXPECT_EQ("c:\\work", Src());
}

TEST_F(BrowseTest, APathLongerThanADirectoryNameIsNeverReturned)
{
  // c:\long\a...\b... is 209 characters; below it a directory whose path
  // has the longest name a directory may have (255), and one beyond it.
  std::string a(100, 'a'), b(100, 'b');
  std::string base = GuiRoot() + "/long/" + a + "/" + b;
  // With a separator, 209 + 1 + 45 = 255 just fits, while 209 + 1 + 60 = 270 does not.
  std::string longest = std::string(45, 'd'), beyond = std::string(60, 'e');
  fs::create_directories(base + "/" + longest);
  fs::create_directories(base + "/" + beyond);
  std::string start = "c:\\long\\" + a + "\\" + b;
  StartIn(start.c_str());
  Open();
  Names dirs = Dirs();
  // The root, "long", the a and b directories, then the two below them: index 4 is the d directory
  // and index 5 the e directory.
  ASSERT_EQ(6u, dirs.size());
  DoubleClickRow(5);  // the one beyond
  // The four parents and the opened directory itself, which has nothing below it.
  EXPECT_EQ(5u, Dirs().size()) << "the standard dialog opened it";
  // Counted beforehand, so that only an alarm caused by this OK satisfies the check.
  size_t alarms = os2::robot::run_command("alarms").size();
  Ok();
  EXPECT_TRUE(IsOpen()) << "a cut path is not the user's choice";
  EXPECT_GT(os2::robot::run_command("alarms").size(), alarms) << "OK sounds the error alarm";
  // Nothing can be found relative to a directory whose name is not known whole.
  TypeDirectory("..");
  Ok();
  EXPECT_EQ("Cannot find directory '..'", MessageText());
  DismissMessage();
  // Index 3 is the b directory. Going back up to it gives a path that fits again and brings back
  // both subdirectories, so index 4 is valid below.
  DoubleClickRow(3);
  EXPECT_EQ(start, Field());
  DoubleClickRow(4);  // the longest that fits
  EXPECT_EQ(start + "\\" + longest, Field());
  Ok();
  EXPECT_FALSE(IsOpen());
  EXPECT_EQ(0, Exit());
  EXPECT_EQ(start + "\\" + longest, ProfileValue("SrcDir"));
  fs::remove_all(GuiRoot() + "/long");
}

}  // namespace
