// The built utility as the bootstrap starts it: from a folder holding the
// payload, with a scratch home. Unattended installs, the installed
// translator started through its launcher, uninstall, reinstall, and the
// dialog driven by the robot.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <filesystem>

#include "child.h"

namespace {

namespace fs = std::filesystem;
using pilot::ChildResult;
using pilot::RunChild;
using pilot::Scratch;
using pilot::Tree;

// Runs the utility as a child process against a Scratch tree and judges it by exit code, error
// text and the files left in the home folder. Unattended tests go through Install; dialog tests
// pass RunChild a robot socket and a command list, and read the answers back by command position.
// Tests that must prove nothing was lost or left over take a Tree snapshot and compare whole maps,
// so a stray file or folder fails them too. Snapshots belong after the test's own preparation and
// before the utility starts. The paths below are relative to the home folder.
const char* const k_installed[] = {
    ".local/share/os2desk/bin/convdesk",     ".local/share/os2desk/bin/inspilot",
    ".local/share/os2desk/bin/TRANS.HLP",    ".local/share/os2desk/lib/libos2.so",
    ".local/share/os2desk/samples/budget.gdw", ".local/share/os2desk/samples/sales 1994.gdw",
    ".local/share/os2desk/installed.lst",    ".local/bin/convdesk",
    ".local/share/applications/convdesk.desktop"};

// Only the owner's execute bit is looked at. A missing path counts as not executable.
bool Executable(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && (st.st_mode & S_IXUSR);
}

// A caller's args replace the whole default list, so a test that passes its own must name /x again
// to stay unattended.
ChildResult Install(const Scratch& s, const std::vector<std::string>& args = {"/4=C:\\medium", "/x"},
                    const std::vector<std::string>& env = {}) {
  return RunChild(s.Utility(), args, s.Environment(env));
}

TEST(InspilotProcess, UnattendedInstallIntoTheDefaultFolderRunsTheTranslatorThroughItsLauncher) {
  Scratch s;
  // The capital /X must work as /x does in the other tests.
  ChildResult r = Install(s, {"/4=C:\\medium", "/l1=C:\\state.out", "/X"});
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  // Drive C: is the scratch home here, so the message names .local/share/os2desk in its drive
  // letter form.
  EXPECT_NE(r.errors.find("installed the translator in C:\\.local\\share\\os2desk"), std::string::npos) << r.errors;
  for (const char* file : k_installed) EXPECT_TRUE(fs::is_regular_file(s.Home() + "/" + file)) << file;
  EXPECT_TRUE(Executable(s.Home() + "/.local/share/os2desk/bin/convdesk"));
  EXPECT_TRUE(Executable(s.Home() + "/.local/bin/convdesk"));
  std::string desktop = pilot::ReadFile(s.Home() + "/.local/share/applications/convdesk.desktop");
  // The quotes keep a home path with blanks in one piece, and the newline in the pattern proves
  // that nothing follows the path.
  EXPECT_NE(desktop.find("Exec=\"" + s.Home() + "/.local/bin/convdesk\"\n"), std::string::npos) << desktop;
  for (const auto& entry : Tree(s.Home()))
    EXPECT_EQ(entry.first.find(".inspilot-new"), std::string::npos) << entry.first;

  // The launcher starts the installed program, which finds its platform
  // library and help beside it, on the headless display.
  std::string socket = s.root + "/robot.sock";
  // One answer comes back for each command, in order: answers[1] belongs to 'find 100' and
  // answers[4] to the search by title.
  std::vector<std::string> answers;
  ChildResult run = RunChild(s.Home() + "/.local/bin/convdesk", {}, s.Environment({"OS2_ROBOT=" + socket}), socket,
                             {"wait-idle 20000", "find 100", "click 100/114", "wait-idle 20000",
                              "find 'Gridwork and Deckster File Translator'",
                              // The help window covers Exit: activate the main window by its
                              // summary frame and close it with the keyboard.
                              "click 100/113", "key Alt+F4"},
                             &answers);
  ASSERT_EQ(answers.size(), 7u);
  EXPECT_EQ(answers[0], "ok");
  // The first answer was taken before the click on 114, the second after it. Equal answers would
  // mean that the title still leads to the main window.
  EXPECT_NE(answers[1], answers[4]) << "Help opens the installed help library";
  EXPECT_EQ(run.exitCode, 0) << run.errors;
}

TEST(InspilotProcess, InstalledTranslatorTranslatesASample) {
  Scratch s;
  ASSERT_EQ(Install(s).exitCode, 0);
  std::string bin = s.Home() + "/.local/share/os2desk/bin";
  if (!fs::exists(bin + "/gwconv.dll")) GTEST_SKIP() << "the translator libraries are not part of this build";
  fs::create_directories(s.Home() + "/out");
  // The C++ escapes leave two backslashes in the file for each one in the path. The settings must
  // be in place before the translator starts.
  pilot::WriteFile(s.root + "/config/os2/os2.ini",
                   "[Gridwork and Deckster File Translator]\nSrcDir=c:\\\\.local\\\\share\\\\os2desk\\\\samples\n"
                   "DstDir=c:\\\\out\nTranType=0\n");
  std::string socket = s.root + "/robot.sock";
  std::vector<std::string> answers;
  // End and five Backspaces take five characters off the end of the field. A longer preset text
  // would leave a rest in front of budget.gdw. The wait after 100/1 has the larger limit because
  // the translation runs then.
  ChildResult run = RunChild(s.Home() + "/.local/bin/convdesk", {}, s.Environment({"OS2_ROBOT=" + socket}), socket,
                             {"wait-idle 20000", "click 100/302", "key End", "key Backspace", "key Backspace",
                              "key Backspace", "key Backspace", "key Backspace", "type budget.gdw", "wait-idle",
                              "click 100/1", "wait-idle 60000", "click 100/2"},
                             &answers);
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_TRUE(fs::is_regular_file(s.Home() + "/out/budget.gdo"));
}

TEST(InspilotProcess, TargetFromAnArgumentAndFromXdgDataHome) {
  Scratch s;
  // The blank in the folder name is deliberate: it tests the quoting in the launcher.
  std::string apps = s.root + "/apps folder";
  ChildResult r = Install(s, {"/4=C:\\medium", "/x", "/t=" + apps + "/os2desk"});
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  EXPECT_TRUE(fs::is_regular_file(apps + "/os2desk/bin/convdesk"));
  // Single quotes hold the path with its blank together, and "$@" hands the launcher's own
  // arguments on unchanged.
  EXPECT_NE(pilot::ReadFile(s.Home() + "/.local/bin/convdesk").find("exec '" + apps + "/os2desk/bin/convdesk' \"$@\""),
            std::string::npos);

  Scratch x;
  std::string data = x.root + "/data";
  // XDG_DATA_HOME moves the program folder and the desktop entry, while the launcher stays in
  // .local/bin of the home.
  r = Install(x, {"/x"}, {"XDG_DATA_HOME=" + data});
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  EXPECT_TRUE(fs::is_regular_file(data + "/os2desk/bin/convdesk"));
  EXPECT_TRUE(fs::is_regular_file(data + "/applications/convdesk.desktop"));
  EXPECT_TRUE(fs::is_regular_file(x.Home() + "/.local/bin/convdesk"));
}

TEST(InspilotProcess, UninstallRemovesExactlyWhatTheInstallWrote) {
  Scratch s;
  // This file shares .local/bin with the launcher, so the uninstall may remove the launcher but
  // not the folder.
  pilot::WriteFile(s.Home() + "/.local/bin/other-tool", "mine");
  pilot::WriteFile(s.root + "/config/os2/os2.ini", "[Gridwork and Deckster File Translator]\nTranType=2\n");
  auto before = Tree(s.Home());
  ASSERT_EQ(Install(s).exitCode, 0);
  std::string target = s.Home() + "/.local/share/os2desk";
  // Two kinds of user data: a file the install never wrote, and an installed file with new
  // content. Both must outlive the uninstall, and the second is reported as kept.
  pilot::WriteFile(target + "/samples/my own.gdw", "a file of the user's");
  pilot::WriteFile(target + "/samples/readme.txt", "changed by the user");

  // The installed copy does the work, so it has to remove its own program file as well.
  ChildResult r = RunChild(target + "/bin/inspilot", {"/u"}, s.Environment());
  EXPECT_EQ(r.exitCode, 0) << r.errors;
  EXPECT_NE(r.errors.find("kept C:\\.local\\share\\os2desk\\samples\\readme.txt"), std::string::npos) << r.errors;
  auto expected = before;
  // Tree lists a folder with a trailing slash and empty content. Only the folders that still hold
  // user files may remain. bin, lib and applications are not added, so the comparison fails if one
  // of them stays.
  for (const char* dir : {".local/share/", ".local/share/os2desk/", ".local/share/os2desk/samples/"}) expected[dir] = "";
  expected[".local/share/os2desk/samples/my own.gdw"] = "a file of the user's";
  expected[".local/share/os2desk/samples/readme.txt"] = "changed by the user";
  EXPECT_EQ(Tree(s.Home()), expected);
  EXPECT_EQ(pilot::ReadFile(s.root + "/config/os2/os2.ini"), "[Gridwork and Deckster File Translator]\nTranType=2\n");

  // The installed copy is gone, so the payload's utility is asked. The two kept files do not count
  // as an installation, and the result is 6.
  r = RunChild(s.Utility(), {"/u"}, s.Environment());
  EXPECT_EQ(r.exitCode, 6) << "nothing left to remove";
}

TEST(InspilotProcess, ReinstallReplacesTheEarlierInstallation) {
  Scratch s;
  ASSERT_EQ(Install(s).exitCode, 0);
  std::string target = s.Home() + "/.local/share/os2desk";
  // The next medium drops one sample and the icon's folder, and carries a
  // new edition of another sample.
  std::string list = pilot::ReadFile(s.Temp() + "/PAYLOAD.LST");
  // Each pattern includes its newline, so erasing it takes out one whole entry and leaves the
  // other lines intact.
  for (std::string drop : {"samples||keynote.dko|keynote.dko\n", "share||convdesk.png|convdesk.png\n"}) {
    size_t line = list.find(drop);
    // This must come before the erase: std::string::erase throws when the position is npos.
    ASSERT_NE(line, std::string::npos) << drop;
    list.erase(line, drop.size());
  }
  pilot::WriteFile(s.Temp() + "/PAYLOAD.LST", list);
  pilot::WriteFile(s.Temp() + "/budget.gdw", "new edition");
  // The list still names this sample, so the second install meets a changed file that it has to
  // write again.
  pilot::WriteFile(target + "/samples/roadmap.dkw", "edited after the first install");

  ChildResult r = Install(s);
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  EXPECT_FALSE(fs::exists(target + "/samples/keynote.dko"));
  // The icon was the only thing in share, so the emptied folder must go with it.
  EXPECT_FALSE(fs::exists(target + "/share"));
  EXPECT_EQ(pilot::ReadFile(target + "/samples/budget.gdw"), "new edition");
  // An uninstall keeps a changed file, but a reinstall does not keep the edit.
  EXPECT_NE(pilot::ReadFile(target + "/samples/roadmap.dkw"), "edited after the first install");
  std::string manifest = pilot::ReadFile(target + "/installed.lst");
  EXPECT_EQ(manifest.find("keynote.dko"), std::string::npos);
  for (const auto& entry : Tree(s.Home()))
    EXPECT_EQ(entry.first.find(".inspilot-new"), std::string::npos) << entry.first;

  // Uninstalling the second installation leaves nothing of either.
  r = RunChild(target + "/bin/inspilot", {"/u"}, s.Environment());
  EXPECT_EQ(r.exitCode, 0) << r.errors;
  // The home was empty at the start, so even .local has to be gone.
  EXPECT_EQ(Tree(s.Home()), (std::map<std::string, std::string>{}));
}

TEST(InspilotProcess, FailuresEndWithTheirCodeAndWriteNothing) {
  // what does more than label a failure: the loop compares it to choose the preparation, so a
  // renamed case needs the same change below. Code 2 stands for a bad argument, 3 for a payload
  // problem and 4 for a target problem.
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int code;
    const char* message;
  } cases[] = {
      {"unknown option", {"/x", "/y"}, 2, "Unknown option /y"},
      {"foreign launcher", {"/x"}, 4, "convdesk exists and was not written by this installation"},
      {"target is a file", {"/x", "/t=C:\\plain"}, 4, "is a file, not a folder"},
      {"no payload list", {"/x"}, 3, "PAYLOAD.LST is missing"},
      {"payload file missing", {"/x"}, 3, "TRANS.HLP is missing"},
      {"payload list escapes", {"/x"}, 3, "damaged at line 2"},
  };
  for (const Case& c : cases) {
    Scratch s;
    std::string what = c.what;
    if (what == "foreign launcher") pilot::WriteFile(s.Home() + "/.local/bin/convdesk", "#!/bin/sh\necho mine\n");
    if (what == "target is a file") pilot::WriteFile(s.Home() + "/plain", "x");
    if (what == "no payload list") fs::remove(s.Temp() + "/PAYLOAD.LST");
    if (what == "payload file missing") fs::remove(s.Temp() + "/TRANS.HLP");
    if (what == "payload list escapes") pilot::WriteFile(s.Temp() + "/PAYLOAD.LST", "bin|x|convdesk|convdesk\n..||a|b\n");
    // Taken after the preparation, so the foreign launcher and the plain file are part of what
    // must stay unchanged.
    auto before = Tree(s.Home());
    ChildResult r = Install(s, c.args);
    EXPECT_EQ(r.exitCode, c.code) << c.what << ": " << r.errors;
    EXPECT_NE(r.errors.find(c.message), std::string::npos) << c.what << ": " << r.errors;
    EXPECT_EQ(Tree(s.Home()), before) << c.what;
  }
}

