// Window manager face of the platform: anchor blocks, message queues,
// messages, windows, painting, focus, input state, pointers, timers and system
// values. Frames, dialogs and controls keep their constants in os2/pmctl.h,
// drawing and colours in os2/pmgpi.h.
#pragma once
#include "os2/types.h"
#include "os2/pmgpi.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef ULONG ERRORID;
typedef LHANDLE HENUM;
typedef ULONG* PERRORID;
typedef CHAR* PCH;

// ---- Error identifiers (WinGetLastError) ----
#define SEVERITY_NOERROR 0x0000
#define SEVERITY_WARNING 0x0004
#define SEVERITY_ERROR 0x0008
#define SEVERITY_SEVERE 0x000C
#define SEVERITY_UNRECOVERABLE 0x0010
// The error goes into the low half and the severity into the high half: SEVERITY_ERROR with
// PMERR_INVALID_HWND gives 0x00081001.
#define MAKEERRORID(sev, error) ((ERRORID)(MAKEULONG((error), (sev))))
// Comparing a whole ERRORID with a PMERR_ value fails as soon as a severity is set. Take the low
// half first: 0x00081001 gives 0x1001.
#define ERRORIDERROR(errid) (LOUSHORT(errid))
#define ERRORIDSEV(errid) (HIUSHORT(errid))

#define PMERR_INVALID_HWND 0x1001
#define PMERR_INVALID_HMQ 0x1002
#define PMERR_PARAMETER_OUT_OF_RANGE 0x1003
#define PMERR_CALL_FROM_WRONG_THREAD 0x1009
#define PMERR_RESOURCE_NOT_FOUND 0x100A
#define PMERR_INVALID_STRING_PARM 0x100B
#define PMERR_INVALID_FLAG 0x1019
#define PMERR_INVALID_HPTR 0x101B
#define PMERR_INVALID_PARAMETERS 0x1208

// ---- Special window handles ----
#define HWND_DESKTOP ((HWND)1)
#define HWND_OBJECT ((HWND)2)
// HWND_TOP and HWND_BOTTOM name places in the stacking order, for the hwndInsertBehind parameters,
// and not windows that can receive a message.
#define HWND_TOP ((HWND)3)
#define HWND_BOTTOM ((HWND)4)
#define HWND_THREADCAPTURE ((HWND)5)
#define HMQ_CURRENT ((HMQ)1)

// ---- Queue message ----
typedef struct _QMSG {
  // Null for a message put in the queue with WinPostQueueMsg. WinDispatchMsg has no window
  // procedure to call for it, so the message loop must handle it itself.
  HWND hwnd;
  ULONG msg;
  MPARAM mp1;
  MPARAM mp2;
  ULONG time;
  POINTL ptl;
  ULONG reserved;
} QMSG, *PQMSG;

typedef struct _MQINFO {
  ULONG cb;
  PID pid;
  TID tid;
  ULONG cmsgs;
  PVOID pReserved;
} MQINFO, *PMQINFO;

#define PM_REMOVE 0x0001
// Zero, so looking without removing is what happens when PM_REMOVE is absent. The message then
// stays queued, and the next WinPeekMsg finds it again.
#define PM_NOREMOVE 0x0000

#define QS_KEY 0x0001
#define QS_MOUSEBUTTON 0x0002
#define QS_MOUSEMOVE 0x0004
// Combines QS_MOUSEBUTTON and QS_MOUSEMOVE (2 + 4 = 6). A nonzero result of masking with it means
// either of them, not both.
#define QS_MOUSE 0x0006
#define QS_TIMER 0x0008
#define QS_PAINT 0x0010
#define QS_POSTMSG 0x0020
#define QS_SEM1 0x0040
#define QS_SEM2 0x0080
#define QS_SEM3 0x0100
#define QS_SEM4 0x0200
#define QS_SENDMSG 0x0400

// Zero, so posting to the windows is the mode when neither BMSG_SEND nor BMSG_POSTQUEUE is given;
// it cannot be tested with a mask of its own.
#define BMSG_POST 0x0000
#define BMSG_SEND 0x0001
#define BMSG_POSTQUEUE 0x0002
#define BMSG_DESCENDANTS 0x0004
#define BMSG_FRAMEONLY 0x0008

