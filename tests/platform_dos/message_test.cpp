// The message service: bound texts, the shipped message file, insertions,
// classes and the platform's failure codes.
#include <gtest/gtest.h>
#include <os2.h>

#include <fstream>
#include <string>

#include "scratch.h"

namespace {

// The letter is the class of a message: 'E' puts "SYS0002: " before the text, while 'I' and 'P'
// add nothing.
const MSGBINDENTRY kMsgs[] = {
    {1049, 'I', "%1 file(s) copied.\r\n"},
    {2, 'E', "The system cannot find the file specified.\r\n"},
    {7000, 'I', "Two %1 and %2, then %3.\r\n"},
    {7001, 'P', "Continue? %0 never shown"},
};
// The table is bound under an upper-case name and asked for below in lower case, so the names must
// match without regard to case.
OS2_BIND_MESSAGES("OSO001.MSG", kMsgs);

// Builds the result from the returned length and not from a terminator. The length starts at 0,
// and cb must not exceed the 512 bytes of the buffer.
std::string get(ULONG id, std::vector<const char*> ins = {}, APIRET* rc_out = nullptr, ULONG cb = 512,
                const char* file = "oso001.msg") {
  char buf[512];
  ULONG len = 0;
  APIRET rc = DosGetMessage((PCHAR*)ins.data(), (ULONG)ins.size(), buf, cb, id, file, &len);
  if (rc_out) *rc_out = rc;
  return std::string(buf, len);
}

}  // namespace

TEST(Messages, BoundTextsWithInsertionsAndClasses) {
  EXPECT_EQ(get(1049, {"       3"}), "       3 file(s) copied.\r\n");
  EXPECT_EQ(get(2), "SYS0002: The system cannot find the file specified.\r\n");
  EXPECT_EQ(get(2).substr(MSGBIND_PREFIX_LEN), "The system cannot find the file specified.\r\n");
  EXPECT_EQ(get(7000, {"a", "b", "c"}), "Two a and b, then c.\r\n");
  // A placeholder without an insertion stays in the text as it is.
  EXPECT_EQ(get(7000, {"a"}), "Two a and %2, then %3.\r\n");
  // %0 ends the message, so what follows it is dropped and no line end is added.
  EXPECT_EQ(get(7001), "Continue? ");
}

TEST(Messages, TheShippedFileAnswersWhatIsNotBound) {
  EXPECT_EQ(get(282), "SYS0282: The target file system does not support\r\nextended attributes.\r\n");
  EXPECT_EQ(get(18), "There are no more files.\r\n");
  EXPECT_EQ(get(8), "SYS0008: There is not enough storage available to\r\n"
                    "process this command. All available storage is in use.\r\n");
}

TEST(Messages, FailuresCarryThePlatformsCodes) {
  APIRET rc;
  // The text is cut to the ten bytes of room, all of them used: eight digits, a blank and the "f".
  std::string text = get(1049, {"12345678"}, &rc, 10);
  EXPECT_EQ(rc, (APIRET)ERROR_MR_MSG_TOO_LONG);
  EXPECT_EQ(text, "12345678 f");
  text = get(9999, {}, &rc);
  EXPECT_EQ(rc, (APIRET)ERROR_MR_MID_NOT_FOUND);
  // A failed lookup still yields a text, which names the number or the file that was not found.
  EXPECT_NE(text.find("9999"), std::string::npos);
  text = get(5, {}, &rc, 512, "nosuch.msg");
  EXPECT_EQ(rc, (APIRET)ERROR_MR_UN_ACC_MSGF);
  EXPECT_NE(text.find("nosuch.msg"), std::string::npos);
  char buf[8];
  ULONG len;
  PCHAR ten[10] = {};
  // Placeholders are a single digit, %1 to %9, so a count of ten is refused.
  EXPECT_EQ(DosGetMessage(ten, 10, buf, sizeof buf, 2, "oso001.msg", &len), (APIRET)ERROR_MR_INV_IVCOUNT);
}

TEST(Messages, InsertAndPut) {
  PCHAR ins[1] = {(PCHAR) "X"};
  char buf[32];
  ULONG len = 0;
  // The length 4 covers "a%1b" without its terminator; the result "aXb" has length 3.
  ASSERT_EQ(DosInsertMessage(ins, 1, "a%1b", 4, buf, sizeof buf, &len), (APIRET)NO_ERROR);
  EXPECT_EQ(std::string(buf, len), "aXb");
  ScratchDrives s;
  HFILE h;
  ULONG act;
  ASSERT_EQ(DosOpen("C:\\out.txt", &h, &act, 0, 0, OPEN_ACTION_CREATE_IF_NEW, OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYNONE,
                    nullptr),
            (APIRET)NO_ERROR);
  ASSERT_EQ(DosPutMessage(h, 5, "hello"), (APIRET)NO_ERROR);
  DosClose(h);
  std::ifstream in(s.c() + "/out.txt");
  std::string got;
  std::getline(in, got);
  EXPECT_EQ(got, "hello");
  // A handle that is not open reports the file error and not a message error.
  EXPECT_EQ(DosPutMessage(777, 5, "hello"), (APIRET)ERROR_INVALID_HANDLE);
}
