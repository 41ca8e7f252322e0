// A start-up that fails: without the main window's template the program
// shows "Create main windows failed", ends with exit code 1 and saves no
// settings.
#include "gui_fixture.h"
#include <os2.h>
#include <atomic>
#include <chrono>
#include <thread>
#include "../../convdesk/shell/startup.h"
#include "pm/robot/robot.h"

namespace {

class StartFailTest : public ProgramTest {};

TEST_F(StartFailTest, MissingMainWindowShowsMessageAndSavesNothing)
{
  WriteProfile("c:\\data", NULL, "2");
  m_running = true;
  std::atomic<int> result{-1};
  std::atomic<bool> ended{false};
  std::thread program([&result, &ended] {
    static char name[] = "convdesk";
    char* argv[] = {name, NULL};
    result = ProgramMain(1, argv);
    ended = true;
  });
  for (int i = 0; i < 500 && !os2::robot::find("256"); i++) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  Idle();
  EXPECT_EQ("Create main windows failed", MessageText());
  EXPECT_EQ("Gridwork and Deckster File Translator", Text("256"));
  EXPECT_FALSE(os2::robot::find("100"));
  DismissMessage();
  JoinWithWatchdog(program, ended);
  m_running = false;
  EXPECT_EQ(1, result);
  EXPECT_EQ("", ProfileValue("DstDir")) << "no settings are saved after a failed start";
  EXPECT_EQ("2", ProfileValue("TranType"));
}

}  // namespace