// ---- Window messages ----
#define WM_NULL 0x0000
// Arrives while WinCreateWindow is still running, with the CREATESTRUCT in mp2. Returning TRUE
// stops the creation, and the caller gets a null handle.
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_OTHERWINDOWDESTROYED 0x0003
#define WM_ENABLE 0x0004
#define WM_SHOW 0x0005
#define WM_MOVE 0x0006
#define WM_SIZE 0x0007
#define WM_ADJUSTWINDOWPOS 0x0008
#define WM_CALCVALIDRECTS 0x0009
#define WM_SETWINDOWPARAMS 0x000A
#define WM_QUERYWINDOWPARAMS 0x000B
#define WM_HITTEST 0x000C
#define WM_ACTIVATE 0x000D
#define WM_SETFOCUS 0x000F
#define WM_SETSELECTION 0x0010
#define WM_PPAINT 0x0011
#define WM_PSETFOCUS 0x0012
#define WM_PSYSCOLORCHANGE 0x0013
#define WM_PSIZE 0x0014
#define WM_PACTIVATE 0x0015
#define WM_PCONTROL 0x0016
#define WM_COMMAND 0x0020
#define WM_SYSCOMMAND 0x0021
#define WM_HELP 0x0022
// The window procedure has to call WinBeginPaint and WinEndPaint, even with nothing to draw, or
// pass the message to WinDefWindowProc. Otherwise the update region stays invalid and the message
// keeps coming.
#define WM_PAINT 0x0023
#define WM_TIMER 0x0024
#define WM_SEM1 0x0025
#define WM_SEM2 0x0026
#define WM_SEM3 0x0027
#define WM_SEM4 0x0028
// WinDefWindowProc answers this by posting WM_QUIT, so a window that should close without ending
// the program must handle the message itself.
#define WM_CLOSE 0x0029
// WinGetMsg returns FALSE for this message, which is what ends the usual message loop.
#define WM_QUIT 0x002A
#define WM_SYSCOLORCHANGE 0x002B
#define WM_SYSVALUECHANGED 0x002D
#define WM_APPTERMINATENOTIFY 0x002E
#define WM_PRESPARAMCHANGED 0x002F
#define WM_CONTROL 0x0030
#define WM_VSCROLL 0x0031
#define WM_HSCROLL 0x0032
#define WM_INITMENU 0x0033
#define WM_MENUSELECT 0x0034
#define WM_MENUEND 0x0035
#define WM_DRAWITEM 0x0036
#define WM_MEASUREITEM 0x0037
#define WM_CONTROLPOINTER 0x0038
#define WM_QUERYDLGCODE 0x003A
#define WM_INITDLG 0x003B
#define WM_SUBSTITUTESTRING 0x003C
#define WM_MATCHMNEMONIC 0x003D
#define WM_SAVEAPPLICATION 0x003E
#define WM_FLASHWINDOW 0x0040
#define WM_FORMATFRAME 0x0041
#define WM_UPDATEFRAME 0x0042
#define WM_FOCUSCHANGE 0x0043
#define WM_SETBORDERSIZE 0x0044
#define WM_TRACKFRAME 0x0045
#define WM_MINMAXFRAME 0x0046
#define WM_SETICON 0x0047
#define WM_QUERYICON 0x0048
#define WM_SETACCELTABLE 0x0049
#define WM_QUERYACCELTABLE 0x004A
#define WM_TRANSLATEACCEL 0x004B
#define WM_QUERYTRACKINFO 0x004C
#define WM_QUERYBORDERSIZE 0x004D
#define WM_NEXTMENU 0x004E
#define WM_ERASEBACKGROUND 0x004F
#define WM_QUERYFRAMEINFO 0x0050
#define WM_QUERYFOCUSCHAIN 0x0051
#define WM_OWNERPOSCHANGE 0x0052
#define WM_CALCFRAMERECT 0x0053
#define WM_WINDOWPOSCHANGED 0x0055
#define WM_ADJUSTFRAMEPOS 0x0056
#define WM_QUERYFRAMECTLCOUNT 0x0059
#define WM_QUERYHELPINFO 0x005B
#define WM_SETHELPINFO 0x005C
#define WM_ERROR 0x005D
#define WM_MOUSEFIRST 0x0070
#define WM_MOUSEMOVE 0x0070
// From here each button has three messages in the order down, up, double click, so button n starts
// at 0x71 + 3 * (n - 1): button 3 starts at 0x77. The FIRST and LAST names share numbers with real
// messages and serve as bounds for range tests and filters.
#define WM_BUTTONCLICKFIRST 0x0071
#define WM_BUTTON1DOWN 0x0071
#define WM_BUTTON1UP 0x0072
#define WM_BUTTON1DBLCLK 0x0073
#define WM_BUTTON2DOWN 0x0074
#define WM_BUTTON2UP 0x0075
#define WM_BUTTON2DBLCLK 0x0076
#define WM_BUTTON3DOWN 0x0077
#define WM_BUTTON3UP 0x0078
#define WM_BUTTON3DBLCLK 0x0079
#define WM_BUTTONCLICKLAST 0x0079
#define WM_MOUSELAST 0x0079
#define WM_CHAR 0x007A
#define WM_VIOCHAR 0x007B
#define WM_JOURNALNOTIFY 0x007C
#define WM_HELPBASE 0x0F00
#define WM_HELPTOP 0x0FFF
// Private messages start here, just above the help range that ends at 0x0FFF. A program's own
// numbers are added to this value.
#define WM_USER 0x1000

// WM_HITTEST results
#define HT_NORMAL 0L
// The search for a window under the pointer goes on to the windows behind this one, as if it were
// not there.
#define HT_TRANSPARENT (-1L)
#define HT_DISCARD (-2L)
#define HT_ERROR (-3L)

// ---- Window parameters (WM_SETWINDOWPARAMS / WM_QUERYWINDOWPARAMS) ----
typedef struct _WNDPARAMS {
  // Holds WPM_ flags that say which of the other fields are meant. A receiver must check them
  // before it reads or fills a field, since the rest may hold nothing useful.
  ULONG fsStatus;
  ULONG cchText;
  PSZ pszText;
  ULONG cbPresParams;
  PVOID pPresParams;
  ULONG cbCtlData;
  PVOID pCtlData;
} WNDPARAMS, *PWNDPARAMS;

