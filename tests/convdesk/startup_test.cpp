// Start-up and shutdown of the real program: settings from the profile with
// their fallbacks, shown in the main window and saved after the end.
#include "gui_fixture.h"
#include <os2.h>
#include <string.h>
#include <string>
#include <thread>
#include "../../convdesk/shell/messages.h"
#include "../../convdesk/shell/request.h"
#include "../../convdesk/shell/settings.h"
#include "pm/robot/robot.h"

namespace {

// One start of the program: what the profile holds, what the window must show and what the profile
// must hold afterwards. Type values are strings because the profile keeps them as text, while
// typeIndex is the entry's number in the list.
struct SettingsCase {
  const char* name;
  const char* src;  // profile values, NULL for a missing key
  const char* dst;
  const char* type;
  const char* shownSrc, *shownDst;  // the two directory fields
  int typeIndex;                    // the translation type selected
  const char* savedSrc, *savedDst, *savedType;
};

// Cases print as their names, so that the test names stay the same from
// one build to the next.
void PrintTo(const SettingsCase& c, std::ostream* os) { *os << c.name; }

class SettingsTest : public ProgramTest, public ::testing::WithParamInterface<SettingsCase> {};

// The cases fix the order of the fallbacks. A missing source becomes the current directory, and a
// missing destination becomes the source in use: with c:\data and c:\gone both fields show
// c:\data. Paths come out in lower case without a last backslash, except for a root such as c:\.
// Type 7 has no entry and falls back to 0.
TEST_P(SettingsTest, LoadedShownAndSavedAfterExit)
{
  const SettingsCase& c = GetParam();
  // With three NULLs nothing is written at all, which makes the first start differ from a profile
  // with bad values.
  if (c.src || c.dst || c.type) WriteProfile(c.src, c.dst, c.type);
  Start();
  EXPECT_EQ(c.shownSrc, Text("100/312"));
  EXPECT_EQ(c.shownDst, Text("100/315"));
  HWND combo = WinWindowFromID(Main(), 310);
  // The cast to SHORT turns the list's answer for "nothing selected" into -1. Without it that
  // would read as 65535.
  EXPECT_EQ(c.typeIndex, (SHORT)SHORT1FROMMR(WinSendMsg(combo, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID)));
  // The saved values are read only after this, since the program writes them as it ends.
  EXPECT_EQ(0, Exit());
  EXPECT_EQ(c.savedSrc, ProfileValue("SrcDir"));
  EXPECT_EQ(c.savedDst, ProfileValue("DstDir"));
  EXPECT_EQ(c.savedType, ProfileValue("TranType"));
}

// The current directory of the test process is C:\Work.
const SettingsCase settingsCases[] = {
  {"FirstStart", NULL, NULL, NULL, "c:\\work", "c:\\work", 0, "c:\\work", "c:\\work", "0"},
  {"SourceRemoved", "c:\\gone", "c:\\other", "1", "c:\\work", "c:\\other", 1, "c:\\work", "c:\\other", "1"},
  {"BothRemoved", "c:\\gone", "c:\\gone2", "0", "c:\\work", "c:\\work", 0, "c:\\work", "c:\\work", "0"},
  {"DestinationRemoved", "c:\\data", "c:\\gone", "0", "c:\\data", "c:\\data", 0, "c:\\data", "c:\\data", "0"},
  {"UpperCaseAndTrailingBackslash", "C:\\DATA\\", "C:\\", "3", "c:\\data", "c:\\", 3, "c:\\data", "c:\\", "3"},
  {"TypeWithoutEntry", "c:\\data", "d:\\dwork", "7", "c:\\data", "d:\\dwork", 0, "c:\\data", "d:\\dwork", "0"},
};

// The case names become part of the test names, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Profile, SettingsTest, ::testing::ValuesIn(settingsCases),
                         [](const ::testing::TestParamInfo<SettingsCase>& info) { return info.param.name; });

class StartupTest : public ProgramTest {};

