// A program whose error dialog cannot be created: the failure of a file is
// still reported, in a message box with the reason, and the run goes on.
#include <gtest/gtest.h>
#include <os2.h>
#include "pm/robot/robot.h"
#include "run_fixture.h"

namespace {

TEST_F(RunTest, FailureWithoutItsDialogIsStillReported)
{
  WriteFile(SrcHost() + "/a.gdw", "#test result 91\n");
  WriteFile(SrcHost() + "/b.gdw", "b");
  StartRun("copy");
  TranslateNames("a.gdw b.gdw");
  EXPECT_FALSE(os2::robot::find("700"));
  EXPECT_EQ("File is password protected", MessageText());
  DismissMessage();
  ExpectRunOver();
  EXPECT_EQ((std::vector<std::string>{"b.gdo"}), DirEntries(DstHost())) << "the run went on with the next file";
}

}  // namespace
