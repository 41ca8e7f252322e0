// The main window of the real program: the list, filter and type in step,
// the selection's name list and summary, and the Translate command on what
// the user typed. The source directory is c:\data (see gui_fixture.cpp).
#include "gui_fixture.h"
#include <os2.h>
#include <filesystem>
#include <fstream>
#include "pm/robot/robot.h"

namespace {

using Names = std::vector<std::string>;

// Drives the main window as a user would and checks the list, both combo boxes, the file name
// field, the summary and the recorded runs against the scratch files. StartIn writes the profile
// before it starts the program, since the source directory and type come from there. After that
// each test acts through the fixture's helpers and reads the controls back. A translation shows up
// as an entry in RecordedRuns, so an empty vector proves that a command stopped before the run.
// Tests that check saved settings end the program first and then read the profile.
class MainWindowTest : public ProgramTest {
protected:
  void StartIn(const char* src, const char* type = "0")
  {
    WriteProfile(src, "d:\\dwork", type);
    Start();
  }
  std::string Field() { return Text("100/302"); }
  std::string Summary() { return Text("100/388"); }
};

TEST_F(MainWindowTest, SavedTypeTwoListsDeckWindowsFiles)
{
  // The saved type sets both combo boxes and, through the filter, the pattern in the field and the
  // list.
  StartIn("c:\\data", "2");
  EXPECT_EQ("DK Windows(.dkw) to DK OS/2(.dko)", ComboText(310));
  EXPECT_EQ("DK Windows (*.dkw)", ComboText(319));
  EXPECT_EQ((Names{"d1.dkw", "d2.dkw"}), ListItems());
  EXPECT_EQ("*.dkw", Field());
}

// A filter for one extension pulls the type along, and a type pulls the filter along. All Files
// belongs to no single type, so type 0 must survive it. The last choice, type 3, is the one found
// in the profile after Exit.
TEST_F(MainWindowTest, FilterAndTypeFollowEachOther)
{
  StartIn("c:\\data");
  ChooseComboEntry(319, 4);  // All Files (*.*)
  EXPECT_EQ((Names{"a.gdw", "b.gdw", "c.gdw", "d1.dkw", "d2.dkw", "my file.gdw", "p.dko", "readme.txt",
                   "ro.gdw", "upper.gdw", "x.gdo", "y.gdo"}),
            ListItems())
      << "normal files only (read-only included), lower case, sorted";
  EXPECT_EQ("Gridwork Windows(.gdw) to Gridwork OS/2(.gdo)", ComboText(310)) << "All Files keeps the type";
  EXPECT_EQ("*.*", Field());

  ChooseComboEntry(319, 1);
  EXPECT_EQ("Gridwork OS/2(.gdo) to Gridwork Windows(.gdw)", ComboText(310));
  EXPECT_EQ((Names{"x.gdo", "y.gdo"}), ListItems());

  ChooseComboEntry(310, 3);
  EXPECT_EQ("DK OS/2 (*.dko)", ComboText(319));
  EXPECT_EQ((Names{"p.dko"}), ListItems());
  EXPECT_EQ("*.dko", Field());
  EXPECT_EQ(0, Exit());
  EXPECT_EQ("3", ProfileValue("TranType"));
}

TEST_F(MainWindowTest, HiddenSystemAndDirectoriesAreLeftOut)
{
  // Every name left out here would match *.gdw, so it is the attribute, the leading dot or the
  // directory that excludes it. The read-only ro.gdw is a normal file and stays.
  StartIn("c:\\data");
  Names items = ListItems();
  EXPECT_EQ((Names{"a.gdw", "b.gdw", "c.gdw", "my file.gdw", "ro.gdw", "upper.gdw"}), items)
      << "no .hidden.gdw, hid.gdw (hidden), sys.gdw (system) or sub.gdw (a directory)";
}

TEST_F(MainWindowTest, SelectionBuildsNameListAndSummary)
{
  StartIn("c:\\data");
  // The sizes are 10 + 20 + 30 = 60 bytes, and the 5 bytes of "my file.gdw" make 65 below.
  SelectItems({ItemIndex("a.gdw"), ItemIndex("b.gdw"), ItemIndex("c.gdw")});
  EXPECT_EQ("a.gdw b.gdw c.gdw", Field());
  EXPECT_EQ("3 file(s) selected, 60 bytes, total.", Summary());

  // The focus is still in the list, so this adds to the three selected items instead of starting
  // over.
  SelectItems({ItemIndex("my file.gdw")});
  EXPECT_EQ("a.gdw b.gdw c.gdw my\xFA" "file.gdw", Field()) << "a blank inside a name is marked";
  EXPECT_EQ("4 file(s) selected, 65 bytes, total.", Summary());

  Translate();
  ASSERT_EQ(1u, RecordedRuns.size());
  // The mark from the field is a blank again in the names handed to the run.
  EXPECT_EQ((Names{"a.gdw", "b.gdw", "c.gdw", "my file.gdw"}), RecordedRuns[0].names);
  EXPECT_EQ(65, RecordedRuns[0].totalBytes);
  EXPECT_EQ("c:\\data", RecordedRuns[0].srcDir);
  EXPECT_EQ(".gdo", RecordedRuns[0].targetExt);
  EXPECT_EQ("gwconv.dll", RecordedRuns[0].library);
  EXPECT_TRUE(ListSelection().empty()) << "the selection is cleared after the run";
}

TEST_F(MainWindowTest, UnreadableSizeLeavesTheSummaryEmpty)
{
  // A listed file that vanished counts -1 byte: the total is negative.
  std::string dir = GuiRoot() + "/vanish";
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "/v.gdw") << "123";
  std::ofstream(dir + "/w.gdw") << "1234";
  StartIn("c:\\vanish");
  ASSERT_EQ((Names{"v.gdw", "w.gdw"}), ListItems());
  // The file must vanish after the list was filled, otherwise there would be no row to select. The
  // first selection then totals -1, which the summary shows as empty.
  std::filesystem::remove(dir + "/v.gdw");
  SelectItems({0});
  EXPECT_EQ("v.gdw", Field());
  EXPECT_EQ("", Summary());
  SelectItems({1});
  EXPECT_EQ("v.gdw w.gdw", Field());
  EXPECT_EQ("2 file(s) selected, 3 bytes, total.", Summary()) << "-1 + 4";
  std::filesystem::remove_all(dir);
}

