// Resource and control numbers of the translator, shared by the resource
// script and the program.
#pragma once

#define ID_PROGRAM_ICON 1
#define ID_PROMPT_ICON 402

#define DLG_MAIN 100
#define DLG_BROWSE 200
#define DLG_PROGRESS 300
#define DLG_ABOUT 500
#define DLG_REPLACE 600
#define DLG_ERROR 700

// Main window (template 100).
#define IDC_TRANSLATE 1
#define IDC_EXIT 2
#define IDC_NAME_LABEL 9999
#define IDC_FILE_NAME 302
#define IDC_FILE_LIST 303
#define IDC_FILTER_LABEL 304
#define IDC_FILTER 319
#define IDC_INFO_LABEL 306
#define IDC_TYPE_LABEL 309
#define IDC_TRAN_TYPE 310
#define IDC_SRC_GROUP 311
#define IDC_SRC_DIR 312
#define IDC_SRC_BROWSE 313
#define IDC_DST_GROUP 314
#define IDC_DST_DIR 315
#define IDC_DST_BROWSE 216
#define IDC_HELP 114
#define IDC_SUMMARY_FRAME 113
#define IDC_SUMMARY 388

// System menu item of the main window.
#define IDM_ABOUT 111

// Help panel of the main window.
#define HELP_PANEL_MAIN 114
