// The texts of the install-mode screens, bound into the program beside the
// utility's other messages. The transfer notice holds its frame in code page
// 850 (double lines), one text line per screen row.
#include <os2.h>

#include "run.h"

// Builds the table of install-mode texts and binds it under the name oso001.msg. Each entry joins
// a message number from run.h to a type letter and a text whose %1 to %3 are places for inserts.
// The notice's frame is put together from two macros by joining adjacent string literals, and its
// rows must stay equally wide: 72 characters between the two border characters, 74 in all.
#define FRAME_LINE                                                                          \
  "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD" \
  "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD" \
  "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
// The space after \xBA matters: a hex escape takes in every hex digit that follows, so a letter
// from A to F there would change the byte.
#define FRAME_EMPTY \
  "\xBA                                                                        \xBA\r\n"

// Insert numbers differ between the two prompts: the drive is %2 in the first but %3 in the
// second, where %2 is the diskette.
static const MSGBINDENTRY InstallMessages[] = {
    {MSG_PROMPT_INSTALL_DISK, 'I',
     "\r\n"
     "              Installing %1\r\n"
     "\r\n\r\n\r\n\r\n\r\n\r\n\r\n"
     "            Remove the diskette from drive %2.\r\n"
     "\r\n"
     "            Insert the %1\r\n"
     "            Installation Diskette into drive %2.  Then, press Enter.\r\n"},
    {MSG_PROMPT_DISK, 'I',
     "\r\n"
     "              Installing %1\r\n"
     "\r\n\r\n\r\n\r\n\r\n\r\n\r\n"
     "                 Remove the diskette from drive %3.\r\n"
     "\r\n"
     "                 Insert the %1\r\n"
     "                 Diskette %2 into drive %3.  Then, press Enter.\r\n"},
    {MSG_TRANSFER_NOTICE, 'I',
     "\r\n"
     "\xC9" FRAME_LINE "\xBB\r\n"
     FRAME_EMPTY
     FRAME_EMPTY
     "\xBA                    Transferring files, please wait...                  \xBA\r\n"
     FRAME_EMPTY
     FRAME_EMPTY
     "\xC8" FRAME_LINE "\xBC\r\n"},
    {MSG_NO_KEYS, 'E',
     "The diskette cannot be asked for: standard input has ended and no key\r\n"
     "can be read. Insert the diskette or give the directory of its image.\r\n"},
    {MSG_TABLE_DAMAGED, 'E', "The group code table %1 is damaged: a group's file records lie beyond its end.\r\n"},
};

OS2_BIND_MESSAGES("oso001.msg", InstallMessages);