#define WPM_TEXT 0x0001
#define WPM_CTLDATA 0x0002
#define WPM_PRESPARAMS 0x0004
#define WPM_CCHTEXT 0x0008
#define WPM_CBCTLDATA 0x0010
#define WPM_CBPRESPARAMS 0x0020

// ---- Class styles and window styles ----
#define CS_MOVENOTIFY 0x00000001L
#define CS_SIZEREDRAW 0x00000004L
#define CS_HITTEST 0x00000008L
#define CS_PUBLIC 0x00000010L
#define CS_FRAME 0x00000020L
// This bit and the four after it have the same values as the WS_ styles of the same names, so
// class styles can be merged into a window's style without translation. Keep the two lists equal.
#define CS_CLIPCHILDREN 0x20000000L
#define CS_CLIPSIBLINGS 0x10000000L
#define CS_PARENTCLIP 0x08000000L
#define CS_SAVEBITS 0x04000000L
#define CS_SYNCPAINT 0x02000000L

#define WS_VISIBLE 0x80000000L
#define WS_DISABLED 0x40000000L
#define WS_CLIPCHILDREN 0x20000000L
#define WS_CLIPSIBLINGS 0x10000000L
#define WS_PARENTCLIP 0x08000000L
#define WS_SAVEBITS 0x04000000L
#define WS_SYNCPAINT 0x02000000L
#define WS_MINIMIZED 0x01000000L
#define WS_MAXIMIZED 0x00800000L
#define WS_ANIMATE 0x00400000L
// The general window styles end at this bit. The lower 16 bits are left to each window class for
// its own styles, so the same low bit can mean different things for a button and a list box.
#define WS_GROUP 0x00010000L
#define WS_TABSTOP 0x00020000L
#define WS_MULTISELECT 0x00040000L

// The fields are WinCreateWindow's parameters in exactly reverse order, from pPresParams down to
// hwndParent. Fill or read them by name: an initialiser written in the order of the call would put
// the values in the wrong fields.
typedef struct _CREATESTRUCT {
  PVOID pPresParams;
  PVOID pCtlData;
  ULONG id;
  HWND hwndInsertBehind;
  HWND hwndOwner;
  LONG cy;
  LONG cx;
  LONG y;
  LONG x;
  ULONG flStyle;
  PSZ pszText;
  PSZ pszClass;
  HWND hwndParent;
} CREATESTRUCT, *PCREATESTRUCT;

typedef struct _CLASSINFO {
  ULONG flClassStyle;
  PFNWP pfnWindowProc;
  ULONG cbWindowData;
} CLASSINFO, *PCLASSINFO;

// Preregistered classes, named by their atoms.
#define WC_FRAME ((PSZ)0xffff0001L)
// These values only look like string pointers. The address has 0xffff in its upper half and the
// atom in its lower half, here 2, so code that takes a class name must look for this form before
// it reads any characters.
#define WC_COMBOBOX ((PSZ)0xffff0002L)
#define WC_BUTTON ((PSZ)0xffff0003L)
#define WC_MENU ((PSZ)0xffff0004L)
#define WC_STATIC ((PSZ)0xffff0005L)
#define WC_ENTRYFIELD ((PSZ)0xffff0006L)
#define WC_LISTBOX ((PSZ)0xffff0007L)
#define WC_SCROLLBAR ((PSZ)0xffff0008L)
#define WC_TITLEBAR ((PSZ)0xffff0009L)
#define WC_MLE ((PSZ)0xffff000AL)
#define WC_SPINBUTTON ((PSZ)0xffff0020L)
#define WC_CONTAINER ((PSZ)0xffff0025L)
#define WC_SLIDER ((PSZ)0xffff0026L)
#define WC_VALUESET ((PSZ)0xffff0027L)
#define WC_NOTEBOOK ((PSZ)0xffff0028L)

// ---- Window words ----
#define QWS_USER 0
// Negative indices name the words that every window has. Indices from 0 up are byte offsets into
// the extra storage that WinRegisterClass reserved with cbWindowData, so an offset must leave room
// for the whole value within that size.
#define QWS_ID (-1)
#define QWS_MIN (-1)
#define QWL_USER 0
#define QWL_STYLE (-2)
#define QWP_PFNWP (-3)
#define QWL_HMQ (-4)
#define QWL_RESERVED (-5)
#define QWL_MIN (-6)

// ---- Window relationships (WinQueryWindow) ----
#define QW_NEXT 0
#define QW_PREV 1
#define QW_TOP 2
#define QW_BOTTOM 3
#define QW_OWNER 4
#define QW_PARENT 5
#define QW_NEXTTOP 6
#define QW_PREVTOP 7
#define QW_FRAMEOWNER 8

