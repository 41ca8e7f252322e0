// Resource and control numbers of the installation utility, shared by the
// resource script and the program.
#pragma once

// Numbers that tie the code to the compiled resources: the icon, the dialog with its controls, and
// the strings that LoadText fetches by number. Strings and icons are separate resource types, so
// both may use 1.
#define ID_PROGRAM_ICON 1
#define DLG_INSTALL 100

#define IDC_PROMPT 101
#define IDC_TARGET 102
#define IDC_STATUS 103
#define IDC_BAR_FRAME 104
#define IDC_BAR 105

#define IDS_TITLE 1
#define IDS_READY 2
#define IDS_COPYING 3
#define IDS_INSTALLED 4
#define IDS_INSTALLED_LOG 5
#define IDS_CANCELLED 6
#define IDS_REMOVED 7
#define IDS_KEPT_CHANGED 8
#define IDS_KEPT_FOLDER 9
#define IDS_USAGE 10
#define IDS_DESKTOP_COMMENT 11
#define IDS_FINISHING 12
#define IDS_PROGRAM_NAME 13
// Continues the error group below, which ends at 35, so a new string must avoid 36.
#define IDS_COMMIT_FAILED 36

#define IDS_BAD_OPTION 20
#define IDS_NO_HOME 21
#define IDS_PAYLOAD_MISSING 22
#define IDS_PAYLOAD_DAMAGED 23
#define IDS_TARGET_BAD_NAME 24
#define IDS_TARGET_IS_FILE 25
#define IDS_TARGET_CONFLICT 26
#define IDS_TARGET_UNSAFE 27
#define IDS_CREATE_DIR_FAILED 28
#define IDS_WRITE_FAILED 29
#define IDS_DISK_FULL 30
#define IDS_NOT_INSTALLED 31
#define IDS_MANIFEST_DAMAGED 32
#define IDS_REMOVE_FAILED 33
#define IDS_NO_WINDOW 34
#define IDS_TOO_MANY 35