TEST(InspilotProcess, TerminationDuringAnUnattendedInstallRemovesWhatItWrote) {
  // A sample that is a pipe holds the copy until the test writes it: the
  // termination request comes while the install is half done.
  Scratch s;
  std::string pipe = s.Temp() + "/budget.gdw";
  fs::remove(pipe);
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  // The feeder needs its own thread because RunChild below does not return before the utility
  // ends, and the utility waits on the pipe.
  std::thread feeder([&] {
    int fd = -1;
    // Up to 3000 tries of 10 ms, about 30 seconds, so a utility that never reaches the sample
    // fails the test and does not hang it.
    for (int i = 0; i < 3000 && fd < 0; i++) {
      fd = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);  // fails until the utility reads it
      if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_GE(fd, 0);
    std::string pidText = pilot::ReadFile(s.root + "/pid");
    for (int i = 0; i < 3000 && pidText.empty(); i++) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      pidText = pilot::ReadFile(s.root + "/pid");
    }
    kill(atoi(pidText.c_str()), SIGTERM);
    // The request is taken on a thread of the utility's: give it time.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    // The bytes and the close let the blocked copy finish. The utility can then act on the request
    // it has already received.
    EXPECT_EQ(write(fd, "sample", 6), 6);
    close(fd);
  });
  // The utility is started through a shell that leaves its process id.
  std::string script = "echo $$ > '" + s.root + "/pid'; exec '" + s.Utility() + "' /x";
  ChildResult r = RunChild("/bin/sh", {"-c", script}, s.Environment());
  // The thread uses pipe and s by reference, so it must end before they go out of scope.
  feeder.join();
  EXPECT_EQ(r.exitCode, 1) << r.errors;
  EXPECT_NE(r.errors.find("Installation cancelled"), std::string::npos) << r.errors;
  EXPECT_EQ(Tree(s.Home()), (std::map<std::string, std::string>{}));
}