// The texts are compared with their tildes, which mark the mnemonic letters, so a moved or lost
// mnemonic fails too. Controls 302, 303 and 113 are checked only for being there.
TEST_F(StartupTest, MainWindowHasEveryControlWithItsText)
{
  WriteProfile("c:\\data", "c:\\data", "0");
  Start();
  EXPECT_EQ("Gridwork and Deckster File Translator", Text("100"));
  const struct { const char* path; const char* text; } controls[] = {
    {"100/9999", "File ~Name:"},          {"100/304", "List ~Files of Type:"},
    {"100/306", "File Information:"},     {"100/309", "Tran~slation Type:"},
    {"100/311", "Source Directory:"},     {"100/313", "~Browse..."},
    {"100/314", "Destination Directory:"}, {"100/216", "B~rowse..."},
    {"100/1", "~Translate"},              {"100/2", "E~xit"},
    {"100/114", "Help"},                  {"100/388", "0 file(s) selected, 0 bytes, total."},
  };
  for (const auto& c : controls) EXPECT_EQ(c.text, Text(c.path)) << c.path;
  EXPECT_TRUE(os2::robot::find("100/302"));
  EXPECT_TRUE(os2::robot::find("100/303"));
  EXPECT_TRUE(os2::robot::find("100/113"));
  EXPECT_EQ("Gridwork Windows (*.gdw)", ComboText(319));
  EXPECT_EQ("Gridwork Windows(.gdw) to Gridwork OS/2(.gdo)", ComboText(310));
  EXPECT_EQ(0, Exit());
}

TEST_F(StartupTest, IconSwitchEntryAndAboutItem)
{
  WriteProfile("c:\\data", "c:\\data", "0");
  Start();
  HPOINTER icon = (HPOINTER)LONGFROMMR(WinSendMsg(Main(), WM_QUERYICON, MPVOID, MPVOID));
  EXPECT_TRUE(icon) << "the program icon is the main window's icon";

  // The window is looked up in the system's window list, and its entry must carry the same title
  // and icon as the window itself.
  HSWITCH entry = WinQuerySwitchHandle(Main(), 0);
  ASSERT_TRUE(entry);
  SWCNTRL control;
  ASSERT_EQ(0u, WinQuerySwitchEntry(entry, &control));
  EXPECT_STREQ("Gridwork and Deckster File Translator", control.szSwtitle);
  EXPECT_EQ(icon, control.hwndIcon);
  EXPECT_EQ((ULONG)SWL_VISIBLE, control.uchVisibility);
  EXPECT_EQ((ULONG)SWL_JUMPABLE, control.fbJump);
  EXPECT_EQ((ULONG)PROG_PM, control.bProgType);

  // The system menu's pull-down: Maximize, Hide and Size gone, "~About..." added.
  MENUITEM item;
  HWND sysMenu = WinWindowFromID(Main(), FID_SYSMENU);
  // The system menu is a bar with a single item, and the commands sit in that item's submenu. The
  // tests below therefore need the pull-down's handle, not the one of the bar.
  ASSERT_TRUE(WinSendMsg(sysMenu, MM_QUERYITEM, MPFROM2SHORT(SC_SYSMENU, FALSE), MPFROMP(&item)));
  HWND pullDown = item.hwndSubMenu;
  ASSERT_TRUE(pullDown);
  for (USHORT gone : {SC_MAXIMIZE, SC_HIDE, SC_SIZE})
    EXPECT_FALSE(WinSendMsg(pullDown, MM_ISITEMVALID, MPFROM2SHORT(gone, FALSE), MPVOID)) << gone;
  // Move has to be found, which shows that the three failed lookups above come from removed items
  // and not from asking the wrong menu.
  EXPECT_TRUE(WinSendMsg(pullDown, MM_ISITEMVALID, MPFROM2SHORT(SC_MOVE, FALSE), MPVOID));
  CHAR text[64] = "";
  WinSendMsg(pullDown, MM_QUERYITEMTEXT, MPFROM2SHORT(111, sizeof text), MPFROMP(text));
  EXPECT_STREQ("~About...", text);
  ASSERT_TRUE(WinSendMsg(pullDown, MM_QUERYITEM, MPFROM2SHORT(111, FALSE), MPFROMP(&item)));
  // With this style the choice arrives as WM_SYSCOMMAND, as for the other items of the system
  // menu, and not as WM_COMMAND.
  EXPECT_TRUE(item.afStyle & MIS_SYSCOMMAND);

  // Fetched while the window exists, as the handle is needed after the end to ask for its entry.
  HWND main = Main();
  EXPECT_EQ(0, Exit());
  EXPECT_FALSE(WinQuerySwitchHandle(main, 0)) << "the entry is removed at the end";
}