// All 25 names together take 2574 characters in the field. The refusal must leave the selection as
// it was, so that the user can deselect some files and try again.
TEST_F(MainWindowTest, TooManyFilesShowsMessage21)
{
  StartIn("c:\\many");
  std::vector<int> all;
  for (size_t i = 0; i < ListItems().size(); i++) all.push_back((int)i);
  ASSERT_EQ(25u, all.size());
  SelectItems(all);
  // Guards the setup: with a shorter field the message below would not be put to the test.
  ASSERT_GT(Field().size(), 2000u);
  EXPECT_EQ("25 file(s) selected, 25 bytes, total.", Summary());
  Translate();
  EXPECT_EQ("Too many files selected. Please deselect some files and retry", MessageText());
  EXPECT_EQ("Gridwork and Deckster File Translator", Text("256"));
  DismissMessage();
  EXPECT_TRUE(RecordedRuns.empty());
  EXPECT_EQ(25u, ListSelection().size()) << "nothing else changes";
}

// One text typed into the field, and the window as it must look once Translate has dealt with it.
// No case may start a run.
struct TypedCase {
  const char* name;
  const char* typed;
  const char* shownSrc;  // the source directory field afterwards
  Names items;           // the list afterwards
  const char* field;     // the file name field afterwards
  const char* message;   // the message shown, or NULL
};

// Cases print as their names, so that the test names stay the same from
// one build to the next.
void PrintTo(const TypedCase& c, std::ostream* os) { *os << c.name; }

class TypedTest : public MainWindowTest, public ::testing::WithParamInterface<TypedCase> {};