// ---- Window position ----
typedef struct _SWP {
  ULONG fl;
  // The height stands before the width, and y before x, the opposite of WinSetWindowPos's
  // parameters. An initialiser in the usual x, y, cx, cy order would swap them.
  LONG cy;
  LONG cx;
  LONG y;
  LONG x;
  HWND hwndInsertBehind;
  HWND hwnd;
  ULONG ulReserved1;
  ULONG ulReserved2;
} SWP, *PSWP;

// A size, position or place in the order takes effect only when its flag is set, and the matching
// parameters are ignored otherwise. To move a window and keep its size, pass SWP_MOVE alone; cx
// and cy may then be 0.
#define SWP_SIZE 0x0001
#define SWP_MOVE 0x0002
#define SWP_ZORDER 0x0004
#define SWP_SHOW 0x0008
#define SWP_HIDE 0x0010
#define SWP_NOREDRAW 0x0020
#define SWP_NOADJUST 0x0040
#define SWP_ACTIVATE 0x0080
#define SWP_DEACTIVATE 0x0100
#define SWP_EXTSTATECHANGE 0x0200
#define SWP_MINIMIZE 0x0400
#define SWP_MAXIMIZE 0x0800
#define SWP_RESTORE 0x1000
#define SWP_FOCUSACTIVATE 0x2000
#define SWP_FOCUSDEACTIVATE 0x4000
#define SWP_NOAUTOCLOSE 0x8000

// ---- Focus change flags (WinFocusChange, WM_FOCUSCHANGE) ----
#define FC_NOSETFOCUS 0x0001
// A second name for the same bit: the focus change cannot be told to do one without the other.
#define FC_NOBRINGTOTOP FC_NOSETFOCUS
#define FC_NOLOSEFOCUS 0x0002
#define FC_NOBRINGTOPFIRSTWINDOW FC_NOLOSEFOCUS
#define FC_NOSETACTIVE 0x0004
#define FC_NOLOSEACTIVE 0x0008
#define FC_NOSETSELECTION 0x0010
#define FC_NOLOSESELECTION 0x0020

// ---- Keyboard: WM_CHAR flags and virtual keys ----
#define KC_NONE 0x0000
#define KC_CHAR 0x0001
// Says that the virtual key field of the message is valid, as KC_CHAR and KC_SCANCODE do for
// theirs. Test the flag before comparing with a VK_ value.
#define KC_VIRTUALKEY 0x0002
#define KC_SCANCODE 0x0004
#define KC_SHIFT 0x0008
#define KC_CTRL 0x0010
#define KC_ALT 0x0020
// A key sends WM_CHAR when pressed and again when released. A handler that does not test this flag
// acts twice for one keystroke.
#define KC_KEYUP 0x0040
#define KC_PREVDOWN 0x0080
#define KC_LONEKEY 0x0100
#define KC_DEADKEY 0x0200
#define KC_COMPOSITE 0x0400
#define KC_INVALIDCOMP 0x0800
#define KC_TOGGLE 0x1000
#define KC_INVALIDCHAR 0x2000

#define VK_BUTTON1 0x01
#define VK_BUTTON2 0x02
#define VK_BUTTON3 0x03
#define VK_BREAK 0x04
#define VK_BACKSPACE 0x05
#define VK_TAB 0x06
#define VK_BACKTAB 0x07
#define VK_NEWLINE 0x08
#define VK_SHIFT 0x09
#define VK_CTRL 0x0A
#define VK_ALT 0x0B
#define VK_ALTGRAF 0x0C
#define VK_PAUSE 0x0D
#define VK_CAPSLOCK 0x0E
#define VK_ESC 0x0F
#define VK_SPACE 0x10
#define VK_PAGEUP 0x11
#define VK_PAGEDOWN 0x12
#define VK_END 0x13
#define VK_HOME 0x14
#define VK_LEFT 0x15
#define VK_UP 0x16
#define VK_RIGHT 0x17
#define VK_DOWN 0x18
#define VK_PRINTSCRN 0x19
#define VK_INSERT 0x1A
#define VK_DELETE 0x1B
#define VK_SCRLLOCK 0x1C
#define VK_NUMLOCK 0x1D
#define VK_ENTER 0x1E
#define VK_SYSRQ 0x1F
// The function keys are numbered without gaps, so key n is VK_F1 + n - 1: F12 is 0x20 + 11 = 0x2B.
#define VK_F1 0x20
#define VK_F2 0x21
#define VK_F3 0x22
#define VK_F4 0x23
#define VK_F5 0x24
#define VK_F6 0x25
#define VK_F7 0x26
#define VK_F8 0x27
#define VK_F9 0x28
#define VK_F10 0x29
#define VK_F11 0x2A
#define VK_F12 0x2B
// The same number as VK_F10, so a switch statement can have a case for only one of the two names.
#define VK_MENU VK_F10
#define VK_USERFIRST 0x0100
#define VK_USERLAST 0x01FF

// ---- Presentation parameters ----
typedef struct _PARAM {
  ULONG id;
  // Counts the bytes of ab only and not the two fields before it. The next PARAM therefore starts
  // at ab + cb.
  ULONG cb;
  BYTE ab[1];
} PARAM, *PPARAM;

