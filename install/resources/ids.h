// Resource ids of the bootstrap, shared by its code and its resource script.
#define ID_PROGRAM_ICON 1
#define ID_PROGRESS_ICON 984
#define DLG_PROGRESS 420
#define IDC_LABEL 980
#define IDC_STATUS_LINE 981
#define IDC_HELP_BUTTON 982
#define IDC_PROGRESS_ICON 983

#define ID_UNPACK_PROGRAM_TYPE 300
#define ID_UNPACK_PROGRAM 5801

#define IDS_LOADING 100
#define IDS_STEP 101
#define IDS_ERROR_TITLE 102
#define IDS_NO_SPACE 103
#define IDS_CREATE_DIR 104
#define IDS_NOT_FOUND 105
#define IDS_IN_USE 106
#define IDS_DISK_FULL 107
#define IDS_TRANSFER 108
#define IDS_NO_MEMORY 109
#define IDS_EXEC_UNPACK 110
#define IDS_UNPACK_DATA 111
#define IDS_START_UTILITY 112
#define IDS_NAME_TOO_LONG 113

// The lines an unattended run writes to standard error, one per step.
#define IDS_STEP_PREFIX 200
#define IDS_STEP_DRIVE 201
#define IDS_STEP_TEMP_DIR 202
#define IDS_STEP_UNPACK 203
#define IDS_STEP_START 204
#define IDS_STEP_ENDED 205
#define IDS_STEP_CLEANED 206
#define IDS_STEP_INTERRUPTED 207
#define IDS_EXIT_CODE 208
#define IDS_USAGE 220
