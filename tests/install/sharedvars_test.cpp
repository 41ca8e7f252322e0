// The pool of installer variables and the state file: lookups and removals
// on planted blocks (case and prefix traps, a damaged block), the cut of a
// long value, changes from several processes at once, and records appended
// to state files with and without line ends.
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "sharedvars.h"
#include "host/drives.h"

extern char** environ;

namespace {

// Holds the pool with the given block for one test; the pool is gone when
// the test's access ends (no other process holds it while these run).
class PoolTest : public ::testing::Test {
protected:
  void SetUp() override { unsetenv("REMOTE_INSTALL_STATE"); }
  void TearDown() override
  {
    if (m_pool) DosFreeMem(m_pool);
  }
  // A pool made by an earlier test of this process (SetSharedVar keeps the
  // pool it creates) is taken over.
  void Plant(const std::string& block)
  {
    APIRET rc = DosAllocSharedMem(&m_pool, POOL_NAME, POOL_ALLOC_SIZE, PAG_READ | PAG_WRITE);
    if (rc == ERROR_ALREADY_EXISTS) rc = DosGetNamedSharedMem(&m_pool, POOL_NAME, PAG_READ | PAG_WRITE);
    ASSERT_EQ((APIRET)NO_ERROR, rc);
    memcpy(m_pool, block.data(), block.size());
  }
  std::string Block(size_t bytes) { return std::string((const char*)m_pool, bytes); }
  PVOID m_pool = nullptr;
};

// A block written as a literal, its NULs included.
template <size_t N>
std::string Bytes(const char (&text)[N])
{
  return std::string(text, N - 1);
}

std::string Lookup(const char* name, ULONG* found, ULONG bufferSize = 64)
{
  std::vector<char> buffer(bufferSize + 1, 'z');
  ULONG size = bufferSize;
  *found = GetSharedVar(name, buffer.data(), &size);
  std::string value(buffer.data());
  if (*found) {
    EXPECT_LE(value.size() + 1, bufferSize) << "the value is terminated within the buffer";
    if (value.size() + 1 < bufferSize) {
      EXPECT_EQ(value.size() + 1, size);
    }
  } else {
    EXPECT_EQ(0u, size);
  }
  return value;
}

TEST_F(PoolTest, PoolAbsentTheEnvironmentAnswers)
{
  ULONG found = 9;
  EXPECT_EQ("", Lookup("REMOTE_INSTALL_STATE", &found));
  EXPECT_EQ(0u, found);
  setenv("REMOTE_INSTALL_STATE", "1", 1);
  EXPECT_EQ("1", Lookup("remote_install_state", &found)) << "the name is upper-cased first";
  EXPECT_EQ(1u, found);
  EXPECT_EQ(0u, GetSharedVar(NULL, NULL, &found));
}

TEST_F(PoolTest, EntriesCaseAndPrefixTraps)
{
  Plant(Bytes("remote_install_state=YES\0QZXIBORGX=7\0ABC=\0XQZXIBORG=1\0QZXIBORG=2\0\0"));
  struct { const char* name; bool found; const char* value; } rows[] = {
    {"REMOTE_INSTALL_STATE", false, ""},  // stored in lower case by another program
    {"QZXIBORG", true, "2"},
    {"qzxiborg", true, "2"},
    {"QZXIBOR", false, ""},
    {"ABC", true, ""},
    {"XQZXIBORG", true, "1"},
    {"QZXIBORGX", true, "7"},
  };
  for (const auto& row : rows) {
    ULONG found = 0;
    EXPECT_EQ(row.value, Lookup(row.name, &found)) << row.name;
    EXPECT_EQ(row.found, found != 0) << row.name;
  }
  setenv("REMOTE_INSTALL_STATE", "env", 1);
  ULONG found = 0;
  EXPECT_EQ("env", Lookup("REMOTE_INSTALL_STATE", &found)) << "not in the pool: the environment";

  EXPECT_EQ(1u, SetSharedVar("QZXIBORG", NULL));
  EXPECT_EQ(Bytes("remote_install_state=YES\0QZXIBORGX=7\0ABC=\0XQZXIBORG=1\0\0"), Block(55));
  EXPECT_EQ(1u, SetSharedVar("QZXIBORG", NULL)) << "nothing to remove";
  EXPECT_EQ(Bytes("remote_install_state=YES\0QZXIBORGX=7\0ABC=\0XQZXIBORG=1\0\0"), Block(55));
  EXPECT_EQ(0u, SetSharedVar(NULL, NULL));
}

TEST_F(PoolTest, SettingPutsTheNewestFirstAndRemovingTheLastLeavesTheEmptyBlock)
{
  Plant(std::string("\0\0", 2));
  EXPECT_EQ(1u, SetSharedVar("a", "1"));
  EXPECT_EQ(1u, SetSharedVar("b", "two"));
  EXPECT_EQ(1u, SetSharedVar("A", "3"));
  EXPECT_EQ(std::string("A=3\0B=two\0\0", 11), Block(11));
  EXPECT_EQ(1u, SetSharedVar("a", NULL));
  EXPECT_EQ(1u, SetSharedVar("B", NULL));
  EXPECT_EQ(std::string("\0\0", 2), Block(2));
}

TEST_F(PoolTest, LongValueIsCutAndTerminated)
{
  Plant(std::string("V=123456789012345\0\0", 20));
  ULONG found = 0;
  EXPECT_EQ("123456789", Lookup("V", &found, 10));
  EXPECT_EQ(1u, found);
  std::vector<char> buffer(10);
  ULONG size = 10;
  EXPECT_EQ(1u, GetSharedVar("V", buffer.data(), &size));
  EXPECT_EQ(10u, size) << "a cut value leaves the size as it was";
}

TEST_F(PoolTest, DamagedBlockReadsAsNoVariablesAndIsNotChanged)
{
  // No final double NUL anywhere in the block's size.
  Plant(std::string(POOL_SIZE, 'A'));
  memcpy(m_pool, "QZXIBORG=1", 10);
  ULONG found = 1;
  Lookup("QZXIBORG", &found);
  EXPECT_EQ(0u, found);
  EXPECT_EQ(0u, SetSharedVar("QZXIBORG", NULL));
  EXPECT_EQ("QZXIBORG=1AAAA", Block(14));
  EXPECT_EQ(-1, PoolBlockEnd(std::string(10, 'x').c_str(), 10));
  EXPECT_EQ(4, PoolBlockEnd(std::string("A=1\0\0", 5).c_str(), 5));
  EXPECT_EQ(0, PoolBlockEnd(std::string("\0\0", 2).c_str(), 2));
  EXPECT_EQ(-1, PoolBlockEnd(std::string("A=1\0", 4).c_str(), 4));
}

const char* ChurnNames[] = {"CHURN_A", "CHURN_B", "CHURN_C", "CHURN_D"};

// Starts the churners together; true when every change of every one worked.
bool Churn()
{
  std::string holder = std::string(getenv("OS2_BUILD_DIR")) + "/bin/install_poolholder";
  std::vector<pid_t> pids;
  for (const char* name : ChurnNames) {
    char* argv[] = {&holder[0], const_cast<char*>("--churn"), const_cast<char*>("300"), const_cast<char*>(name),
                    NULL};
    pid_t pid;
    if (posix_spawn(&pid, holder.c_str(), NULL, NULL, argv, environ) != 0) return false;
    pids.push_back(pid);
  }
  bool ok = true;
  for (pid_t pid : pids) {
    int status = 0;
    waitpid(pid, &status, 0);
    ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  return ok;
}

TEST_F(PoolTest, ChangesFromSeveralProcessesAtOnceAreAllKept)
{
  // Without a pool the churners also race to create it (a loser opens the
  // winner's); with this process holding it, their last values stay.
  EXPECT_TRUE(Churn());
  Plant(std::string("\0\0", 2));
  EXPECT_TRUE(Churn());
  for (const char* name : ChurnNames) {
    ULONG found = 0;
    EXPECT_EQ("300", Lookup(name, &found)) << name;
  }
  EXPECT_EQ(48, PoolBlockEnd((const char*)m_pool, POOL_SIZE)) << "four entries of twelve bytes";
}

class StateFileTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    char tmpl[] = "/tmp/install-state-XXXXXX";
    m_root = mkdtemp(tmpl);
    setenv("OS2_DRIVES", ("C:=" + m_root).c_str(), 1);
    os2::reload_settings();
  }
  void TearDown() override
  {
    system(("rm -rf " + m_root).c_str());
    unsetenv("OS2_DRIVES");
    os2::reload_settings();
  }
  std::string Read(const char* name)
  {
    std::ifstream in(m_root + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string m_root;
};

TEST_F(StateFileTest, RecordsAppendedWithAndWithoutLineEnds)
{
  const struct { const char* before; const char* after; } rows[] = {
    {nullptr, "MSG\r\n\r\n"},
    {"", "\r\nMSG\r\n\r\n"},
    {"OLD", "OLD\r\nMSG\r\n\r\n"},
    {"OLD\r\n", "OLD\r\nMSG\r\n\r\n"},
    {"OLD\n", "OLD\r\nMSG\r\n\r\n"},
    {"OLD\r\n\r\n", "OLD\r\n\r\nMSG\r\n\r\n"},
    {"OLD\n\n\n", "OLD\n\r\nMSG\r\n\r\n"},
    {"\n", "\r\nMSG\r\n\r\n"},
  };
  int i = 0;
  for (const auto& row : rows) {
    std::string name = "S" + std::to_string(i++) + ".OUT";
    if (row.before) std::ofstream(m_root + "/" + name, std::ios::binary) << row.before;
    const char text[] = "MSG";
    EXPECT_EQ(0u, AppendStateLine(("C:\\" + name).c_str(), text));
    EXPECT_STREQ("MSG", text);
    EXPECT_EQ(row.after, Read(name.c_str())) << (row.before ? row.before : "(absent)");
  }
  // Two records one after the other, in the default file of the current directory.
  ASSERT_EQ((APIRET)NO_ERROR, DosSetCurrentDir("C:\\"));
  EXPECT_EQ(0u, AppendStateLine("", "ONE"));
  EXPECT_EQ(0u, AppendStateLine(NULL, "TWO"));
  EXPECT_EQ("ONE\r\n\r\nTWO\r\n\r\n", Read("QZXINSTS.OUT"));
  EXPECT_NE(0u, AppendStateLine("C:\\NOPE\\X.OUT", "LOST"));
}

}  // namespace
