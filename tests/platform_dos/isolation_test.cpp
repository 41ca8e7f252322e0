// What keeps one user's objects from others: named shared memory apart per
// user, one at the user's name that belongs to someone else refused, an
// object gone with its last holder even when that holder was killed; and
// files and folders kept to their owner (DosSetOwnerOnly).
#include <gtest/gtest.h>
#include <os2.h>
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <string>

namespace {

// Gives the host file behind a named object. For user 1000 and the name ABC it is
// /dev/shm/os2.sharemem.1000.ABC; the user number in the middle is what keeps equal names of two
// users apart.
std::string HostName(const std::string& name)
{
  return "/dev/shm/os2.sharemem." + std::to_string(geteuid()) + "." + name;
}

TEST(SharedMemory, ObjectsCarryTheUserAndAreTheOwnersOnly)
{
  // The process number keeps test runs going on at the same time from meeting in one object.
  std::string name = "SHMUSER" + std::to_string(getpid());
  PVOID p = nullptr;
  ASSERT_EQ((APIRET)NO_ERROR, DosAllocSharedMem(&p, ("\\SHAREMEM\\" + name).c_str(), 4096, PAG_READ | PAG_WRITE));
  struct stat st;
  ASSERT_EQ(0, stat(HostName(name).c_str(), &st));
  EXPECT_EQ(geteuid(), st.st_uid);
  EXPECT_EQ(0600u, st.st_mode & 0777);
  EXPECT_EQ((APIRET)NO_ERROR, DosFreeMem(p));
  EXPECT_NE(0, stat(HostName(name).c_str(), &st)) << "gone with its last holder";
}

// Plants an object under the very name the layer would use, first with the wrong permissions and
// then with the wrong owner. Opening and creating must both refuse it.
TEST(SharedMemory, AnObjectOfSomeoneElseOrOpenToOthersIsRefused)
{
  std::string name = "SHMFOREIGN" + std::to_string(getpid());
  std::string os2name = "\\SHAREMEM\\" + name;
  std::string shm = "/os2.sharemem." + std::to_string(geteuid()) + "." + name;
  // Planted by another user of the machine: open to all, or closed.
  int fd = shm_open(shm.c_str(), O_RDWR | O_CREAT | O_EXCL, 0666);
  ASSERT_GE(fd, 0);
  // The mode given to shm_open is cut down by the umask, so it is set again here to be truly open
  // to all.
  fchmod(fd, 0666);
  ASSERT_EQ(0, ftruncate(fd, 65536));
  PVOID p = nullptr;
  EXPECT_EQ((APIRET)ERROR_ACCESS_DENIED, DosGetNamedSharedMem(&p, os2name.c_str(), PAG_READ | PAG_WRITE));
  EXPECT_EQ((APIRET)ERROR_ACCESS_DENIED, DosAllocSharedMem(&p, os2name.c_str(), 4096, PAG_READ | PAG_WRITE));
  // Giving a file away needs root, so other users skip this part. With mode 0600 the permissions
  // are now right and the owner alone is the reason to refuse.
  if (geteuid() == 0 && fchown(fd, 65534, 65534) == 0) {
    fchmod(fd, 0600);
    EXPECT_EQ((APIRET)ERROR_ACCESS_DENIED, DosGetNamedSharedMem(&p, os2name.c_str(), PAG_READ | PAG_WRITE));
    EXPECT_EQ((APIRET)ERROR_ACCESS_DENIED, DosAllocSharedMem(&p, os2name.c_str(), 4096, PAG_READ | PAG_WRITE));
  }
  close(fd);
  struct stat st;
  EXPECT_EQ(0, stat(HostName(name).c_str(), &st)) << "someone else's object is left alone";
  shm_unlink(shm.c_str());
}

// The child creates the object and the parent joins it, leaves it and joins it again. Then the
// child is killed, and the name must be gone although nobody freed the memory.
TEST(SharedMemory, AnObjectWhoseHolderWasKilledIsGone)
{
  std::string name = "SHMKILLED" + std::to_string(getpid());
  std::string os2name = "\\SHAREMEM\\" + name;
  int ready[2];
  ASSERT_EQ(0, pipe(ready));
  pid_t child = fork();
  if (child == 0) {
    PVOID p = nullptr;
    if (DosAllocSharedMem(&p, os2name.c_str(), 4096, PAG_READ | PAG_WRITE) != NO_ERROR) _exit(1);
    strcpy((char*)p, "left behind");
    if (write(ready[1], "r", 1) != 1) _exit(1);
    // Keeps the child alive as a holder until the signal comes.
    pause();
    _exit(0);
  }
  char c;
  // Blocks until the child has filled the object, so the lookup below cannot come too early.
  ASSERT_EQ(1, read(ready[0], &c, 1));
  PVOID p = nullptr;
  ASSERT_EQ((APIRET)NO_ERROR, DosGetNamedSharedMem(&p, os2name.c_str(), PAG_READ | PAG_WRITE));
  EXPECT_STREQ("left behind", (char*)p);
  EXPECT_EQ((APIRET)NO_ERROR, DosFreeMem(p)) << "the child still holds it";
  // Finding the object again shows that the parent's free gave up its own hold and not the
  // child's.
  ASSERT_EQ((APIRET)NO_ERROR, DosGetNamedSharedMem(&p, os2name.c_str(), PAG_READ | PAG_WRITE));
  EXPECT_EQ((APIRET)NO_ERROR, DosFreeMem(p));
  // SIGKILL cannot be caught, so the child gets no chance to clean up.
  kill(child, SIGKILL);
  // Waiting for the child makes sure that it has ended before the name is looked up.
  waitpid(child, nullptr, 0);
  close(ready[0]);
  close(ready[1]);
  EXPECT_EQ((APIRET)ERROR_FILE_NOT_FOUND, DosGetNamedSharedMem(&p, os2name.c_str(), PAG_READ | PAG_WRITE));
  struct stat st;
  EXPECT_NE(0, stat(HostName(name).c_str(), &st));
  // The name is free again for a new object.
  ASSERT_EQ((APIRET)NO_ERROR, DosAllocSharedMem(&p, os2name.c_str(), 4096, PAG_READ | PAG_WRITE));
  // The new object starts zeroed; an old one found again would still begin with the 'l' of "left
  // behind".
  EXPECT_EQ(0, ((char*)p)[0]);
  EXPECT_EQ((APIRET)NO_ERROR, DosFreeMem(p));
}

}  // namespace