typedef struct _PRESPARAMS {
  ULONG cb;
  // Entries differ in length, so indexing this array reaches the first one only. Step from entry
  // to entry by each one's cb until the byte count in PRESPARAMS is used up.
  PARAM aparam[1];
} PRESPARAMS, *PPRESPARAMS;

#define PP_FOREGROUNDCOLOR 1L
// The index form of a colour always has the number of its RGB form plus 1. Do not go by odd and
// even: the RGB form is odd up to 13, even from 18 to 28, and odd again from 31.
#define PP_FOREGROUNDCOLORINDEX 2L
#define PP_BACKGROUNDCOLOR 3L
#define PP_BACKGROUNDCOLORINDEX 4L
#define PP_HILITEFOREGROUNDCOLOR 5L
#define PP_HILITEFOREGROUNDCOLORINDEX 6L
#define PP_HILITEBACKGROUNDCOLOR 7L
#define PP_HILITEBACKGROUNDCOLORINDEX 8L
#define PP_DISABLEDFOREGROUNDCOLOR 9L
#define PP_DISABLEDFOREGROUNDCOLORINDEX 10L
#define PP_DISABLEDBACKGROUNDCOLOR 11L
#define PP_DISABLEDBACKGROUNDCOLORINDEX 12L
#define PP_BORDERCOLOR 13L
#define PP_BORDERCOLORINDEX 14L
// The value is a string of the point size, a dot and the face name, such as "10.Helv", so its size
// in bytes varies and must include the closing zero.
#define PP_FONTNAMESIZE 15L
#define PP_FONTHANDLE 16L
#define PP_ACTIVECOLOR 18L
#define PP_ACTIVECOLORINDEX 19L
#define PP_INACTIVECOLOR 20L
#define PP_INACTIVECOLORINDEX 21L
#define PP_ACTIVETEXTFGNDCOLOR 22L
#define PP_ACTIVETEXTFGNDCOLORINDEX 23L
#define PP_ACTIVETEXTBGNDCOLOR 24L
#define PP_ACTIVETEXTBGNDCOLORINDEX 25L
#define PP_INACTIVETEXTFGNDCOLOR 26L
#define PP_INACTIVETEXTFGNDCOLORINDEX 27L
#define PP_INACTIVETEXTBGNDCOLOR 28L
#define PP_INACTIVETEXTBGNDCOLORINDEX 29L
#define PP_SHADOW 30L
#define PP_MENUFOREGROUNDCOLOR 31L
#define PP_MENUFOREGROUNDCOLORINDEX 32L
#define PP_MENUBACKGROUNDCOLOR 33L
#define PP_MENUBACKGROUNDCOLORINDEX 34L
#define PP_MENUHILITEFGNDCOLOR 35L
#define PP_MENUHILITEFGNDCOLORINDEX 36L
#define PP_MENUHILITEBGNDCOLOR 37L
#define PP_MENUHILITEBGNDCOLORINDEX 38L
#define PP_MENUDISABLEDFGNDCOLOR 39L
#define PP_MENUDISABLEDFGNDCOLORINDEX 40L
#define PP_MENUDISABLEDBGNDCOLOR 41L
#define PP_MENUDISABLEDBGNDCOLORINDEX 42L
#define PP_USER 0x8000L

#define QPF_NOINHERIT 0x0001
#define QPF_ID1COLORINDEX 0x0002
#define QPF_ID2COLORINDEX 0x0004
#define QPF_PURERGBCOLOR 0x0008
// Equals the four flags above combined (1 + 2 + 4 + 8 = 15). A new flag has to be added here too.
#define QPF_VALIDFLAGS 0x000F

// ---- System values ----
#define SV_SWAPBUTTON 0
#define SV_DBLCLKTIME 1
#define SV_CXDBLCLK 2
#define SV_CYDBLCLK 3
#define SV_CXSIZEBORDER 4
#define SV_CYSIZEBORDER 5
#define SV_ALARM 6
#define SV_CURSORRATE 9
#define SV_FIRSTSCROLLRATE 10
#define SV_SCROLLRATE 11
#define SV_NUMBEREDLISTS 12
#define SV_WARNINGFREQ 13
#define SV_NOTEFREQ 14
#define SV_ERRORFREQ 15
#define SV_WARNINGDURATION 16
#define SV_NOTEDURATION 17
#define SV_ERRORDURATION 18
#define SV_CXSCREEN 20
#define SV_CYSCREEN 21
#define SV_CXVSCROLL 22
#define SV_CYHSCROLL 23
#define SV_CYVSCROLLARROW 24
#define SV_CXHSCROLLARROW 25
#define SV_CXBORDER 26
#define SV_CYBORDER 27
#define SV_CXDLGFRAME 28
#define SV_CYDLGFRAME 29
#define SV_CYTITLEBAR 30
#define SV_CYVSLIDER 31
#define SV_CXHSLIDER 32
#define SV_CXMINMAXBUTTON 33
#define SV_CYMINMAXBUTTON 34
#define SV_CYMENU 35
#define SV_CXFULLSCREEN 36
#define SV_CYFULLSCREEN 37
#define SV_CXICON 38
#define SV_CYICON 39
#define SV_CXPOINTER 40
#define SV_CYPOINTER 41
#define SV_DEBUG 42
#define SV_CMOUSEBUTTONS 43
// A second name for system value 43. SV_CXALIGN and SV_CYALIGN further down are likewise second
// names for 49 and 50, so setting either name changes the other.
#define SV_CPOINTERBUTTONS 43
#define SV_POINTERLEVEL 44
#define SV_CURSORLEVEL 45
#define SV_TRACKRECTLEVEL 46
#define SV_CTIMERS 47
#define SV_MOUSEPRESENT 48
#define SV_CXBYTEALIGN 49
#define SV_CXALIGN 49
#define SV_CYBYTEALIGN 50
#define SV_CYALIGN 50
#define SV_NOTRESERVED 56
#define SV_EXTRAKEYBEEP 57
#define SV_SETLIGHTS 58
#define SV_INSERTMODE 59
#define SV_MENUROLLDOWNDELAY 64
#define SV_MENUROLLUPDELAY 65
#define SV_ALTMNEMONIC 66
#define SV_TASKLISTMOUSEACCESS 67
#define SV_CXICONTEXTWIDTH 68
#define SV_CICONTEXTLINES 69
#define SV_CHORDTIME 70
#define SV_CXCHORD 71
#define SV_CYCHORD 72
#define SV_CXMOTIONSTART 73
#define SV_CYMOTIONSTART 74

