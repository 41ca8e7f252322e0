// The translator libraries as the run sees them: loaded by full name through
// DosLoadModule from a drive that maps the build's bin directory, called with
// a progress window of the test's own that records every report and can
// answer Cancel. C: is a scratch directory with \in and \out.
#pragma once
#include <os2.h>

#include <gtest/gtest.h>
#include <sched.h>

#include <string>
#include <vector>

#include "contract.h"

enum { GW, DK };

// What the progress window has seen, and when it answers 1.
struct ProgressLog {
  int Reports = 0;
  long long Units = 0;
  long long Largest = 0;
  int CancelAt = 0;  // answer 1 from this report on; 0 never
  int ReportsAfterCancel = 0;
};
extern ProgressLog g_progress;

class TranslatorLibraryTest : public ::testing::Test {
 public:
  void SetUp() override;
  void TearDown() override;

  // Host path of a name below C:.
  std::string Host(const std::string& rel) const { return m_root + "/c/" + rel; }
  void Put(const std::string& rel, const std::string& bytes) const;
  std::string Get(const std::string& rel) const;
  bool Exists(const std::string& rel) const;
  // Calls the library's entry point with the progress window.
  ULONG Call(int lib, USHORT code, const std::string& source, const std::string& target);
  // Keeps a platform handle open until the end of the test.
  void Hold(const std::string& os2path, ULONG mode);

  HWND m_window = NULLHANDLE;
  PTRANSLATOR_ENTRY m_entry[2] = {nullptr, nullptr};
  HMODULE m_module[2] = {0, 0};

 private:
  std::string m_root;
  HAB m_hab = 0;
  HMQ m_hmq = 0;
  std::vector<HFILE> m_held;
};

// A container file: header and records, the record lengths in a directory
// (Windows editions) or in front of each record (OS/2 editions).
std::string Container(const char* signature, int edition, const std::vector<std::string>& records, int version = 1,
                      int flags = 0);
void SetULong(std::string* bytes, size_t at, ULONG value);
std::string ReadHostFile(const std::string& path);

// Keeps the calling thread to one processor while it lives, as under
// taskset -c 0: the libraries then write a large file without a thread of
// their own. Gives back the processors it had.
class OneProcessor {
 public:
  OneProcessor();
  ~OneProcessor();

 private:
  cpu_set_t m_saved;
};
