// Runs of the real translator with the real translation run and a test
// library: source files in C:\src, targets in C:\dst, the libraries of one
// kind in a program directory of their own (C:\prog\<kind>), which the
// test makes the program's directory once the program is up.
#pragma once
#include "gui_fixture.h"
#include <string>

class RunTest : public ProgramTest {
public:
  static std::string SrcHost();  // host directory of C:\src
  static std::string DstHost();  // host directory of C:\dst

protected:
  void SetUp() override;

  // Starts on C:\src (or srcDir), C:\dst (or dstDir) and the type; kind is
  // "copy" (the test library under both names), "noentry", "notalib" or
  // "none" (no library at all).
  void StartRun(const char* kind, int type = 0, const char* srcDir = "c:\\src", const char* dstDir = "c:\\dst");

  static void WriteFile(const std::string& path, const std::string& bytes);
  static std::string ReadFile(const std::string& path);  // "<missing>" when it does not exist
  static std::vector<std::string> DirEntries(const std::string& dir);  // sorted names

  // Types names into the file name field and presses Translate; waits until
  // the program is idle again (the run ended, or a prompt waits).
  void TranslateNames(const char* names);
  // The same without waiting for the program to become idle.
  void TranslateNamesNoWait(const char* names);
  // Waits until the window path exists (or no longer does); FALSE on timeout.
  bool WaitForWindow(const char* path, bool present = true, int timeoutMs = 10000);
  // Presses a push button of a prompt or dialog with the mouse.
  void Press(const char* path) { Click(path); }
  // The progress dialog is gone and the main window is back in control.
  void ExpectRunOver();
};