TEST(InspilotProcess, DialogInstallsOnOkAndEndsWithCancel) {
  Scratch s;
  std::string socket = s.root + "/robot.sock";
  std::vector<std::string> answers;
  // INSPILOT_SCREENSHOTS=DIR keeps the two pictures of the documentation.
  const char* shots = getenv("INSPILOT_SCREENSHOTS");
  // Without the variable the pictures go into the scratch folder, and the screenshot commands are
  // tested either way.
  std::string dir = shots ? shots : s.root;
  // The first click on 100/1 installs, the second closes the finished dialog. Text 103 is read
  // before and after to see the message change.
  ChildResult r = RunChild(s.Utility(), {"/4=C:\\medium"}, s.Environment({"OS2_ROBOT=" + socket}), socket,
                           {"wait-idle 20000", "text 100/102", "text 100/103", "screenshot " + dir + "/inspilot.png",
                            "click 100/1", "wait-idle 20000", "text 100/103", "state 100/2",
                            "screenshot " + dir + "/inspilot-done.png", "click 100/1"},
                           &answers);
  ASSERT_EQ(answers.size(), 10u);
  EXPECT_EQ(answers[8], "ok");
  EXPECT_EQ(answers[1], "ok C:\\.local\\share\\os2desk");
  EXPECT_EQ(answers[2], "ok Press OK to install the translator into this folder.");
  EXPECT_EQ(answers[3], "ok");
  // rfind with position 0 is a prefix test: the rest of the message is left open.
  EXPECT_EQ(answers[6].rfind("ok Installed.", 0), 0u) << answers[6];
  // 100/2 is Cancel. Once the files are in place there is nothing left to cancel, so it must be
  // disabled.
  EXPECT_NE(answers[7].find("enabled=0"), std::string::npos) << answers[7];
  EXPECT_EQ(r.exitCode, 0) << r.errors;
  for (const char* file : k_installed) EXPECT_TRUE(fs::is_regular_file(s.Home() + "/" + file)) << file;

  Scratch c;
  answers.clear();
  // The socket path of the first run is used again. That utility has ended by now, and its folder
  // still exists because s is in scope.
  r = RunChild(c.Utility(), {"/4=C:\\medium"}, c.Environment({"OS2_ROBOT=" + socket}), socket,
               {"wait-idle 20000", "click 100/2"}, &answers);
  EXPECT_EQ(answers[1], "ok");
  EXPECT_EQ(r.exitCode, 1) << r.errors;
  EXPECT_EQ(Tree(c.Home()), (std::map<std::string, std::string>{}));
}