#include <os2/hostowner.h>
#include "scratch.h"

namespace {

// Uses lstat, so a link is reported itself and not its target. A path that cannot be read gives 0,
// which equals none of the modes expected below.
mode_t ModeOf(const std::string& path)
{
  struct stat st;
  return lstat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}

TEST(OwnerOnly, KeepsFilesAndFoldersToTheirOwnerAndRefusesLinksAndStrangers)
{
  ScratchDrives s;
  s.dir("DIR");
  // Set by chmod because the umask may have narrowed the mode that mkdir asked for.
  chmod((s.c() + "/DIR").c_str(), 0777);
  s.put("FILE.TXT");
  chmod((s.c() + "/FILE.TXT").c_str(), 0644);
  // A folder keeps its execute bit, without which its owner could not enter it, hence 0700 here
  // and 0600 for the file.
  EXPECT_EQ((APIRET)NO_ERROR, DosSetOwnerOnly("C:\\DIR"));
  EXPECT_EQ(0700u, ModeOf(s.c() + "/DIR"));
  EXPECT_EQ((APIRET)NO_ERROR, DosSetOwnerOnly("C:\\FILE.TXT"));
  EXPECT_EQ(0600u, ModeOf(s.c() + "/FILE.TXT"));
  EXPECT_EQ((APIRET)ERROR_FILE_NOT_FOUND, DosSetOwnerOnly("C:\\MISSING"));
  EXPECT_EQ((APIRET)ERROR_PATH_NOT_FOUND, DosSetOwnerOnly("C:\\NO\\MISSING"));

  s.dir("OTHER");
  chmod((s.c() + "/OTHER").c_str(), 0777);
  ASSERT_EQ(0, symlink((s.c() + "/OTHER").c_str(), (s.c() + "/LINK").c_str()));
  EXPECT_EQ((APIRET)ERROR_ACCESS_DENIED, DosSetOwnerOnly("C:\\LINK"));
  EXPECT_EQ(0777u, ModeOf(s.c() + "/OTHER")) << "nothing behind a link changes";
  // Changing the owner needs root, so the stranger's folder is tried just then.
  if (geteuid() == 0 && chown((s.c() + "/OTHER").c_str(), 65534, 65534) == 0) {
    EXPECT_EQ((APIRET)ERROR_ACCESS_DENIED, DosSetOwnerOnly("C:\\OTHER"));
    EXPECT_EQ(0777u, ModeOf(s.c() + "/OTHER"));
  }
}

}  // namespace
