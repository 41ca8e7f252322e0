// The utility's steps in process: the payload list and installation list
// readers, the launcher's and desktop entry's quoting, and Cancel in the
// middle of a reinstall.
#include <gtest/gtest.h>
#include <os2.h>
#include <stdlib.h>

#include <filesystem>

#include "child.h"
#include "host/drives.h"
#include "install.h"
#include "manifest.h"
#include "payload.h"
#include "places.h"
#include "plan.h"

namespace {

namespace fs = std::filesystem;

// A scratch tree mapped as drive C: with HOME inside it and a payload
// folder of three small files.
struct Drive {
  std::string root;
  Drive() {
    const char* build = getenv("OS2_BUILD_DIR");
    std::string base = std::string(build && *build ? build : ".") + "/scratch";
    fs::create_directories(base);
    std::string tmpl = base + "/inspilot-engine.XXXXXX";
    root = mkdtemp(&tmpl[0]);
    fs::create_directories(root + "/home");
    setenv("OS2_DRIVES", ("C:=" + root).c_str(), 1);
    setenv("HOME", (root + "/home").c_str(), 1);
    unsetenv("XDG_DATA_HOME");
    os2::reload_settings();
    // The list mixes CR LF and LF line ends, a remark and an empty line, and must still read as
    // three entries.
    pilot::WriteFile(root + "/payload/PAYLOAD.LST",
                     "# test payload\r\nbin|x|convdesk|convdesk\r\nbin|x|INSPILOT.EXE|inspilot\n\nsamples||one.gdw|one.gdw\n");
    pilot::WriteFile(root + "/payload/convdesk", "program");
    pilot::WriteFile(root + "/payload/INSPILOT.EXE", "utility");
    pilot::WriteFile(root + "/payload/one.gdw", "sample 1");
  }
  ~Drive() {
    std::error_code ec;
    fs::remove_all(root, ec);
    unsetenv("OS2_DRIVES");
    os2::reload_settings();
  }
  // OwnDir is set after FindPlaces, so that nothing FindPlaces stores there can replace the test's
  // payload folder.
  void UsePayload() {
    ASSERT_EQ(FindPlaces(NULLHANDLE), RC_DONE);
    strcpy(Places.OwnDir, "C:\\payload");
  }
};

// Runs a whole installation the way the utility steps through it: prepare, copy item by item until
// finished is set, then finish. The first code other than RC_DONE ends it and is returned, and
// FinishInstall is then not called.
int InstallAll(PCSZ folder) {
  int rc = PrepareInstall(NULLHANDLE, folder);
  BOOL finished = FALSE;
  while (rc == RC_DONE && !finished) rc = CopyNextItem(NULLHANDLE, &finished);
  return rc == RC_DONE ? FinishInstall(NULLHANDLE) : rc;
}

TEST(InspilotPayload, ReadsTheListAndRefusesNamesThatLeaveTheirFolder) {
  Drive d;
  ASSERT_EQ(ReadPayloadList(NULLHANDLE, "C:\\payload"), RC_DONE);
  ASSERT_EQ(Payload.Count, 3);
  EXPECT_STREQ(Payload.Entries[1].Stored, "INSPILOT.EXE");
  EXPECT_STREQ(Payload.Entries[1].Installed, "inspilot");
  EXPECT_TRUE(Payload.Entries[1].Executable);
  EXPECT_FALSE(Payload.Entries[2].Executable);

  // In turn: an unknown flag, too few fields, too many, a folder that climbs out, a backslash, a
  // slash and a drive in a name, an empty folder, and a control character.
  const char* bad[] = {"bin|y|a|b", "bin|x|a", "bin|x|a|b|c", "..|x|a|b", "bin|x|a\\b|c", "bin||a|sub/b",
                       "bin||a|C:x", "|x|a|b", "bin||a|\x01"};
  for (const char* line : bad) {
    // A good line stands before each bad one, so a single bad line must refuse the whole list.
    pilot::WriteFile(d.root + "/payload/PAYLOAD.LST", std::string("bin||a|a\n") + line + "\n");
    EXPECT_EQ(ReadPayloadList(NULLHANDLE, "C:\\payload"), RC_PAYLOAD) << line;
  }
  std::string many;
  // The loop includes MAX_PAYLOAD itself and so writes one line more than the limit.
  for (int i = 0; i <= MAX_PAYLOAD; i++) many += "samples||f" + std::to_string(i) + "|f" + std::to_string(i) + "\n";
  pilot::WriteFile(d.root + "/payload/PAYLOAD.LST", many);
  EXPECT_EQ(ReadPayloadList(NULLHANDLE, "C:\\payload"), RC_PAYLOAD);
  fs::remove(d.root + "/payload/PAYLOAD.LST");
  EXPECT_EQ(ReadPayloadList(NULLHANDLE, "C:\\payload"), RC_PAYLOAD);
}

TEST(InspilotManifest, RoundTripsAndRefusesDamagedLists) {
  Drive d;
  Manifest list = {};
  ASSERT_TRUE(AddManifestEntry(&list, TRUE, 0, 0, "/a/b c"));
  // The checksum begins with a zero and the path holds a blank and a quote: the eight digits and
  // the rest of the line must come back unchanged.
  ASSERT_TRUE(AddManifestEntry(&list, FALSE, 12, 0x0badf00d, "/a/b c/it's.txt"));
  ASSERT_EQ(WriteManifest("C:\\list", &list), (APIRET)NO_ERROR);
  static Manifest read;
  ASSERT_EQ(ReadManifest("C:\\list", &read), RC_DONE);
  ASSERT_EQ(read.Count, 2);
  EXPECT_TRUE(read.Entries[0].IsFolder);
  EXPECT_STREQ(read.Entries[1].Host, "/a/b c/it's.txt");
  EXPECT_EQ(read.Entries[1].Size, 12u);
  EXPECT_EQ(read.Entries[1].Crc, 0x0badf00du);
  // No list.new may remain beside the finished list.
  EXPECT_FALSE(fs::exists(d.root + "/list.new"));

  const char* damaged[] = {
      "file 0badf00d 12 /x\n",                              // no header
      "inspilot-manifest 2\n",                              // another version
      "inspilot-manifest 1\nfile badf00d 12 /x\n",          // seven digits
      "inspilot-manifest 1\nfile 0badf00d -1 /x\n",         // no size
      "inspilot-manifest 1\nfile 0badf00d 12 x\n",          // not absolute
      "inspilot-manifest 1\ndir x\n",                       // not absolute
      "inspilot-manifest 1\nremove /x\n",                   // unknown line
      "inspilot-manifest 1\nfile 0badf00d 12 /x",           // cut short
  };
  for (const char* text : damaged) {
    // The last text differs from a valid list only by its missing newline, which is how a list cut
    // off in writing is noticed.
    pilot::WriteFile(d.root + "/list", text);
    EXPECT_EQ(ReadManifest("C:\\list", &read), RC_MANIFEST) << text;
  }
  // A missing list has a code of its own, apart from a damaged one.
  EXPECT_EQ(ReadManifest("C:\\missing", &read), RC_NOT_INSTALLED);
}

TEST(InspilotTexts, LauncherAndDesktopEntryQuoteEveryPath) {
  Drive d;
  // A program whose path holds a blank, a quote and a dollar, started
  // through the launcher with arguments that need quoting too.
  std::string dir = d.root + "/it's $HOME \"dir\"";
  // The script prints each argument in brackets on its own line, so an argument that was split or
  // expanded on the way would show in the output.
  pilot::WriteFile(dir + "/echo-args", "#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done\n");
  fs::permissions(dir + "/echo-args", fs::perms::owner_all);
  static CHAR text[4096];
  ASSERT_TRUE(MakeLauncherText(text, sizeof text, (dir + "/echo-args").c_str(), "/t", "/t/bin/inspilot"));
  pilot::WriteFile(d.root + "/launcher", text);
  std::string command = "sh '" + d.root + "/launcher' 'a b' '$c' > '" + d.root + "/out'";
  ASSERT_EQ(system(command.c_str()), 0);
  EXPECT_EQ(pilot::ReadFile(d.root + "/out"), "[a b]\n[$c]\n");
  // A buffer of 40 bytes cannot hold the text, which must give FALSE and not a shortened launcher.
  EXPECT_FALSE(MakeLauncherText(text, 40, "/p", "/t", "/t/bin/inspilot"));

  // Exec is escaped twice, first as a quoted argument and then as a string value: a quote becomes
  // \" and then \\", and one backslash ends as four. A percent sign is doubled, since a single one
  // starts a field code. Icon is only a string value, so its backslash becomes two.
  struct Case {
    const char* host;
    const char* exec;
  } cases[] = {
      {"/home/me/.local/bin/convdesk", "Exec=\"/home/me/.local/bin/convdesk\"\n"},
      {"/a b/100%/x", "Exec=\"/a b/100%%/x\"\n"},
      {"/q\"/d$/b`/s\\", "Exec=\"/q\\\\\"/d\\\\$/b\\\\`/s\\\\\\\\\"\n"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(MakeDesktopText(text, sizeof text, c.host, "/i\\con.png"));
    EXPECT_NE(strstr(text, c.exec), nullptr) << text;
    EXPECT_NE(strstr(text, "Icon=/i\\\\con.png\n"), nullptr) << text;
  }
  EXPECT_TRUE(HostPathIsSafe("/a b/c'\"$"));
  // A newline would end the Exec line and let the rest of the path stand as a key of its own.
  EXPECT_FALSE(HostPathIsSafe("/a\nExec=/bin/evil"));
}

TEST(InspilotInstall, CancelInTheMiddleLeavesTheEarlierInstallation) {
  Drive d;
  d.UsePayload();
  ASSERT_EQ(InstallAll(""), RC_DONE);
  auto first = pilot::Tree(d.root + "/home");
  EXPECT_EQ(first[".local/share/os2desk/samples/one.gdw"], "sample 1");

  // The changed sample makes the two editions distinguishable: had the cancelled run replaced it,
  // the comparison with first would fail.
  pilot::WriteFile(d.root + "/payload/one.gdw", "sample 1, second edition");
  ASSERT_EQ(PrepareInstall(NULLHANDLE, ""), RC_DONE);
  BOOL finished = FALSE;
  ASSERT_EQ(CopyNextItem(NULLHANDLE, &finished), RC_DONE);
  ASSERT_EQ(CopyNextItem(NULLHANDLE, &finished), RC_DONE);
  // The run must still have work left here, or the cancel would not fall in its middle.
  EXPECT_FALSE(finished);
  AbandonInstall();
  EXPECT_EQ(pilot::Tree(d.root + "/home"), first);

  // The launcher of that installation is not another one's to replace.
  EXPECT_EQ(PrepareInstall(NULLHANDLE, "C:\\fresh\\place"), RC_TARGET);
}

TEST(InspilotInstall, ACancelledFirstInstallLeavesNothing) {
  Drive d;
  d.UsePayload();
  ASSERT_EQ(PrepareInstall(NULLHANDLE, "C:\\fresh\\place"), RC_DONE);
  BOOL finished = FALSE;
  ASSERT_EQ(CopyNextItem(NULLHANDLE, &finished), RC_DONE);
  EXPECT_TRUE(fs::exists(d.root + "/fresh/place/bin"));
  AbandonInstall();
  // The parent folder fresh did not exist before the run either, so it has to go along with place.
  EXPECT_FALSE(fs::exists(d.root + "/fresh"));
  EXPECT_EQ(pilot::Tree(d.root + "/home"), (std::map<std::string, std::string>{}));
}

TEST(InspilotInstall, AWriteThatFailsRemovesWhatTheRunWrote) {
  Drive d;
  d.UsePayload();
  ASSERT_EQ(PrepareInstall(NULLHANDLE, ""), RC_DONE);
  // The sample's place becomes a folder after the check: writing it fails.
  fs::create_directories(d.root + "/home/.local/share/os2desk/samples/one.gdw.inspilot-new");
  // The inner folder keeps the planted one from being empty, so a plain remove during the clean-up
  // cannot take it away.
  fs::create_directories(d.root + "/home/.local/share/os2desk/samples/one.gdw.inspilot-new/x");
  BOOL finished = FALSE;
  int rc = RC_DONE;
  while (rc == RC_DONE && !finished) rc = CopyNextItem(NULLHANDLE, &finished);
  EXPECT_EQ(rc, RC_WRITE);
  // Only the folder planted in the way is left, in the folders that hold it.
  std::map<std::string, std::string> left;
  // Each turn cuts the last part off the path, from .../one.gdw.inspilot-new/x up to .local, where
  // no slash is left and the empty string ends the loop. The added slash matches the way Tree
  // names folders.
  for (std::string dir = ".local/share/os2desk/samples/one.gdw.inspilot-new/x"; !dir.empty();
       dir = dir.substr(0, dir.find_last_of('/') == std::string::npos ? 0 : dir.find_last_of('/')))
    left[dir + "/"] = "";
  EXPECT_EQ(pilot::Tree(d.root + "/home"), left);
}

}  // namespace