TEST(InspilotProcess, DialogTakesTheFolderTheUserTypes) {
  // The folder's text is selected when the dialog opens: typing replaces it.
  Scratch s;
  std::string folder = s.root + "/my apps/translator";
  std::string socket = s.root + "/robot.sock";
  std::vector<std::string> answers;
  ChildResult r = RunChild(s.Utility(), {}, s.Environment({"OS2_ROBOT=" + socket}), socket,
                           {"wait-idle 20000", "type " + folder, "click 100/1", "wait-idle 20000", "click 100/1"},
                           &answers);
  EXPECT_EQ(r.exitCode, 0) << r.errors;
  EXPECT_TRUE(fs::is_regular_file(folder + "/bin/convdesk"));
  // The typed folder must replace the default one, not come in addition to it.
  EXPECT_FALSE(fs::exists(s.Home() + "/.local/share/os2desk"));
}

TEST(InspilotProcess, AFolderProblemInTheDialogIsShownAndTheDialogStays) {
  Scratch s;
  pilot::WriteFile(s.Home() + "/.local/bin/convdesk", "#!/bin/sh\necho mine\n");
  auto before = Tree(s.Home());
  std::string socket = s.root + "/robot.sock";
  std::vector<std::string> answers;
  // The first 100/1 fails on the foreign launcher and raises message box 256. 256/1 closes the
  // box, and the dialog is then read again before Cancel ends it.
  ChildResult r = RunChild(s.Utility(), {}, s.Environment({"OS2_ROBOT=" + socket}), socket,
                           {"wait-idle 20000", "click 100/1", "wait-idle 20000", "find 256", "click 256/1",
                            "wait-idle 20000", "text 100/103", "state 100/1", "click 100/2"},
                           &answers);
  ASSERT_EQ(answers.size(), 9u);
  EXPECT_EQ(answers[3].rfind("ok 0x", 0), 0u) << "the message box: " << answers[3];
  // The prompt is back to its first text and OK is enabled again, so the user could choose another
  // folder and try once more.
  EXPECT_EQ(answers[6], "ok Press OK to install the translator into this folder.");
  EXPECT_NE(answers[7].find("enabled=1"), std::string::npos) << answers[7];
  EXPECT_EQ(r.exitCode, 1) << r.errors;
  EXPECT_EQ(Tree(s.Home()), before);
}

}  // namespace
