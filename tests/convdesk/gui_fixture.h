// Runs the real translator (its program entry, resources and main window)
// on a thread of the test process, on the headless display, and drives it
// with the robot. The drive table is a scratch tree (see gui_scratch.cpp);
// each test prepares the user profile before the start and reads it after
// the end. The main window tests replace the translation run by a recorder
// (run_recorder.cpp); the run tests link the real one. The test
// thread has no message queue (a queue that nobody pumps would never be idle);
// it reads controls by sending them their query messages.
#pragma once
#include <os2.h>
#include <gtest/gtest.h>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

// What RunProgressDialog saw of RunRequest when a run was opened.
struct RecordedRun {
  std::string srcDir, dstDir;
  std::vector<std::string> names;
  LONG fileCount, totalBytes, tranType;
  std::string targetExt, library, entryPoint;
};
extern std::vector<RecordedRun> RecordedRuns;

// Host directory of drive C: in the scratch tree, and the profile's path.
std::string GuiRoot();
std::string ProfilePath();

// Writes the profile with the translator's application and these keys
// (values in OS/2 form; NULL leaves a key out).
void WriteProfile(const char* srcDir, const char* dstDir, const char* tranType);
// One value of the translator's application in the profile, "" if missing.
std::string ProfileValue(const char* key);

// Joins a helper thread that sets done when it ends; a thread that has not
// ended within 20 s aborts the test run (a hang fails, it never blocks).
void JoinWithWatchdog(std::thread& thread, const std::atomic<bool>& done);

class ProgramTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // Starts the program and waits until its main window is up and idle.
  void Start();
  // Presses Exit and waits for the program entry to return; its result.
  int Exit();
  // Waits for the program entry to return (it must end by itself).
  int Join();

  HWND Window(const char* path);      // robot::find, failing the test when missing
  HWND Main() { return Window("100"); }
  std::string Text(const char* path);  // a window's text
  void Idle();                         // wait until every queue is idle
  void Click(const char* path);
  void Key(const char* keyName);
  void TypeIntoField(const char* text);  // replaces the file name field's text as typed
  void Translate() { Click("100/1"); Idle(); }

  std::vector<std::string> ListItems();  // the file list's items
  std::vector<int> ListSelection();      // indexes of its selected items
  void SelectItems(const std::vector<int>& indexes);  // as the user would, one after the other
  int ItemIndex(const char* name);
  std::string ComboText(ULONG id);     // a combo box's selected entry
  void ChooseComboEntry(ULONG id, int index);

  // The message box on the screen: its text, "" when none; Dismiss presses Enter on it.
  std::string MessageText();
  void DismissMessage();

  std::thread m_program;
  int m_result = -1;
  bool m_running = false;
};
