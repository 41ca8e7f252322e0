// The program fixture: scratch drives, profile, the program on its own
// thread, and robot helpers. The drive table and display are set before
// main, since the platform reads them at its first call.
#include "gui_fixture.h"
#include <os2.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <filesystem>
#include <sstream>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include "../../convdesk/shell/mainwin.h"
#include "../../convdesk/shell/startup.h"
#include "pm/robot/robot.h"

namespace fs = std::filesystem;

// Builds a scratch tree before main, then lets each test run the real program on a second thread
// and act on it through robot input and window messages. A test writes the profile, calls Start,
// drives the window and ends with Exit or Join; TearDown closes a program that is still running.
// Input helpers wait for idle queues before they return, so a check after them sees the finished
// result. Root, ProgramDone and the program's own globals are shared by the whole process, which
// allows one program at a time.
std::vector<RecordedRun> RecordedRuns;

// Must be defined above guiScratch: statics in one source file are built in order of definition,
// and the constructor of guiScratch assigns this string.
static std::string Root;

static void MakeFile(const std::string& path, int size)
{
  std::ofstream out(path, std::ios::binary);
  out << std::string((size_t)size, 'x');
}

// Stores the attributes as an extended attribute of the host file. A file system without such
// attributes gives just a line on stderr, and the tests for hidden and system files then lack
// their preparation.
static void SetDosAttributes(const std::string& path, const char* attr)
{
  if (setxattr(path.c_str(), "user.DOSATTRIB", attr, strlen(attr), 0) != 0)
    fprintf(stderr, "convdesk gui test: no xattrs on %s\n", path.c_str());
}

static void MakeScratch()
{
  const char* build = getenv("OS2_BUILD_DIR");
  std::string base = build ? std::string(build) : fs::temp_directory_path().string();
  std::string tmpl = base + "/convdesk-gui-XXXXXX";
  // mkdtemp replaces the X characters in place, so it needs a writable buffer with a closing zero.
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back(0);
  Root = mkdtemp(name.data());
  std::string c = Root + "/c", d = Root + "/d";
  // sub.gdw is a directory on purpose: its name matches *.gdw, and the list must still leave it
  // out.
  for (const std::string& dir : {c, c + "/data", c + "/data/reports", c + "/data/sub.gdw", c + "/other",
                                 c + "/many", c + "/Work", d, d + "/dwork"})
    fs::create_directories(dir);
  const struct { const char* name; int size; } data[] = {
    {"a.gdw", 10}, {"b.gdw", 20}, {"c.gdw", 30}, {"my file.gdw", 5}, {"Upper.GDW", 3},
    {"x.gdo", 7},  {"y.gdo", 9},  {"d1.dkw", 11}, {"d2.dkw", 13},    {"p.dko", 17},
    {"readme.txt", 4}, {".hidden.gdw", 1}, {"sys.gdw", 1}, {"hid.gdw", 1}, {"ro.gdw", 2},
  };
  for (const auto& f : data) MakeFile(c + "/data/" + f.name, f.size);
  SetDosAttributes(c + "/data/sys.gdw", "0x4");
  SetDosAttributes(c + "/data/hid.gdw", "0x2");
  chmod((c + "/data/ro.gdw").c_str(), 0444);
  MakeFile(c + "/data/reports/r.gdw", 6);
  MakeFile(c + "/other/o.gdw", 40);
  // Each name has 2 + 96 + 4 = 102 characters. All 25 joined by blanks make 25 * 102 + 24 = 2574,
  // well over the 2000 that the test for too many files needs.
  for (int i = 0; i < 25; i++) {
    char file[160];
    snprintf(file, sizeof file, "%02d%s.gdw", i, std::string(96, 'n').c_str());
    MakeFile(c + "/many/" + file, 1);
  }
  MakeFile(d + "/dwork/w.gdw", 8);

  // Z: holds the rest of the host, so the program (this test) has a name in
  // the system's form and finds the help library beside it.
  std::string drives = "C:=" + c + ";D:=" + d + ";Z:=/";
  setenv("OS2_DRIVES", drives.c_str(), 1);
  setenv("OS2_DISPLAY", "headless", 1);
  setenv("OS2_INI", (Root + "/os2.ini").c_str(), 1);
  if (chdir((c + "/Work").c_str()) != 0) perror("chdir");
  // Exit handlers run in reverse order of registration, so this one runs while Root still exists.
  // The error code overload keeps remove_all from throwing during exit.
  atexit([] {
    std::error_code ec;
    chmod((Root + "/c/data/ro.gdw").c_str(), 0644);
    fs::remove_all(Root, ec);
  });
}

static struct GuiScratch {
  GuiScratch() { MakeScratch(); }
} guiScratch;

