// The scratch drives, the progress window and the libraries for the tests.
#include "fixture.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/drives.h"

namespace fs = std::filesystem;

// Gives each translator test a scratch C: drive, a progress window and both libraries loaded
// through the platform's calls. SetUp() puts the drive map into the environment, has the settings
// read again and only then creates the window and loads the libraries, whose names depend on that
// map. During a call RecorderProc counts the reports in g_progress and answers from it, so a test
// sets CancelAt before the call and reads the counts after it. Put(), Get() and Exists() go to the
// host files directly, and Container() builds the source bytes.
ProgressLog g_progress;

static MRESULT EXPENTRY RecorderProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_COMMAND && SHORT1FROMMP(mp1) == CMD_PROGRESS) {
    LONG units = (LONG)LONGFROMMP(mp2);
    // Tested before Reports goes up, so the report that is itself answered 1 is not late. With
    // CancelAt 3 the third report finds Reports at 2; a fourth would find 3 and be counted.
    if (g_progress.CancelAt && g_progress.Reports >= g_progress.CancelAt) g_progress.ReportsAfterCancel++;
    g_progress.Reports++;
    g_progress.Units += units;
    if (units > g_progress.Largest) g_progress.Largest = units;
    // Uses the raised count: with CancelAt 3 the third report is the first to get 1, and later
    // ones get it too.
    return MRFROMLONG(g_progress.CancelAt && g_progress.Reports >= g_progress.CancelAt ? 1 : 0);
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

void TranslatorLibraryTest::SetUp() {
  const char* build = getenv("OS2_BUILD_DIR");
  ASSERT_TRUE(build && *build);
  std::string tmpl = std::string(build) + "/scratch";
  // The result is not looked at, since the directory may be there from an earlier run; if it
  // cannot be used, mkdtemp() below fails.
  mkdir(tmpl.c_str(), 0777);
  tmpl += "/translators.XXXXXX";
  ASSERT_NE(mkdtemp(&tmpl[0]), nullptr);
  m_root = tmpl;
  fs::create_directories(m_root + "/c/in");
  fs::create_directories(m_root + "/c/out");
  std::string bin = fs::path(GWCONV_DLL).parent_path().string();
  // L: is the directory of gwconv, and dkconv is loaded from there too. P: offers /proc/self,
  // whose mem file can be opened but not read from its start.
  std::string drives = "C:=" + m_root + "/c;L:=" + bin + ";P:=/proc/self";
  setenv("OS2_DRIVES", drives.c_str(), 1);
  setenv("OS2_DISPLAY", "headless", 1);
  setenv("OS2_INI", (m_root + "/os2.ini").c_str(), 1);
  // Has to follow the setenv() calls: the scratch directory has a new name for every SetUp().
  os2::reload_settings();

  m_hab = WinInitialize(0);
  m_hmq = WinCreateMsgQueue(m_hab, 0);
  ASSERT_TRUE(WinRegisterClass(m_hab, "TranslatorProgress", RecorderProc, 0, 0));
  m_window = WinCreateWindow(HWND_OBJECT, "TranslatorProgress", "", 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP, 1, nullptr,
                             nullptr);
  ASSERT_NE(m_window, NULLHANDLE);
  g_progress = ProgressLog();

  // The order is that of the enum GW, DK, so a test's library number indexes m_entry and m_module
  // directly.
  const char* names[2] = {"L:\\gwconv.dll", "L:\\dkconv.dll"};
  const char* entries[2] = {"Translate", "DKS_Translate"};
  for (int i = 0; i < 2; ++i) {
    char fail[256] = "";
    ASSERT_EQ(DosLoadModule(fail, sizeof fail, names[i], &m_module[i]), (APIRET)NO_ERROR) << names[i];
    PFN pfn = nullptr;
    ASSERT_EQ(DosQueryProcAddr(m_module[i], 0, entries[i], &pfn), (APIRET)NO_ERROR) << entries[i];
    m_entry[i] = (PTRANSLATOR_ENTRY)(void*)pfn;
  }
}

void TranslatorLibraryTest::TearDown() {
  for (HFILE h : m_held) DosClose(h);
  for (HMODULE m : m_module)
    if (m) DosFreeModule(m);
  // The handles are tested because gtest runs TearDown() even when an ASSERT ended SetUp() early.
  // The window goes before its queue, and the queue before the anchor block.
  if (m_window) WinDestroyWindow(m_window);
  if (m_hmq) WinDestroyMsgQueue(m_hmq);
  if (m_hab) WinTerminate(m_hab);
  std::error_code ec;
  fs::remove_all(m_root, ec);
}

void TranslatorLibraryTest::Put(const std::string& rel, const std::string& bytes) const {
  std::ofstream(Host(rel), std::ios::binary) << bytes;
}

std::string ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string TranslatorLibraryTest::Get(const std::string& rel) const { return ReadHostFile(Host(rel)); }

bool TranslatorLibraryTest::Exists(const std::string& rel) const {
  struct stat st;
  // lstat() does not follow links, so a link that leads nowhere still counts as a file left
  // behind.
  return lstat(Host(rel).c_str(), &st) == 0;
}

ULONG TranslatorLibraryTest::Call(int lib, USHORT code, const std::string& source, const std::string& target) {
  char reserved[TRANSLATOR_RESERVED_SIZE] = "";
  // The upper half of the code is not defined: the libraries must ignore it.
  return m_entry[lib](m_window, source.c_str(), target.c_str(), 0xABCD0000u | code, reserved) & 0xFFFF;
}

void TranslatorLibraryTest::Hold(const std::string& os2path, ULONG mode) {
  HFILE h = 0;
  ULONG action = 0;
  ASSERT_EQ(DosOpen(os2path.c_str(), &h, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_CREATE_IF_NEW,
                    mode, nullptr),
            (APIRET)NO_ERROR)
      << os2path;
  m_held.push_back(h);
}

// Writes over four bytes that must already be there, low byte first: 0x01020304 becomes 04 03 02
// 01.
void SetULong(std::string* bytes, size_t at, ULONG value) {
  for (int i = 0; i < 4; ++i) (*bytes)[at + i] = (char)(value >> (8 * i));
}

std::string Container(const char* signature, int edition, const std::vector<std::string>& records, int version,
                      int flags) {
  bool windows = edition == 0x01 || edition == 0x11 || edition == 0x03 || edition == 0x04;
  std::string out(signature, 4);
  out += (char)edition;
  out += (char)version;
  out += (char)(flags & 0xFF);
  out += (char)(flags >> 8);
  out += std::string(4, '\0');
  // The count lies at offset 8, after the signature (4), edition, version and flags (2); the
  // header is 12 bytes.
  SetULong(&out, 8, (ULONG)records.size());
  auto length = [](const std::string& r) {
    std::string l(4, '\0');
    SetULong(&l, 0, (ULONG)r.size());
    return l;
  };
  if (windows)
    for (const std::string& r : records) out += length(r);
  // Two records of 5 and 6 bytes give 31 bytes either way: 12 of header, 8 of lengths and 11 of
  // records. Only the place of the lengths differs.
  for (const std::string& r : records) out += (windows ? "" : length(r)) + r;
  return out;
}

OneProcessor::OneProcessor() {
  CPU_ZERO(&m_saved);
  EXPECT_EQ(sched_getaffinity(0, sizeof m_saved, &m_saved), 0);
  cpu_set_t one;
  CPU_ZERO(&one);
  // Takes the first processor the thread may use, not number 0, which may be outside its allowed
  // set.
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &m_saved)) {
      CPU_SET(cpu, &one);
      break;
    }
  EXPECT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
}

OneProcessor::~OneProcessor() { sched_setaffinity(0, sizeof m_saved, &m_saved); }