// The close request must end the program just as the Exit button does: with code 0 and the
// settings saved.
TEST_F(StartupTest, ClosingTheWindowEndsNormally)
{
  WriteProfile("c:\\data", "c:\\other", "2");
  Start();
  WinPostMsg(Main(), WM_CLOSE, MPVOID, MPVOID);
  EXPECT_EQ(0, Join());
  EXPECT_EQ("2", ProfileValue("TranType"));
}

TEST_F(StartupTest, MissingStringShowsLoadStringFailed)
{
  WriteProfile("c:\\data", "c:\\data", "0");
  Start();
  HWND owner = Main();
  // String 3 is not in the table. The box runs its own modal loop, so it is
  // shown from a thread of its own.
  std::atomic<bool> shown{false};
  // A thread that shows windows needs an anchor block and a message queue of its own. The flag is
  // set last, so that it reports the thread as finished only after both have been released.
  std::thread shower([owner, &shown] {
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    ShowMessage(owner, 3, "unused");
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    shown = true;
  });
  // Waits at most 500 times 10 ms, about five seconds, for the box, so that a box that never
  // appears gives a failed check and not an endless loop.
  for (int i = 0; i < 500 && !os2::robot::find("256"); i++) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  Idle();
  EXPECT_EQ("Load string failed", MessageText());
  EXPECT_EQ("Gridwork and Deckster File Translator", Text("256"));
  // The box has to go before the join, because ShowMessage returns only when it is closed.
  DismissMessage();
  JoinWithWatchdog(shower, shown);
  EXPECT_EQ(0, Exit());
}

TEST_F(StartupTest, HelpButtonShowsPanel114)
{
  WriteProfile("c:\\data", "c:\\data", "0");
  Start();
  // The help window is titled like the main window and lies above it.
  const char* byTitle = "'Gridwork and Deckster File Translator'";
  // The title alone finds the main window as long as no help is shown. The same search after the
  // click must find another window, one whose parent is the desktop.
  EXPECT_EQ(Main(), os2::robot::find(byTitle));
  Click("100/114");
  HWND help = os2::robot::find(byTitle);
  EXPECT_NE(Main(), help) << "the help window is up";
  EXPECT_TRUE(help && WinQueryWindow(help, QW_PARENT) == HWND_DESKTOP);
  // The help window covers Exit: the main window is closed instead.
  WinPostMsg(Main(), WM_CLOSE, MPVOID, MPVOID);
  EXPECT_EQ(0, Join());
}

TEST(HelpLibraryPath, BesideTheProgramOrNoFileForALongDirectory)
{
  // Three characters for "c:\", 111 for the name and one for the last backslash make 115. With the
  // nine of TRANS.HLP the path has 124 characters and still fits. One more in the directory and
  // the name is replaced by "?", which cannot name a file.
  const std::string dir115 = "c:\\" + std::string(111, 'd') + "\\";  // 115 characters with both separators
  const std::string dir116 = "c:\\" + std::string(112, 'd') + "\\";
  const struct { std::string program, library; } cases[] = {
    {"c:\\prog\\convdesk.exe", "c:\\prog\\TRANS.HLP"},
    {"d:convdesk.exe", "d:TRANS.HLP"},
    {dir115 + "convdesk.exe", dir115 + "TRANS.HLP"},
    {dir116 + "convdesk.exe", dir116 + "?"},
    {"c:\\" + std::string(200, 'd') + "\\convdesk.exe", "c:\\" + std::string(123, 'd') + "?"},
  };
  for (const auto& c : cases) {
    // HelpLibraryPath takes the directory from this field, up to the last backslash or the drive's
    // colon, so no program has to run for this test.
    strcpy(RunRequest.ProgramPath, c.program.c_str());
    CHAR library[CCH_HELP_LIBRARY];
    HelpLibraryPath(library);
    EXPECT_EQ(c.library, library) << c.program;
  }
}

}  // namespace