// System colours (SYSCLR_*) are defined with the other colours in pmgpi.h.

// ---- Pointers ----
#define SPTR_ARROW 1
#define SPTR_TEXT 2
#define SPTR_WAIT 3
#define SPTR_SIZE 4
#define SPTR_MOVE 5
#define SPTR_SIZENWSE 6
#define SPTR_SIZENESW 7
#define SPTR_SIZEWE 8
#define SPTR_SIZENS 9
#define SPTR_APPICON 10
#define SPTR_ICONINFORMATION 11
#define SPTR_ICONQUESTION 12
#define SPTR_ICONERROR 13
#define SPTR_ICONWARNING 14
#define SPTR_ILLEGAL 18
#define SPTR_FILE 19
#define SPTR_FOLDER 20
#define SPTR_MULTFILE 21
#define SPTR_PROGRAM 22
// The highest pointer number and not a count: it equals SPTR_PROGRAM, and the numbers 15 to 17 are
// unused. A loop over the pointers has to include this value and cope with the gap.
#define SPTR_CPTR 22
#define SPTR_HANDICON SPTR_ICONERROR
#define SPTR_QUESICON SPTR_ICONQUESTION
#define SPTR_BANGICON SPTR_ICONWARNING
#define SPTR_NOTEICON SPTR_ICONINFORMATION

// ---- Alarms ----
#define WA_WARNING 0
#define WA_NOTE 1
#define WA_ERROR 2
// The number of alarm types, so a valid type is below it (0 to 2).
#define WA_CWINALARMS 3

// ---- Timers ----
#define TID_CURSOR 0xFFFF
#define TID_SCROLL 0xFFFE
#define TID_FLASHWINDOW 0xFFFD
// The highest timer number a program may choose. The system's own timers sit far above it, from
// 0xFFFD up, so a WM_TIMER handler can tell them apart.
#define TID_USERMAX 0x7FFF

// ---- Anchor blocks and message queues ----
HAB APIENTRY WinInitialize(ULONG flOptions);
// Comes last, after the windows and then the message queue have been destroyed, since those calls
// still depend on the anchor block.
BOOL APIENTRY WinTerminate(HAB hab);
// Reading the error also clears it, so keep the result in a variable; a second call no longer
// shows the same failure.
ERRORID APIENTRY WinGetLastError(HAB hab);
// Must succeed before the thread creates windows, since their messages arrive in this queue. A
// cmsg of 0 asks for the default size.
HMQ APIENTRY WinCreateMsgQueue(HAB hab, LONG cmsg);
BOOL APIENTRY WinDestroyMsgQueue(HMQ hmq);
BOOL APIENTRY WinQueryQueueInfo(HMQ hmq, PMQINFO pmqi, ULONG cbCopy);
ULONG APIENTRY WinQueryQueueStatus(HWND hwndDesktop);
HAB APIENTRY WinQueryAnchorBlock(HWND hwnd);
BOOL APIENTRY WinQueryWindowProcess(HWND hwnd, PPID ppid, PTID ptid);

// ---- Messages ----
BOOL APIENTRY WinGetMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFilterFirst,
                        ULONG msgFilterLast);
// Returns at once, with FALSE when nothing matches, while WinGetMsg waits. A loop built on this
// call alone keeps the processor busy; WinWaitMsg lets it sleep between looks.
BOOL APIENTRY WinPeekMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFilterFirst,
                         ULONG msgFilterLast, ULONG fl);
BOOL APIENTRY WinWaitMsg(HAB hab, ULONG msgFirst, ULONG msgLast);
MRESULT APIENTRY WinDispatchMsg(HAB hab, PQMSG pqmsg);
// Returns before the message is handled, so mp1 and mp2 must not point to storage that may be gone
// by then, such as the caller's local variables.
BOOL APIENTRY WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL APIENTRY WinPostQueueMsg(HMQ hmq, ULONG msg, MPARAM mp1, MPARAM mp2);
// Returns only after the window procedure has handled the message, so pointers to local variables
// are fine. The caller is held up for as long as the handler runs.
MRESULT APIENTRY WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL APIENTRY WinBroadcastMsg(HWND hwndParent, ULONG msg, MPARAM mp1, MPARAM mp2,
                              ULONG rgf);