std::string GuiRoot() { return Root + "/c"; }
std::string ProfilePath() { return Root + "/os2.ini"; }

// Doubles each backslash for the profile file, so c:\data is written as c:\\data and reads back as
// c:\data.
static std::string ProfileEscape(const char* value)
{
  std::string out;
  for (const char* p = value; *p; p++) {
    if (*p == '\\') out += "\\\\";
    else out += *p;
  }
  return out;
}

// Replaces the whole profile, so keys from an earlier call are gone. It has to come before Start
// to affect the settings the program begins with.
void WriteProfile(const char* srcDir, const char* dstDir, const char* tranType)
{
  std::ofstream out(ProfilePath(), std::ios::trunc);
  out << "[Gridwork and Deckster File Translator]\n";
  if (srcDir) out << "SrcDir=" << ProfileEscape(srcDir) << "\n";
  if (dstDir) out << "DstDir=" << ProfileEscape(dstDir) << "\n";
  if (tranType) out << "TranType=" << tranType << "\n";
}

std::string ProfileValue(const char* key)
{
  CHAR value[300] = "";
  PrfQueryProfileString(HINI_USERPROFILE, "Gridwork and Deckster File Translator", key, "", value, sizeof value);
  return value;
}

// The program runs again and again in one process, so its globals keep the values of the last run.
// Clearing them and deleting the profile gives each test the state of a fresh process.
void ProgramTest::SetUp()
{
  unlink(ProfilePath().c_str());
  RecordedRuns.clear();
  memset(&RunRequest, 0, sizeof RunRequest);
  memset(&MainState, 0, sizeof MainState);
}

void ProgramTest::TearDown()
{
  // Closing the main window also ends a message box left open (its modal
  // loop ends on the quit message). No key is pressed here: an unhandled one
  // would reach the next test's program.
  if (m_running) {
    WinPostMsg(os2::robot::find("100"), WM_CLOSE, MPVOID, MPVOID);
    Join();
    Idle();
  }
}

// Set by the program thread after m_result is stored, so a reader that sees true can also read the
// result.
static std::atomic<bool> ProgramDone;

void ProgramTest::Start()
{
  ProgramDone = false;
  m_running = true;
  m_program = std::thread([this] {
    static char name[] = "convdesk";
    char* argv[] = {name, NULL};
    m_result = ProgramMain(1, argv);
    ProgramDone = true;
  });
  // Waits at most 500 * 10 ms = 5 s for the main window, and stops early if the program has
  // already ended.
  for (int i = 0; i < 500 && !os2::robot::find("100") && !ProgramDone; i++)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  Idle();
  // A failed assertion leaves only Start, not the calling test. m_running is already set, so
  // TearDown still joins the thread.
  ASSERT_TRUE(os2::robot::find("100")) << "the main window did not come up; ended: " << ProgramDone << " result " << m_result;
}

void JoinWithWatchdog(std::thread& thread, const std::atomic<bool>& done)
{
  for (int i = 0; i < 2000 && !done; i++) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // A std::thread can't be stopped from outside, and destroying one that is still joinable would
  // terminate the process anyway, so a hang ends the run here with a message.
  if (!done) {
    fprintf(stderr, "convdesk gui test: a program thread did not end within 20 s\n");
    abort();
  }
  thread.join();
}

int ProgramTest::Join()
{
  JoinWithWatchdog(m_program, ProgramDone);
  // Keeps TearDown from joining a second time, which would throw.
  m_running = false;
  return m_result;
}

int ProgramTest::Exit()
{
  Click("100/2");
  return Join();
}

HWND ProgramTest::Window(const char* path)
{
  HWND hwnd = os2::robot::find(path);
  EXPECT_TRUE(hwnd) << "no window " << path;
  return hwnd;
}

std::string ProgramTest::Text(const char* path)
{
  return os2::robot::text(Window(path));
}

void ProgramTest::Idle()
{
  EXPECT_TRUE(os2::robot::wait_idle(10000)) << "the program did not become idle";
}

void ProgramTest::Click(const char* path)
{
  // Two quick clicks on one window are a double-click to the platform, so a
  // click alternates between two points further apart than that allows.
  static int side = 1;
  HWND hwnd = Window(path);
  RECTL rect;
  WinQueryWindowRect(hwnd, &rect);
  POINTL point = {(rect.xLeft + rect.xRight) / 2, (rect.yBottom + rect.yTop) / 2};
  WinMapWindowPoints(hwnd, HWND_DESKTOP, &point, 1);
  side = -side;
  // The two points lie twice the shift apart. With a double-click width of 6 and a control 80
  // wide, the shift is min(8, 20) = 8. The quarter of the width keeps the point inside a narrow
  // control.
  LONG shift = std::min<LONG>(WinQuerySysValue(HWND_DESKTOP, SV_CXDBLCLK) + 2, (rect.xRight - rect.xLeft) / 4);
  os2::robot::click_at(point.x + side * shift, point.y);
  Idle();
}