// Each case starts the program anew in c:\data with type 0. The message box is read and dismissed
// before the window is checked, because it is modal. Whether the text was a directory, a pattern
// or an error, the filter entry stays as it was, even for the pattern *.gdo.
TEST_P(TypedTest, TranslateInterpretsTheField)
{
  const TypedCase& c = GetParam();
  StartIn("c:\\data");
  TypeIntoField(c.typed);
  Translate();
  if (c.message) {
    EXPECT_EQ(c.message, MessageText());
    DismissMessage();
  } else {
    EXPECT_EQ("", MessageText());
  }
  EXPECT_EQ(c.shownSrc, Text("100/312"));
  EXPECT_EQ(c.items, ListItems());
  EXPECT_EQ(c.field, Field());
  EXPECT_TRUE(RecordedRuns.empty());
  EXPECT_EQ("Gridwork Windows (*.gdw)", ComboText(319)) << "the filter keeps its entry";
}

// The list as it stands when an entry is refused. It must be defined above typedCases, which
// copies it during static initialization.
const Names dataGdw = {"a.gdw", "b.gdw", "c.gdw", "my file.gdw", "ro.gdw", "upper.gdw"};

const TypedCase typedCases[] = {
  {"ParentReference", "reports\\..\\..\\", "c:\\", {}, "*.gdw", NULL},
  {"SubDirectoryWithoutBackslash", "reports", "c:\\data\\reports", {"r.gdw"}, "*.gdw", NULL},
  {"SubDirectoryWithBackslash", "reports\\", "c:\\data\\reports", {"r.gdw"}, "*.gdw", NULL},
  {"Pattern", "*.gdo", "c:\\data", {"x.gdo", "y.gdo"}, "*.gdo", NULL},
  {"PatternElsewhere", "c:\\other\\*.gdw", "c:\\other", {"o.gdw"}, "*.gdw", NULL},
  {"MissingSecondName", "a.gdw nope.gdw", "c:\\data", dataGdw, "a.gdw nope.gdw",
   "The file 'nope.gdw' does not exist"},
  {"NamesWithDirectoryPart", "a.gdw reports\\r.gdw", "c:\\data", dataGdw, "a.gdw reports\\r.gdw",
   "Please select files in the same directory"},
  {"ThreeDots", "a...gdw", "c:\\data", dataGdw, "a...gdw", "The file 'a...gdw' does not exist"},
  {"MissingDirectory", "nosuch\\a.gdw", "c:\\data", dataGdw, "nosuch\\a.gdw",
   "Cannot find directory 'c:\\data\\nosuch'"},
  {"ColonInName", "c:a:b", "c:\\data", dataGdw, "c:a:b", "Invalid file name 'a:b'"},
  {"MissingFile", "NOPE.GDW", "c:\\data", dataGdw, "NOPE.GDW", "The file 'c:\\data\\nope.gdw' does not exist"},
  {"EmptyField", "", "c:\\data", dataGdw, "*.gdw", NULL},
};

// The case names become part of the test names, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Field, TypedTest, ::testing::ValuesIn(typedCases),
                         [](const ::testing::TestParamInfo<TypedCase>& info) { return info.param.name; });

// Type 1 makes the pattern *.gdo, and it must carry over to the parent directory. A directory
// entered this way becomes the current source directory and is saved at the end, unlike the
// directory of a single file with a full path.
TEST_F(MainWindowTest, ParentReferenceListsParentWithSamePattern)
{
  StartIn("c:\\data\\reports", "1");
  TypeIntoField("..\\");
  Translate();
  EXPECT_EQ("c:\\data", Text("100/312"));
  EXPECT_EQ((Names{"x.gdo", "y.gdo"}), ListItems());
  EXPECT_EQ("*.gdo", Field());
  EXPECT_EQ(0, Exit());
  EXPECT_EQ("c:\\data", ProfileValue("SrcDir"));
}