BOOL APIENTRY WinInSendMsg(HAB hab);
BOOL APIENTRY WinReplyMsg(HAB hab, HMQ hmqSender, HMQ hmqReceiver, MRESULT mresult);
HMQ APIENTRY WinQuerySendMsg(HAB hab, HMQ hmqSender, HMQ hmqReceiver, PQMSG pqmsg);
BOOL APIENTRY WinQueryMsgPos(HAB hab, PPOINTL pptl);
ULONG APIENTRY WinQueryMsgTime(HAB hab);
// A window procedure must pass on each message it does not handle, or the default behaviour for it
// is lost.
MRESULT APIENTRY WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// ---- Classes and windows ----
BOOL APIENTRY WinRegisterClass(HAB hab, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle,
                               ULONG cbWindowData);
BOOL APIENTRY WinQueryClassInfo(HAB hab, PCSZ pszClassName, PCLASSINFO pClassInfo);
LONG APIENTRY WinQueryClassName(HWND hwnd, LONG cchMax, PCH pch);
HWND APIENTRY WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle,
                              LONG x, LONG y, LONG cx, LONG cy, HWND hwndOwner,
                              HWND hwndInsertBehind, ULONG id, PVOID pCtlData,
                              PVOID pPresParams);
BOOL APIENTRY WinDestroyWindow(HWND hwnd);
BOOL APIENTRY WinIsWindow(HAB hab, HWND hwnd);
BOOL APIENTRY WinIsChild(HWND hwnd, HWND hwndParent);
HWND APIENTRY WinQueryWindow(HWND hwnd, LONG cmd);
HWND APIENTRY WinWindowFromID(HWND hwndParent, ULONG id);
HWND APIENTRY WinWindowFromPoint(HWND hwnd, PPOINTL pptl, BOOL fChildren);
HWND APIENTRY WinQueryDesktopWindow(HAB hab, HDC hdc);
HWND APIENTRY WinQueryObjectWindow(HWND hwndDesktop);
BOOL APIENTRY WinSetParent(HWND hwnd, HWND hwndNewParent, BOOL fRedraw);
BOOL APIENTRY WinSetOwner(HWND hwnd, HWND hwndNewOwner);
HENUM APIENTRY WinBeginEnumWindows(HWND hwnd);
// Returns null after the last window. Each enumeration started with WinBeginEnumWindows has to be
// closed with WinEndEnumWindows, also when the loop is left early.
HWND APIENTRY WinGetNextWindow(HENUM henum);
BOOL APIENTRY WinEndEnumWindows(HENUM henum);

USHORT APIENTRY WinQueryWindowUShort(HWND hwnd, LONG index);
BOOL APIENTRY WinSetWindowUShort(HWND hwnd, LONG index, USHORT us);
ULONG APIENTRY WinQueryWindowULong(HWND hwnd, LONG index);
BOOL APIENTRY WinSetWindowULong(HWND hwnd, LONG index, ULONG ul);
PVOID APIENTRY WinQueryWindowPtr(HWND hwnd, LONG index);
BOOL APIENTRY WinSetWindowPtr(HWND hwnd, LONG index, PVOID p);
// Only the bits set in flMask change: the new value is (old & ~flMask) | (flData & flMask). With
// an old value of 5, data 2 and mask 3 the result is 6.
BOOL APIENTRY WinSetWindowBits(HWND hwnd, LONG index, ULONG flData, ULONG flMask);
// Returns the former window procedure, or 0 on failure. The new procedure must call the former one
// for messages it does not handle itself, so store the result where it can reach it.
PFNWP APIENTRY WinSubclassWindow(HWND hwnd, PFNWP pfnwp);

BOOL APIENTRY WinSetWindowText(HWND hwnd, PCSZ pszText);
// cchBufferMax includes the closing zero, and longer text is cut to fit. To read all of it,
// allocate WinQueryWindowTextLength plus 1.
LONG APIENTRY WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PCH pchBuffer);
LONG APIENTRY WinQueryWindowTextLength(HWND hwnd);

BOOL APIENTRY WinShowWindow(HWND hwnd, BOOL fShow);
BOOL APIENTRY WinIsWindowVisible(HWND hwnd);
BOOL APIENTRY WinIsWindowShowing(HWND hwnd);
BOOL APIENTRY WinEnableWindow(HWND hwnd, BOOL fEnable);
BOOL APIENTRY WinIsWindowEnabled(HWND hwnd);
BOOL APIENTRY WinEnableWindowUpdate(HWND hwnd, BOOL fEnable);
BOOL APIENTRY WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, LONG x, LONG y, LONG cx,
                              LONG cy, ULONG fl);
