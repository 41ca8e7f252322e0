// The translation run on its own, without the main window: the progress
// dialog, its worker, the gauges and the progress exchange around a
// translator library, on the headless display. Translates every file of a
// host directory into another with the first translation type and prints
// the run's wall time, from opening the dialog to its close (the program's
// start-up left out). With --probe, a second thread asks the robot every
// 20 ms whether the progress dialog's thread is idle and prints how long
// each answer took.
//
//   translate_bench SRC_DIR DST_DIR [--lib-dir DIR] [--probe]
//
// The library (gwconv.dll) is taken from --lib-dir, by default the
// program's own directory.
#include <os2.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <dirent.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>
#include "../convdesk/run/gauge.h"
#include "../convdesk/run/progress.h"
#include "../convdesk/run/runstate.h"
#include "../convdesk/run/translator.h"
#include "../convdesk/shell/mainwin.h"
#include "../convdesk/shell/messages.h"
#include "../convdesk/shell/pathrules.h"
#include "../convdesk/shell/request.h"
#include "pm/robot/robot.h"

// Host directory to the name under drive Z: (the whole host).
static std::string OnZ(const char* host)
{
  char real[PATH_MAX];
  if (!realpath(host, real)) {
    fprintf(stderr, "translate_bench: no directory %s\n", host);
    exit(2);
  }
  std::string name = std::string("z:") + real;
  for (char& c : name)
    if (c == '/') c = '\\';
  return name;
}

int main(int argc, char** argv)
{
  if (argc < 3 || strcmp(argv[1], "--help") == 0) {
    fprintf(stderr, "usage: translate_bench SRC_DIR DST_DIR [--lib-dir DIR] [--probe]\n");
    return argc < 3 ? 2 : 0;
  }
  const char* libDir = NULL;
  bool probe = false;
  for (int i = 3; i < argc; i++) {
    if (strcmp(argv[i], "--lib-dir") == 0 && i + 1 < argc) libDir = argv[++i];
    else if (strcmp(argv[i], "--probe") == 0) probe = true;
    else {
      fprintf(stderr, "translate_bench: unknown option %s\n", argv[i]);
      return 2;
    }
  }
  setenv("OS2_DRIVES", "Z:=/", 0);
  setenv("OS2_DISPLAY", "headless", 0);

  std::vector<std::string> names;
  DIR* dir = opendir(argv[1]);
  if (!dir) {
    fprintf(stderr, "translate_bench: cannot read %s\n", argv[1]);
    return 2;
  }
  while (dirent* e = readdir(dir))
    if (e->d_name[0] != '.') names.push_back(e->d_name);
  closedir(dir);
  std::sort(names.begin(), names.end());

  MainAnchor = WinInitialize(0);
  MainQueue = WinCreateMsgQueue(MainAnchor, 0);
  LoadText(IDS_PROGRAM_TITLE, ProgramTitle, sizeof ProgramTitle);
  WinRegisterClass(MainAnchor, "UserClass", GaugeWndProc, 0, 0);

  std::string src = OnZ(argv[1]), dst = OnZ(argv[2]);
  std::string prog = libDir ? OnZ(libDir) + "\\translate_bench" : "";
  if (!libDir) {
    char self[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    self[n > 0 ? n : 0] = 0;
    *strrchr(self, '/') = 0;
    prog = OnZ(self) + "\\translate_bench";
  }
  CopyText(RunRequest.SrcDir, sizeof RunRequest.SrcDir, src.c_str());
  CopyText(RunRequest.DstDir, sizeof RunRequest.DstDir, dst.c_str());
  CopyText(RunRequest.ProgramPath, sizeof RunRequest.ProgramPath, prog.c_str());
  RunRequest.TranType = 0;
  SelectTranslatorRow();
  AllocFileNames((LONG)names.size());
  RunRequest.FileCount = (LONG)names.size();
  RunRequest.TotalBytes = 0;
  for (size_t i = 0; i < names.size(); i++) {
    RunRequest.FileNames[i] = strdup(names[i].c_str());
    RunRequest.TotalBytes = AddFileSize(RunRequest.TotalBytes, FileSizeOf(RunRequest.SrcDir, names[i].c_str()));
  }

  std::atomic<bool> done{false};
  std::vector<double> answers;
  std::thread prober;
  if (probe) {
    prober = std::thread([&] {
      while (!done) {
        HWND dialog = RunProgress.ProgressWindow;
        if (dialog) {
          auto t0 = std::chrono::steady_clock::now();
          bool idle = os2::robot::wait_idle_window(dialog, 1000);
          auto t1 = std::chrono::steady_clock::now();
          if (idle && !done) answers.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    });
  }
  auto start = std::chrono::steady_clock::now();
  ULONG result = RunProgressDialog(HWND_DESKTOP);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  done = true;
  if (prober.joinable()) prober.join();

  printf("run %.4f s, %zu files, %ld bytes, result %lu\n", seconds, names.size(), (long)RunRequest.TotalBytes,
         (unsigned long)result);
  if (probe && !answers.empty()) {
    std::sort(answers.begin(), answers.end());
    printf("idle answers %zu, median %.1f ms, max %.1f ms\n", answers.size(), answers[answers.size() / 2],
           answers.back());
  }
  FreeFileNames(RunRequest.FileCount);
  WinDestroyMsgQueue(MainQueue);
  WinTerminate(MainAnchor);
  return result == 1 ? 0 : 1;
}