// The directory of the typed path counts for this one run. The window shows c:\data again
// afterwards and the profile keeps it, although the summary still describes the run's file of 40
// bytes.
TEST_F(MainWindowTest, FullPathInAnotherDirectoryRunsThereAndComesBack)
{
  StartIn("c:\\data");
  TypeIntoField("c:\\other\\o.gdw");
  Translate();
  ASSERT_EQ(1u, RecordedRuns.size());
  EXPECT_EQ("c:\\other", RecordedRuns[0].srcDir);
  EXPECT_EQ((Names{"o.gdw"}), RecordedRuns[0].names);
  EXPECT_EQ(1, RecordedRuns[0].fileCount);
  EXPECT_EQ(40, RecordedRuns[0].totalBytes);
  EXPECT_EQ("d:\\dwork", RecordedRuns[0].dstDir);
  EXPECT_EQ("1 file(s) selected, 40 bytes, total.", Summary());
  EXPECT_EQ("c:\\data", Text("100/312"));
  EXPECT_EQ(0, Exit());
  EXPECT_EQ("c:\\data", ProfileValue("SrcDir")) << "the run's directory is not kept";
}

TEST_F(MainWindowTest, SeveralTypedNamesAndMarkedBlank)
{
  StartIn("c:\\data");
  // The type has to be chosen before typing, since a change of type rewrites the field with its
  // pattern.
  ChooseComboEntry(310, 2);
  TypeIntoField("  a.gdw   b.gdw ");
  Translate();
  ASSERT_EQ(1u, RecordedRuns.size());
  EXPECT_EQ((Names{"a.gdw", "b.gdw"}), RecordedRuns[0].names);
  EXPECT_EQ(30, RecordedRuns[0].totalBytes);
  EXPECT_EQ(2, RecordedRuns[0].tranType);
  EXPECT_EQ(".dko", RecordedRuns[0].targetExt);
  EXPECT_EQ("DKS_Translate", RecordedRuns[0].entryPoint);
  EXPECT_EQ("c:\\data", RecordedRuns[0].srcDir) << "several names lie in the source directory";
}

// The mark 0xFA is also a character of names (the middle dot of code page
// 850): a name that exists only as written is translated as it is; one
// whose blanked spelling exists keeps the blank.
TEST_F(MainWindowTest, NamesHoldingTheMarkCharacterCanBeTranslated)
{
  std::string dir = GuiRoot() + "/dots";
  std::filesystem::create_directories(dir);
  // The host spells the middle dot as the UTF-8 bytes C2 B7, while the program sees the single
  // character 0xFA. Each file holds 2 bytes, which the totals below count on.
  for (const char* name : {"a\xC2\xB7" "b.gdw", "c d.gdw", "e\xC2\xB7" "f.gdw", "e f.gdw"})
    std::ofstream(dir + "/" + name) << "12";
  StartIn("c:\\dots");
  ASSERT_EQ((Names{"a\xFA" "b.gdw", "c d.gdw", "e f.gdw", "e\xFA" "f.gdw"}), ListItems());
  // The row "e f.gdw" appears in the field with the mark, the same spelling as the other file's
  // real name. The blanked name exists, so it wins; "a b.gdw" does not exist, so that name keeps
  // its mark. Three files give 6 bytes.
  SelectItems({0, 1, 2});
  EXPECT_EQ("a\xFA" "b.gdw c\xFA" "d.gdw e\xFA" "f.gdw", Field());
  Translate();
  // The finished run cleared the selection, so this selects a single name. That goes through the
  // rules for one entry and not those for a name list.
  SelectItems({0});
  Translate();
  TypeIntoField("c:\\dots\\a\xFA" "b.gdw");
  Translate();
  EXPECT_EQ("", MessageText());
  ASSERT_EQ(3u, RecordedRuns.size());
  EXPECT_EQ((Names{"a\xFA" "b.gdw", "c d.gdw", "e f.gdw"}), RecordedRuns[0].names);
  EXPECT_EQ(6, RecordedRuns[0].totalBytes);
  EXPECT_EQ((Names{"a\xFA" "b.gdw"}), RecordedRuns[1].names) << "one name from the list";
  EXPECT_EQ((Names{"a\xFA" "b.gdw"}), RecordedRuns[2].names) << "one name with its path";
  EXPECT_EQ(2, RecordedRuns[2].totalBytes);
  std::filesystem::remove_all(dir);
}