BOOL APIENTRY WinSetMultWindowPos(HAB hab, PSWP pswp, ULONG cswp);
BOOL APIENTRY WinQueryWindowPos(HWND hwnd, PSWP pswp);
BOOL APIENTRY WinQueryWindowRect(HWND hwnd, PRECTL prclDest);
// The points are converted in place. A rectangle can be passed as two points, with cwpt 2, because
// its corners lie one after the other.
BOOL APIENTRY WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, PPOINTL prgptl, LONG cwpt);

// ---- Presentation parameters ----
BOOL APIENTRY WinSetPresParam(HWND hwnd, ULONG id, ULONG cbParam, PVOID pbParam);
ULONG APIENTRY WinQueryPresParam(HWND hwnd, ULONG id1, ULONG id2, PULONG pulId,
                                 ULONG cbBuf, PVOID pbBuf, ULONG fs);
BOOL APIENTRY WinRemovePresParam(HWND hwnd, ULONG id);

// ---- Activation, focus and capture ----
BOOL APIENTRY WinSetActiveWindow(HWND hwndDesktop, HWND hwnd);
HWND APIENTRY WinQueryActiveWindow(HWND hwndDesktop);
BOOL APIENTRY WinSetFocus(HWND hwndDesktop, HWND hwndSetFocus);
BOOL APIENTRY WinFocusChange(HWND hwndDesktop, HWND hwndSetFocus, ULONG flFocusChange);
HWND APIENTRY WinQueryFocus(HWND hwndDesktop);
// A null hwnd releases the mouse. Until that happens, all mouse messages go to the capturing
// window, so each path that ends a drag has to release it.
BOOL APIENTRY WinSetCapture(HWND hwndDesktop, HWND hwnd);
HWND APIENTRY WinQueryCapture(HWND hwndDesktop);

// ---- Painting ----
BOOL APIENTRY WinInvalidateRect(HWND hwnd, PRECTL pwrc, BOOL fIncludeChildren);
BOOL APIENTRY WinValidateRect(HWND hwnd, PRECTL prcl, BOOL fIncludeChildren);
BOOL APIENTRY WinQueryUpdateRect(HWND hwnd, PRECTL prcl);
BOOL APIENTRY WinUpdateWindow(HWND hwnd);
HPS APIENTRY WinBeginPaint(HWND hwnd, HPS hps, PRECTL prclPaint);
// Completes WinBeginPaint, and each successful begin needs its own end. A space from WinGetPS goes
// back through WinReleasePS instead.
BOOL APIENTRY WinEndPaint(HPS hps);
HPS APIENTRY WinGetPS(HWND hwnd);
BOOL APIENTRY WinReleasePS(HPS hps);

// ---- System values and colours ----
LONG APIENTRY WinQuerySysValue(HWND hwndDesktop, LONG iSysValue);
BOOL APIENTRY WinSetSysValue(HWND hwndDesktop, LONG iSysValue, LONG lValue);
// pmgpi.h, included above, declares this function as well. The two declarations must stay the
// same, or any file that includes this header stops compiling.
LONG APIENTRY WinQuerySysColor(HWND hwndDesktop, LONG clr, LONG lReserved);
BOOL APIENTRY WinSetSysColors(HWND hwndDesktop, ULONG flOptions, ULONG flFormat,
                              LONG clrFirst, ULONG cclr, PLONG pclr);

// ---- Keyboard state ----
BOOL APIENTRY WinSetKeyboardStateTable(HWND hwndDesktop, PBYTE pKeyStateTable, BOOL fSet);
// Gives the state as of the message last taken from the queue, which suits the handling of that
// message. WinGetPhysKeyState gives the state at the moment of the call, and takes a scan code and
// not a VK_ value.
LONG APIENTRY WinGetKeyState(HWND hwndDesktop, LONG vkey);
LONG APIENTRY WinGetPhysKeyState(HWND hwndDesktop, LONG sc);

// ---- Pointers ----
HPOINTER APIENTRY WinQuerySysPointer(HWND hwndDesktop, LONG iptr, BOOL fLoad);
BOOL APIENTRY WinSetPointer(HWND hwndDesktop, HPOINTER hptrNew);
HPOINTER APIENTRY WinQueryPointer(HWND hwndDesktop);
BOOL APIENTRY WinQueryPointerPos(HWND hwndDesktop, PPOINTL pptl);
BOOL APIENTRY WinSetPointerPos(HWND hwndDesktop, LONG x, LONG y);
HPOINTER APIENTRY WinLoadPointer(HWND hwndDesktop, HMODULE hmod, ULONG idres);
// Meant for pointers the program loaded or created itself. A handle from WinQuerySysPointer with
// fLoad FALSE is shared with the system and must not be destroyed.
BOOL APIENTRY WinDestroyPointer(HPOINTER hptr);

// ---- Timers and alarms ----
ULONG APIENTRY WinStartTimer(HAB hab, HWND hwnd, ULONG idTimer, ULONG dtTimeout);
// The same window and number that started the timer identify it here. A WM_TIMER message already
// in the queue can still arrive afterwards, so the handler must tolerate a late one.
BOOL APIENTRY WinStopTimer(HAB hab, HWND hwnd, ULONG idTimer);
BOOL APIENTRY WinAlarm(HWND hwndDesktop, ULONG rgfType);

#ifdef __cplusplus
}
#endif
