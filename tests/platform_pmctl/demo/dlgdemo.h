// Ids of the sample dialog.
#define DLG_DEMO 100
#define ID_ICON 201
#define ID_LEFT 202
#define ID_CENTRED 203
#define ID_VFRAME 204
#define ID_VCENTRED 205
#define ID_NAME_LABEL 206
#define ID_NAME 207
#define ID_LIST_GROUP 208
#define ID_LIST 209
#define ID_COMBO_LABEL 210
#define ID_COMBO 211
#define ID_CHOICE_GROUP 212
#define ID_CHECK 213
#define ID_RADIO1 214
#define ID_RADIO2 215
#define ID_SCROLL 216
#define ID_SUMMARY_FRAME 217
#define ID_SUMMARY 218
#define ID_HELP 219

#ifdef __cplusplus
#include <os2.h>
// Kept to C++ so that a resource compiler can include the header for the ids alone. main.cpp and
// demo_test.cpp both pass this procedure to PM.
MRESULT EXPENTRY DemoDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
#endif
