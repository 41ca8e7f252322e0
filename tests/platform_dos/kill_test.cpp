// Ending a child program: DosKillProcess on a child session, whose end then
// arrives on its termination queue like any other; and the exit code of a
// program that ends with a code a host exit status cannot hold.
#include <gtest/gtest.h>
#include <os2.h>
#include <string.h>
#include <sys/wait.h>
#include <string>
#include "scratch.h"

namespace {

// Starts a script as a child session, ends it and reads the report from the queue, which has to
// exist before the session that names it.
TEST(KillProcess, AChildSessionEndsAndItsEndIsReported)
{
  ScratchDrives s;
  // With exec the sleep takes over the shell's process, so the signal to that process number
  // reaches the sleep itself.
  s.put("slow.cmd", "#!/bin/sh\nexec sleep 30\n");
  HQUEUE q;
  ASSERT_EQ((APIRET)NO_ERROR, DosCreateQueue(&q, QUE_FIFO | QUE_NOCONVERT_ADDRESS, "\\QUEUES\\KILLTESTQ.QUE"));
  STARTDATA sd = {};
  sd.Length = 50;
  sd.Related = SSF_RELATED_CHILD;
  sd.PgmName = (PSZ) "C:\\SLOW.CMD";
  sd.TermQ = (PBYTE) "\\QUEUES\\KILLTESTQ.QUE";
  sd.SessionType = SSF_TYPE_PM;
  ULONG session = 0;
  PID pid = 0;
  ASSERT_EQ((APIRET)NO_ERROR, DosStartSession(&sd, &session, &pid));
  EXPECT_EQ((APIRET)NO_ERROR, DosKillProcess(DKP_PROCESS, pid));
  REQUESTDATA req;
  ULONG cb = 0;
  PVOID data = nullptr;
  BYTE prio;
  // DCWW_WAIT blocks until the end is reported, so no delay has to be guessed.
  ASSERT_EQ((APIRET)NO_ERROR, DosReadQueue(q, &req, &cb, &data, 0, DCWW_WAIT, &prio, 0));
  USHORT words[2];
  // The report is two 16-bit words, the session number and then the result: 128 + 15 = 143 for
  // SIGTERM.
  memcpy(words, data, 4);
  EXPECT_EQ(session, words[0]);
  EXPECT_EQ(128 + 15, words[1]) << "ended by SIGTERM";
  DosFreeMem(data);
  DosCloseQueue(q);
  EXPECT_EQ((APIRET)ERROR_INVALID_PARAMETER, DosKillProcess(7, pid));
  EXPECT_EQ((APIRET)ERROR_INVALID_PROCID, DosKillProcess(DKP_PROCESS, 0));
}

TEST(ExitCode, CodesAbove255EndAs255AndAreTold)
{
  // A host status keeps the low eight bits: 256 would turn into 0 and look like success, and 5636
  // into 4. Both end as 255 instead, with the real code told on standard error.
  const struct { ULONG code; int status; bool told; } rows[] = {{0, 0, false}, {255, 255, false}, {256, 255, true}, {5636, 255, true}};
  for (const auto& row : rows) {
    int err[2];
    ASSERT_EQ(0, pipe(err));
    pid_t child = fork();
    if (child == 0) {
      dup2(err[1], 2);
      DosExit(EXIT_PROCESS, row.code);
    }
    // While the parent held this end open, the read below would never return for a child that
    // writes nothing.
    close(err[1]);
    char text[128] = {};
    ssize_t n = read(err[0], text, sizeof text - 1);
    close(err[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(row.status, WEXITSTATUS(status)) << row.code;
    std::string told = n > 0 ? std::string(text, (size_t)n) : "";
    EXPECT_EQ(row.told, told.find("exit code " + std::to_string(row.code) + "\n") != std::string::npos) << told;
  }
}

}  // namespace
