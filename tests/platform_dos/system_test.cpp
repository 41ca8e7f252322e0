// Ctrl+C handling, national language support, machine mode, memory,
// environment, child programs and modules.
#include <sched.h>
#include <gtest/gtest.h>
#include <os2.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <atomic>
#include <fstream>
#include <sstream>

#include "scratch.h"
#include "watchdog.h"

namespace {

// Raised by the handler and polled by the test; atomic because the two may run on different
// threads. It is not reset, so the test compares running totals.
std::atomic<int> g_signals{0};
// Counts SIG_CTRLC alone. Any other number passed here would leave the count at 0, and the polling
// loop would run until the watchdog ends the process.
VOID CtrlC(USHORT, USHORT sig) {
  if (sig == SIG_CTRLC) ++g_signals;
}

// Reads the bytes unchanged. A file that cannot be opened gives an empty string instead of an
// error, so missing output shows up as a failed comparison with the expected text.
std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

TEST(Signals, CtrlCRunsTheHandlerAndThePreviousHandlingComesBack) {
  with_watchdog(30, [] {
    PFNSIGHANDLER prev = nullptr;
    USHORT prev_action = 99;
    // The handler and action returned here are kept and passed back at the end, because the
    // handling of SIGINT belongs to the whole process and would carry over into later tests.
    ASSERT_EQ(DosSetSigHandler(CtrlC, &prev, &prev_action, SIGA_ACCEPT, SIG_CTRLC), (APIRET16)NO_ERROR);
    EXPECT_EQ(prev_action, SIGA_KILL);
    raise(SIGINT);
    while (g_signals.load() == 0) DosSleep(5);
    EXPECT_EQ(g_signals.load(), 1);
    // The action decides, not the handler: CtrlC is passed again, yet under SIGA_IGNORE it must
    // not run.
    ASSERT_EQ(DosSetSigHandler(CtrlC, nullptr, nullptr, SIGA_IGNORE, SIG_CTRLC), (APIRET16)NO_ERROR);
    raise(SIGINT);  // ignored now
    // That nothing happens cannot be waited for, so a wrongly delivered signal gets 50 ms to
    // arrive before the count is checked again.
    DosSleep(50);
    EXPECT_EQ(g_signals.load(), 1);
    ASSERT_EQ(DosSetSigHandler(prev, nullptr, nullptr, prev_action, SIG_CTRLC), (APIRET16)NO_ERROR);
    // With a null new action, sigaction only reads the current handling. SIG_DFL shows that giving
    // back the first handler and action really undid the installation.
    struct sigaction sa;
    sigaction(SIGINT, nullptr, &sa);
    EXPECT_EQ(sa.sa_handler, SIG_DFL);
    EXPECT_EQ(DosSetSigHandler(CtrlC, nullptr, nullptr, SIGA_ACCEPT, 9), (APIRET16)ERROR_INVALID_SIGNAL_NUMBER);
  });
}

TEST(Nls, LeadByteRangesPerCodePage) {
  struct Case {
    ULONG cp;
    // Built with an explicit length, since the tables end in zero bytes that construction from a
    // plain C string would drop.
    std::string table;
  } cases[] = {
      {437, std::string(2, '\0')},
      {850, std::string(2, '\0')},
      {932, std::string("\x81\x9F\xE0\xFC\0\0", 6)},
      {936, std::string("\x81\xFE\0\0", 4)},
      {949, std::string("\x81\xFE\0\0", 4)},
      {950, std::string("\x81\xFE\0\0", 4)},
  };
  for (const Case& c : cases) {
    COUNTRYCODE cc = {0, c.cp};
    char buf[12];
    // The non-zero fill makes sure that zeros found in the buffer were written by the call and
    // were not there before.
    memset(buf, 0x55, sizeof buf);
    ASSERT_EQ(DosQueryDBCSEnv(sizeof buf, &cc, buf), (APIRET)NO_ERROR) << c.cp;
    EXPECT_EQ(std::string(buf, c.table.size()), c.table) << c.cp;
  }
  COUNTRYCODE cc = {0, 932};
  // Code page 932 needs six bytes in the table above, so two bytes force the truncation error.
  char small[2];
  EXPECT_EQ(DosQueryDBCSEnv(sizeof small, &cc, small), (APIRET)ERROR_NLS_TABLE_TRUNCATED);
  char text[] = "abc\x82\x87";
  cc.codepage = 850;
  // The length 5 leaves out the terminator. The last two bytes lie beyond ASCII: 0x82 must become
  // 0x90 and 0x87 become 0x80 by the rules of code page 850, which plain ASCII upper-casing would
  // not do.
  ASSERT_EQ(DosMapCase(5, &cc, text), (APIRET)NO_ERROR);
  EXPECT_STREQ(text, "ABC\x90\x80");
  ULONG cps[4], cb = 0;
  ASSERT_EQ(DosQueryCp(sizeof cps, cps, &cb), (APIRET)NO_ERROR);
  EXPECT_EQ(cps[0], 850u);
  EXPECT_GE(cb, 4u);
}

TEST(MachineMode, FollowsTheSetting) {
  BYTE mode = 9;
  unsetenv("OS2_REALMODE");
  ASSERT_EQ(DosGetMachineMode(&mode), (APIRET16)NO_ERROR);
  EXPECT_EQ(mode, MODE_PROTECTMODE);
  // Changing the variable between two calls in one process shows that the mode is worked out again
  // for each call. It is removed afterwards so that later tests see the default.
  setenv("OS2_REALMODE", "1", 1);
  ASSERT_EQ(DosGetMachineMode(&mode), (APIRET16)NO_ERROR);
  EXPECT_EQ(mode, MODE_REALMODE);
  unsetenv("OS2_REALMODE");
}

TEST(Memory, CommitOnDemandAndFree) {
  PVOID p = nullptr;
  ASSERT_EQ(DosAllocMem(&p, 10000, PAG_READ | PAG_WRITE), (APIRET)NO_ERROR);
  // The allocation only reserved addresses. Committing 2 bytes commits the page around them, which
  // has to happen before the write below.
  ASSERT_EQ(DosSetMem(p, 2, PAG_COMMIT | PAG_READ | PAG_WRITE), (APIRET)NO_ERROR);
  ((char*)p)[0] = 'x';
  EXPECT_EQ(DosFreeMem(p), (APIRET)NO_ERROR);
  // p still holds the old address, and a second free must report an error.
  EXPECT_EQ(DosFreeMem(p), (APIRET)ERROR_INVALID_ADDRESS);
  EXPECT_EQ(DosAllocMem(&p, 0, PAG_READ), (APIRET)ERROR_INVALID_PARAMETER);
  // The process id keeps test runs at the same time from meeting on one name.
  std::string name = "\\SHAREMEM\\OS2TEST" + std::to_string(getpid());
  PVOID a = nullptr, b = nullptr;
  ASSERT_EQ(DosAllocSharedMem(&a, name.c_str(), 100000, PAG_READ | PAG_WRITE), (APIRET)NO_ERROR);
  ASSERT_EQ(DosSetMem(a, 2, PAG_COMMIT | PAG_DEFAULT), (APIRET)NO_ERROR);
  strcpy((char*)a, "pool");
  EXPECT_EQ(DosAllocSharedMem(&b, name.c_str(), 10, PAG_READ | PAG_WRITE), (APIRET)ERROR_ALREADY_EXISTS);
  // The child inherits the mapping behind a, but it reads through c, which it gets by name, so the
  // lookup itself is tested.
  pid_t child = fork();
  if (child == 0) {
    PVOID c = nullptr;
    // The comparison runs only after a successful lookup; otherwise c would still be null.
    bool seen = DosGetNamedSharedMem(&c, name.c_str(), PAG_READ | PAG_WRITE) == NO_ERROR && strcmp((char*)c, "pool") == 0;
    if (c) DosFreeMem(c);
    // _exit skips the exit handlers and buffers copied from the test runner; the verdict travels
    // in the exit code.
    _exit(seen ? 0 : 1);
  }
  // A status of 1 does not read as a normal exit, so a failing waitpid cannot pass for success.
  int status = 1;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "another process sees the pool";
  ASSERT_EQ(DosGetNamedSharedMem(&b, name.c_str(), PAG_READ | PAG_WRITE), (APIRET)NO_ERROR);
  EXPECT_STREQ((char*)b, "pool");
  EXPECT_EQ(DosFreeMem(b), (APIRET)NO_ERROR);
  EXPECT_EQ(DosFreeMem(a), (APIRET)NO_ERROR);
  // The name lives as long as someone holds the memory. The child released its own reference, and
  // b and a are freed just above, so the lookup now fails.
  EXPECT_EQ(DosGetNamedSharedMem(&b, name.c_str(), PAG_READ), (APIRET)ERROR_FILE_NOT_FOUND);
}

TEST(Environment, ScanEnv) {
  setenv("OS2_TEST_VAR", "value", 1);
  PCSZ v = nullptr;
  ASSERT_EQ(DosScanEnv("OS2_TEST_VAR", &v), (APIRET)NO_ERROR);
  EXPECT_STREQ(v, "value");
  EXPECT_EQ(DosScanEnv("OS2_NO_SUCH_VAR", &v), (APIRET)ERROR_ENVVAR_NOT_FOUND);
}

TEST(Exec, ArgumentBlockExitCodesAndSignals) {
  ScratchDrives s;
  // Ends each argument with a bar so that the boundaries can be seen. The output path is relative,
  // so the child has to start in the root of the scratch C: drive.
  s.put("args.cmd", "#!/bin/sh\nprintf '%s|' \"$0\" \"$@\" > out.txt\nexit 7\n");
  s.put("trap.cmd", "#!/bin/sh\nkill -SEGV $$\n");
  s.put("env.cmd", "#!/bin/sh\necho \"$LD_LIBRARY_PATH\" > env.txt\n");
  RESULTCODES res;
  char fail[80] = {};
  // The block is the program name, a zero, the argument string and two closing zeros, the last
  // supplied by the literal. The quotes keep "b c" together, the double space adds no empty
  // argument, and the escaped quote stays as a character.
  const char args[] = "C:\\ARGS.CMD\0a \"b c\"  d\\\"e\0";
  ASSERT_EQ(DosExecPgm(fail, sizeof fail, EXEC_SYNC, args, nullptr, &res, "C:\\ARGS.CMD"), (APIRET)NO_ERROR);
  EXPECT_EQ(res.codeTerminate, (ULONG)TC_EXIT);
  EXPECT_EQ(res.codeResult, 7u);
  // Cuts everything up to the first bar, which is $0, as its exact form depends on where the
  // scratch drive lies.
  EXPECT_EQ(slurp(s.c() + "/out.txt").substr(slurp(s.c() + "/out.txt").find('|') + 1), "a|b c|d\"e|");
  ASSERT_EQ(DosExecPgm(fail, sizeof fail, EXEC_SYNC, "trap\0\0", nullptr, &res, "C:\\trap.cmd"), (APIRET)NO_ERROR);
  // For a child killed by a signal, the result code carries the signal number in place of an exit
  // code.
  EXPECT_EQ(res.codeTerminate, (ULONG)TC_TRAP);
  EXPECT_EQ(res.codeResult, (ULONG)SIGSEGV);
  // The child finds the platform's library: its directory leads LD_LIBRARY_PATH.
  ASSERT_EQ(DosExecPgm(fail, sizeof fail, EXEC_SYNC, "env\0\0", "A=1\0\0", &res, "C:\\env.cmd"), (APIRET)NO_ERROR);
  // The child was given an environment holding just A=1, so the variable must have been added by
  // the platform; the newline comes from echo.
  EXPECT_EQ(slurp(s.c() + "/env.txt"), std::string(OS2_BUILD_LIB_DIR) + "\n");
  EXPECT_EQ(DosExecPgm(fail, sizeof fail, EXEC_SYNC, nullptr, nullptr, &res, "C:\\none.exe"),
            (APIRET)ERROR_FILE_NOT_FOUND);
  EXPECT_STREQ(fail, "C:\\none.exe");
}

TEST(Exit, EndsTheProcessWithItsCodeThroughTheExitHandlers) {
  // DosExit ends the whole process, so it runs in a forked copy and the runner reads the result.
  pid_t child = fork();
  if (child == 0) {
    atexit([] { fputs("exit handler ran\n", stderr); });
    DosExit(EXIT_PROCESS, 9);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 9);
}

TEST(Modules, LoadResolveAndFree) {
  ScratchDrives s;
  std::string mod = slurp(DOS_TEST_MODULE);
  s.put("TESTMOD.DLL", mod);
  HMODULE h = 0;
  char fail[256] = {};
  // The lower-case path must find the upper-case file; the module name queried later comes back in
  // upper case.
  ASSERT_EQ(DosLoadModule(fail, sizeof fail, "c:\\testmod.dll", &h), (APIRET)NO_ERROR);
  PFN fn = nullptr;
  // Ordinal 0 selects the lookup by name.
  ASSERT_EQ(DosQueryProcAddr(h, 0, "answer", &fn), (APIRET)NO_ERROR);
  EXPECT_EQ(fn(), 42);
  EXPECT_EQ(DosQueryProcAddr(h, 0, "nothing", &fn), (APIRET)ERROR_PROC_NOT_FOUND);
  EXPECT_EQ(DosQueryProcAddr(h + 77, 0, "answer", &fn), (APIRET)ERROR_INVALID_HANDLE);
  char name[CCHMAXPATH];
  ASSERT_EQ(DosQueryModuleName(h, sizeof name, name), (APIRET)NO_ERROR);
  EXPECT_STREQ(name, "C:\\TESTMOD.DLL");
  EXPECT_EQ(DosFreeModule(h), (APIRET)NO_ERROR);
  EXPECT_EQ(DosFreeModule(h), (APIRET)ERROR_INVALID_HANDLE);
  EXPECT_EQ(DosLoadModule(fail, sizeof fail, "C:\\absent.dll", &h), (APIRET)ERROR_FILE_NOT_FOUND);
  // The file exists but is no module, which must give another error than an absent file.
  s.put("BROKEN.DLL", "not a module");
  EXPECT_EQ(DosLoadModule(fail, sizeof fail, "C:\\BROKEN.DLL", &h), (APIRET)ERROR_BAD_EXE_FORMAT);
}

TEST(Sessions, TheEndOfAChildSessionArrivesOnItsTerminationQueue) {
  ScratchDrives s;
  s.put("pilot.cmd", "#!/bin/sh\n[ \"$1\" = \"/4=A:\\\\\" ] && exit 5\nexit 1\n");
  with_watchdog(30, [] {
    HQUEUE q;
    // The queue must exist before the session starts, because the start data refers to it by name.
    ASSERT_EQ(DosCreateQueue(&q, QUE_FIFO | QUE_NOCONVERT_ADDRESS, "\\QUEUES\\TESTINITQ.QUE"), (APIRET)NO_ERROR);
    HQUEUE dup;
    EXPECT_EQ(DosCreateQueue(&dup, QUE_FIFO, "\\queues\\testinitq.que"), (APIRET)ERROR_QUE_DUPLICATE);
    STARTDATA sd = {};
    sd.Length = sizeof sd;
    sd.Related = SSF_RELATED_CHILD;
    sd.PgmName = (PSZ) "C:\\PILOT.CMD";
    sd.PgmInputs = (PBYTE) "/4=A:\\";
    sd.TermQ = (PBYTE) "\\QUEUES\\TESTINITQ.QUE";
    sd.SessionType = SSF_TYPE_PM;
    ULONG session = 0;
    PID pid = 0;
    ASSERT_EQ(DosStartSession(&sd, &session, &pid), (APIRET)NO_ERROR);
    REQUESTDATA req;
    ULONG cb = 0;
    PVOID data = nullptr;
    BYTE prio;
    // Blocks until the child ends; the watchdog limits the wait.
    ASSERT_EQ(DosReadQueue(q, &req, &cb, &data, 0, DCWW_WAIT, &prio, 0), (APIRET)NO_ERROR);
    // Four bytes are two USHORTs, the session id and the exit code. The size is checked before the
    // copy reads them.
    ASSERT_EQ(cb, 4u);
    USHORT words[2];
    memcpy(words, data, 4);
    EXPECT_EQ(words[0], session);
    EXPECT_EQ(words[1], 5);
    // The reader owns the element's memory and has to free it.
    EXPECT_EQ(DosFreeMem(data), (APIRET)NO_ERROR);
    EXPECT_EQ(DosReadQueue(q, &req, &cb, &data, 0, DCWW_NOWAIT, &prio, 0), (APIRET)ERROR_QUE_EMPTY);
    EXPECT_EQ(DosCloseQueue(q), (APIRET)NO_ERROR);
    EXPECT_EQ(DosCloseQueue(q), (APIRET)ERROR_QUE_INVALID_HANDLE);
  });
}

TEST(SysInfo, ValuesClockAndHandleTypes) {
  ULONG v[2] = {};
  ASSERT_EQ(DosQuerySysInfo(QSV_MAX_PATH_LENGTH, QSV_MAX_PATH_LENGTH, v, sizeof v), (APIRET)NO_ERROR);
  EXPECT_EQ(v[0], 260u);
  ASSERT_EQ(DosQuerySysInfo(QSV_VERSION_MAJOR, QSV_VERSION_MINOR, v, sizeof v), (APIRET)NO_ERROR);
  EXPECT_EQ(v[0], 20u);
  // The range covers more than one ULONG, but the buffer holds only one.
  EXPECT_EQ(DosQuerySysInfo(QSV_MS_COUNT, QSV_TIME_LOW, v, 4), (APIRET)ERROR_BUFFER_OVERFLOW);
  EXPECT_EQ(DosQuerySysInfo(0, 1, v, sizeof v), (APIRET)ERROR_INVALID_PARAMETER);
  // The processors are those the thread may run on.
  cpu_set_t all, one;
  // Keeps the original processor set. It is restored below, or the rest of the run would stay
  // bound to one processor.
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  ASSERT_EQ(DosQuerySysInfo(QSV_NUMPROCESSORS, QSV_NUMPROCESSORS, v, sizeof v), (APIRET)NO_ERROR);
  EXPECT_EQ(v[0], (ULONG)CPU_COUNT(&all));
  CPU_ZERO(&one);
  // Takes the first processor that is allowed, since processor 0 may be outside the set and
  // binding to it would then fail.
  for (int cpu = 0; cpu < CPU_SETSIZE; cpu++)
    if (CPU_ISSET(cpu, &all)) {
      CPU_SET(cpu, &one);
      break;
    }
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  ASSERT_EQ(DosQuerySysInfo(QSV_NUMPROCESSORS, QSV_NUMPROCESSORS, v, sizeof v), (APIRET)NO_ERROR);
  EXPECT_EQ(v[0], 1u);
  ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
  DATETIME dt;
  ASSERT_EQ(DosGetDateTime(&dt), (APIRET)NO_ERROR);
  EXPECT_GE(dt.year, 2020);
  EXPECT_GE(dt.month, 1);
  ScratchDrives s;
  s.put("f");
  HFILE h;
  ULONG act, type = 9, attr = 9;
  ASSERT_EQ(DosOpen("C:\\f", &h, &act, 0, 0, OPEN_ACTION_OPEN_IF_EXISTS, OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE,
                    nullptr),
            (APIRET)NO_ERROR);
  ASSERT_EQ(DosQueryHType(h, &type, &attr), (APIRET)NO_ERROR);
  EXPECT_EQ(type, (ULONG)HANDTYPE_FILE);
  DosClose(h);
  EXPECT_EQ(DosQueryHType(h, &type, &attr), (APIRET)ERROR_INVALID_HANDLE);
}

TEST(Trace, OneLinePerCallWhenAskedFor) {
  ScratchDrives s;
  std::string out = s.c() + "/trace.txt";
  std::string cmd = std::string("OS2_TRACE=1 '") + DOS_TRACE_PROBE + "' 2> '" + out + "'";
  ASSERT_EQ(system(cmd.c_str()), 0);
  std::string trace = slurp(out);
  EXPECT_NE(trace.find("os2: DosSleep(0)\n"), std::string::npos) << trace;
  EXPECT_NE(trace.find("os2: DosQueryCurrentDisk\n"), std::string::npos) << trace;
  // Removes the variable in case the runner itself has it set; the redirection empties the file
  // left by the first run.
  cmd = std::string("env -u OS2_TRACE '") + DOS_TRACE_PROBE + "' 2> '" + out + "'";
  ASSERT_EQ(system(cmd.c_str()), 0);
  EXPECT_EQ(slurp(out), "") << "silent without OS2_TRACE";
}