// One typed character drops the selection and resets the summary, but the names already in the
// field stay and the character lands at their end. The click and End come first to put the cursor
// there.
TEST_F(MainWindowTest, TypingClearsTheSelectionAndKeepsTheKeystroke)
{
  StartIn("c:\\data");
  SelectItems({ItemIndex("a.gdw"), ItemIndex("b.gdw")});
  ASSERT_EQ("a.gdw b.gdw", Field());
  Click("100/302");
  Key("End");
  os2::robot::type_text("x");
  Idle();
  EXPECT_TRUE(ListSelection().empty());
  EXPECT_EQ("a.gdw b.gdwx", Field());
  EXPECT_EQ("0 file(s) selected, 0 bytes, total.", Summary());
}

TEST_F(MainWindowTest, DoubleClickRunsButEnterInTheListDoesNotPostTranslate)
{
  StartIn("c:\\other");
  ASSERT_EQ((Names{"o.gdw"}), ListItems());
  RECTL rect;
  HWND list = Window("100/303");
  WinQueryWindowRect(list, &rect);
  // Window y grows upwards, so 6 below yTop falls in the top row.
  POINTL first = {rect.xLeft + 20, rect.yTop - 6};  // inside the first row
  WinMapWindowPoints(list, HWND_DESKTOP, &first, 1);
  os2::robot::double_click_at(first.x, first.y);
  Idle();
  ASSERT_EQ(1u, RecordedRuns.size()) << "a double-click starts one run";
  EXPECT_EQ((Names{"o.gdw"}), RecordedRuns[0].names);

  // Enter with the list focused: only the default button acts, so one run.
  SelectItems({0});  // leaves the focus in the list
  ASSERT_NE(std::string::npos, os2::robot::state(list).find("focus=1"));
  Key("Enter");
  // The count includes the run from the double-click, so 2 means that Enter added exactly one.
  EXPECT_EQ(2u, RecordedRuns.size()) << "Enter reaches the default button once, not the list's path too";
}


// Alt+F4 is the frame's close request wherever the focus is: the program
// ends and saves its settings.
class AltF4Test : public MainWindowTest, public ::testing::WithParamInterface<int> {};

TEST_P(AltF4Test, ClosesTheProgram)
{
  StartIn("c:\\data");
  HWND control = WinWindowFromID(Main(), GetParam());
  ASSERT_TRUE(control);
  WinSetFocus(HWND_DESKTOP, control);
  Idle();
  HWND focus = WinQueryFocus(HWND_DESKTOP);
  // A control may pass the focus on to a child window of its own, so a focused child counts as
  // well.
  ASSERT_TRUE(focus == control || WinIsChild(focus, control)) << "the focus is on control " << GetParam();
  Key("Alt+F4");
  // Join, not Exit: the key alone must end the program, and a program that stays up runs into the
  // watchdog.
  EXPECT_EQ(0, Join());
  EXPECT_EQ("c:\\data", ProfileValue("SrcDir"));
}

// The values are window ids under the main window, and each id also serves as the test's name.
INSTANTIATE_TEST_SUITE_P(Focus, AltF4Test,
                         ::testing::Values(302, 303, 319, 310, 313, 216, 1, 2, 114),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param); });

TEST_F(MainWindowTest, AltF4ClosesTheProgramWithATypeListOpen)
{
  StartIn("c:\\data");
  WinSetFocus(HWND_DESKTOP, WinWindowFromID(Main(), 310));
  Idle();
  Key("Alt+Down");
  // Makes sure that the list is really open, as otherwise this would repeat the plain focus test
  // on control 310.
  EXPECT_NE(std::string::npos, os2::robot::state(Window("100/310")).find("open=1"));
  Key("Alt+F4");
  EXPECT_EQ(0, Join());
}

}  // namespace