void ProgramTest::Key(const char* keyName)
{
  os2::robot::press(keyName);
  Idle();
}

// Goes through real keystrokes, so the program sees the edit as a user's. An empty text leaves the
// field cleared.
void ProgramTest::TypeIntoField(const char* text)
{
  Click("100/302");
  Key("Home");
  Key("Shift+End");
  Key("Delete");
  os2::robot::type_text(text);
  Idle();
}

std::vector<std::string> ProgramTest::ListItems()
{
  HWND list = Window("100/303");
  std::vector<std::string> items;
  LONG count = (SHORT)SHORT1FROMMR(WinSendMsg(list, LM_QUERYITEMCOUNT, MPVOID, MPVOID));
  for (LONG i = 0; i < count; i++) {
    CHAR text[300] = "";
    // The message carries a plain pointer to this buffer, which works because the program is a
    // thread of the same process.
    WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof text), MPFROMP(text));
    items.push_back(text);
  }
  return items;
}

std::vector<int> ProgramTest::ListSelection()
{
  HWND list = Window("100/303");
  std::vector<int> selected;
  SHORT item = LIT_FIRST;
  for (;;) {
    // Each query starts after the item found last. With items 0 and 2 selected the answers are 0,
    // 2 and then LIT_NONE.
    item = (SHORT)SHORT1FROMMR(WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(item), MPVOID));
    if (item == LIT_NONE) break;
    selected.push_back(item);
  }
  return selected;
}

void ProgramTest::SelectItems(const std::vector<int>& indexes)
{
  // With the keyboard, as a user would: into the list from the file name
  // field, then the cursor moves with Ctrl held and Ctrl+Space adds an item.
  HWND list = Window("100/303");
  if (os2::robot::state(list).find("focus=1") == std::string::npos) {
    Click("100/302");
    Key("Tab");
  }
  EXPECT_NE(std::string::npos, os2::robot::state(list).find("focus=1"));
  Key("Ctrl+Home");
  int cursor = 0;
  std::vector<int> sorted = indexes;
  // The cursor only moves down from the top, so the indexes must rise: {2, 0} becomes 0, 2, with
  // two steps between them. Items selected earlier stay selected, and an index given twice would
  // get Ctrl+Space twice.
  std::sort(sorted.begin(), sorted.end());
  for (int i : sorted) {
    for (; cursor < i; cursor++) os2::robot::press("Ctrl+Down");
    Key("Ctrl+Space");
  }
}

int ProgramTest::ItemIndex(const char* name)
{
  std::vector<std::string> items = ListItems();
  for (size_t i = 0; i < items.size(); i++)
    if (items[i] == name) return (int)i;
  // Records a failure but lets the test go on, so the caller still receives -1.
  ADD_FAILURE() << "no item " << name;
  return -1;
}

std::string ProgramTest::ComboText(ULONG id)
{
  HWND combo = WinWindowFromID(Main(), id);
  SHORT i = (SHORT)SHORT1FROMMR(WinSendMsg(combo, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID));
  if (i == LIT_NONE) return "";
  CHAR text[300] = "";
  WinSendMsg(combo, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof text), MPFROMP(text));
  return text;
}

void ProgramTest::ChooseComboEntry(ULONG id, int index)
{
  WinSendMsg(WinWindowFromID(Main(), id), LM_SELECTITEM, MPFROMSHORT(index), MPFROMSHORT(TRUE));
  Idle();
}

std::string ProgramTest::MessageText()
{
  // The message box shows its text as lines of static text with id 0xFFFE,
  // wrapped at blanks; joined again with one blank.
  HWND box = os2::robot::find("256");
  if (!box) return "";
  std::vector<std::pair<LONG, std::string>> lines;
  for (HWND child = WinQueryWindow(box, QW_TOP); child; child = WinQueryWindow(child, QW_NEXT)) {
    if (WinQueryWindowUShort(child, QWS_ID) != 0xFFFE) continue;
    SWP swp;
    WinQueryWindowPos(child, &swp);
    // Window y grows upwards, so the negated y sorts the top line first: lines at 40 and 20 become
    // -40 and -20.
    lines.push_back({-swp.y, os2::robot::text(child)});
  }
  std::sort(lines.begin(), lines.end());
  std::string text;
  for (const auto& line : lines) text += (text.empty() ? "" : " ") + line.second;
  return text;
}

void ProgramTest::DismissMessage()
{
  HWND box = Window("256");
  if (box) Key("Enter");
  EXPECT_FALSE(os2::robot::find("256")) << "the message box stayed";
}
