// Graphics: device contexts, presentation spaces, colours, lines, boxes,
// text, bitmaps and bit-block transfer; and the window drawing helpers
// (WinFillRect, WinDrawText, WinDrawBorder, WinDrawBitmap, WinDrawPointer)
// that draw into a presentation space.
#pragma once
#include "os2/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// The handle type DevCloseDC returns, so closing a device context can hand back a metafile and not
// merely a success flag.
typedef LHANDLE HMF;
// pmwin.h includes this header and defines PCH again as CHAR*. The repeat compiles only while CHAR
// is plain char, so change both together.
typedef char* PCH;
typedef const char* PCCH;
typedef PSZ* PDEVOPENDATA;

#define GPI_ERROR 0L
#define GPI_OK 1L
// This code is nonzero, so a bare truth test on a drawing call's result would take it for success.
// Compare with GPI_ERROR and GPI_OK by value.
#define GPI_ALTERROR (-1L)
// The failure handle is -1 and not null, so a test for a zero handle does not catch it.
#define HBM_ERROR ((HBITMAP)-1)
#define DEV_ERROR 0L
#define DEV_OK 1L

// Device contexts.
#define OD_QUEUED 2L
#define OD_DIRECT 5L
#define OD_INFO 6L
#define OD_METAFILE 7L
#define OD_MEMORY 8L
#define OD_METAFILE_NOQUERY 9L

HDC DevOpenDC(HAB hab, LONG lType, PCSZ pszToken, LONG lCount, PDEVOPENDATA pdopData, HDC hdcComp);
HMF DevCloseDC(HDC hdc);

// Presentation spaces.
#define PU_ARBITRARY 0x0004L
// The units are numbers in steps of 4 and not single bits: PU_LOMETRIC (0x0C) has the bits of both
// PU_ARBITRARY and PU_PELS. Mask with 0x1C and compare the result.
#define PU_PELS 0x0008L
#define PU_LOMETRIC 0x000CL
#define PU_HIMETRIC 0x0010L
#define PU_LOENGLISH 0x0014L
#define PU_HIENGLISH 0x0018L
#define PU_TWIPS 0x001CL
#define GPIF_DEFAULT 0L
#define GPIF_SHORT 0x0100L
#define GPIF_LONG 0x0200L
// The ordinary type is zero and so leaves no trace in the options; it can only be recognised by
// GPIT_MICRO and GPIT_INK both being clear.
#define GPIT_NORMAL 0L
#define GPIT_MICRO 0x1000L
#define GPIT_INK 0x2000L
#define GPIA_NOASSOC 0L
#define GPIA_ASSOC 0x4000L

// flOptions combines one value from each of the PU_, GPIF_, GPIT_ and GPIA_ groups, which use
// separate bits. PU_PELS, GPIF_LONG, GPIT_MICRO and GPIA_ASSOC together give 0x5208.
HPS GpiCreatePS(HAB hab, HDC hdc, PSIZEL psizlSize, ULONG flOptions);
BOOL GpiDestroyPS(HPS hps);
BOOL GpiAssociate(HPS hps, HDC hdc);
HDC GpiQueryDevice(HPS hps);
BOOL GpiErase(HPS hps);

// Colours: indices of the default colour table.
#define CLR_ERROR (-255L)
#define CLR_NOINDEX (-254L)
#define CLR_FALSE (-5L)
#define CLR_TRUE (-4L)
#define CLR_DEFAULT (-3L)
#define CLR_WHITE (-2L)
#define CLR_BLACK (-1L)
// Zero is a real colour here, so a zeroed variable means the background and not CLR_DEFAULT, which
// is -3.
#define CLR_BACKGROUND 0L
#define CLR_BLUE 1L
#define CLR_RED 2L
#define CLR_PINK 3L
#define CLR_GREEN 4L
#define CLR_CYAN 5L
#define CLR_YELLOW 6L
#define CLR_NEUTRAL 7L
// From here on each index is a colour of the first eight plus 8: CLR_DARKBLUE is CLR_BLUE (1) + 8
// = 9, and CLR_BROWN is CLR_YELLOW (6) + 8 = 14.
#define CLR_DARKGRAY 8L
#define CLR_DARKBLUE 9L
#define CLR_DARKRED 10L
#define CLR_DARKPINK 11L
#define CLR_DARKGREEN 12L
#define CLR_DARKCYAN 13L
#define CLR_BROWN 14L
#define CLR_PALEGRAY 15L
#define RGB_ERROR (-255L)
// RGB values share the LONG parameter with colour indices, and the number alone does not tell them
// apart: 0 is black in RGB mode but CLR_BACKGROUND in index mode.
#define RGB_BLACK 0x00000000L
#define RGB_BLUE 0x000000FFL
#define RGB_GREEN 0x0000FF00L
#define RGB_CYAN 0x0000FFFFL
#define RGB_RED 0x00FF0000L
#define RGB_PINK 0x00FF00FFL
#define RGB_YELLOW 0x00FFFF00L
#define RGB_WHITE 0x00FFFFFFL

// System colours; their values are usable as colours in the drawing calls
// too. WinSetSysColors is declared in pmwin.h.
#define SYSCLR_SHADOWHILITEBGND (-50L)
#define SYSCLR_SHADOWHILITEFGND (-49L)
#define SYSCLR_SHADOWTEXT (-48L)
#define SYSCLR_ENTRYFIELD (-47L)
#define SYSCLR_MENUDISABLEDTEXT (-46L)
#define SYSCLR_MENUHILITE (-45L)
#define SYSCLR_MENUHILITEBGND (-44L)
#define SYSCLR_PAGEBACKGROUND (-43L)
#define SYSCLR_FIELDBACKGROUND (-42L)
#define SYSCLR_BUTTONLIGHT (-41L)
#define SYSCLR_BUTTONMIDDLE (-40L)
#define SYSCLR_BUTTONDARK (-39L)
#define SYSCLR_BUTTONDEFAULT (-38L)
#define SYSCLR_TITLEBOTTOM (-37L)
#define SYSCLR_SHADOW (-36L)
#define SYSCLR_ICONTEXT (-35L)
#define SYSCLR_DIALOGBACKGROUND (-34L)
#define SYSCLR_HILITEFOREGROUND (-33L)
#define SYSCLR_HILITEBACKGROUND (-32L)
#define SYSCLR_INACTIVETITLETEXTBGND (-31L)
#define SYSCLR_ACTIVETITLETEXTBGND (-30L)
#define SYSCLR_INACTIVETITLETEXT (-29L)
#define SYSCLR_ACTIVETITLETEXT (-28L)
#define SYSCLR_OUTPUTTEXT (-27L)
#define SYSCLR_WINDOWSTATICTEXT (-26L)
#define SYSCLR_SCROLLBAR (-25L)
#define SYSCLR_BACKGROUND (-24L)
#define SYSCLR_ACTIVETITLE (-23L)
#define SYSCLR_INACTIVETITLE (-22L)
#define SYSCLR_MENU (-21L)
#define SYSCLR_WINDOW (-20L)
#define SYSCLR_WINDOWFRAME (-19L)
#define SYSCLR_MENUTEXT (-18L)
#define SYSCLR_WINDOWTEXT (-17L)
#define SYSCLR_TITLETEXT (-16L)
#define SYSCLR_ACTIVEBORDER (-15L)
#define SYSCLR_INACTIVEBORDER (-14L)
#define SYSCLR_APPWORKSPACE (-13L)
#define SYSCLR_HELPBACKGROUND (-12L)
#define SYSCLR_HELPTEXT (-11L)
#define SYSCLR_HELPHILITE (-10L)
// The count covers the whole run from -50 to -10, both ends included: -10 + 50 + 1 = 41. A colour
// added to the run has to change it as well. The run stays clear of the special CLR_ values, -5 to
// -1, so both kinds fit one parameter.
#define SYSCLR_CSYSCOLORS 41L

// The RGB value (0x00RRGGBB) of a system colour; -1 for an unknown index.
LONG APIENTRY WinQuerySysColor(HWND hwndDesktop, LONG clr, LONG lReserved);

// Logical colour tables.
#define LCOL_RESET 0x0001L
#define LCOL_REALIZABLE 0x0002L
#define LCOL_PURECOLOR 0x0004L
// These formats are numbers and not flags: LCOLF_RGB (3) is a mode of its own and does not mean
// LCOLF_INDRGB with LCOLF_CONSECRGB.
#define LCOLF_DEFAULT 0L
#define LCOLF_INDRGB 1L
#define LCOLF_CONSECRGB 2L
#define LCOLF_RGB 3L
#define LCOLF_PALETTE 4L

// lCount counts the LONGs in alTable and not the colours. With LCOLF_INDRGB the table holds pairs
// of index and RGB value, so three colours need a count of 6; with LCOLF_CONSECRGB each LONG is
// one colour, numbered upward from lStart.
BOOL GpiCreateLogColorTable(HPS hps, ULONG flOptions, LONG lFormat, LONG lStart, LONG lCount, PLONG alTable);
LONG GpiQueryColorIndex(HPS hps, ULONG flOptions, LONG lRgbColor);
LONG GpiQueryRGBColor(HPS hps, ULONG flOptions, LONG lColorIndex);

// Attributes.
#define FM_ERROR (-1L)
#define FM_DEFAULT 0L
#define FM_OR 1L
#define FM_OVERPAINT 2L
// The numbering skips 3, so the modes cannot index a table without a gap.
#define FM_XOR 4L
#define FM_LEAVEALONE 5L
#define FM_AND 6L
#define FM_SUBTRACT 7L
#define FM_MASKSRCNOT 8L
#define FM_ZERO 9L
#define FM_NOTMERGESRC 10L
#define FM_NOTXORSRC 11L
#define FM_INVERT 12L
#define FM_MERGESRCNOT 13L
#define FM_NOTCOPYSRC 14L
#define FM_MERGENOTSRC 15L
#define FM_NOTMASKSRC 16L
#define FM_ONE 17L
#define BM_ERROR (-1L)
// The background mixes carry the same numbers as the foreground mixes of the same name, but only
// the first few exist here; FM_AND and the later ones have no background twin.
#define BM_DEFAULT 0L
#define BM_OR 1L
#define BM_OVERPAINT 2L
#define BM_XOR 4L
#define BM_LEAVEALONE 5L

BOOL GpiSetColor(HPS hps, LONG lColor);
LONG GpiQueryColor(HPS hps);
BOOL GpiSetBackColor(HPS hps, LONG lColor);
LONG GpiQueryBackColor(HPS hps);
BOOL GpiSetMix(HPS hps, LONG lMixMode);
LONG GpiQueryMix(HPS hps);
BOOL GpiSetBackMix(HPS hps, LONG lMixMode);
LONG GpiQueryBackMix(HPS hps);

// Lines and areas (PM coordinates, lower-left origin; end points and box
// corners are included).
#define DRO_FILL 1L
#define DRO_OUTLINE 2L
// The value is DRO_FILL and DRO_OUTLINE combined (1 + 2 = 3), so each part can be tested as a bit.
#define DRO_OUTLINEFILL 3L

BOOL GpiMove(HPS hps, PPOINTL pptlPoint);
BOOL GpiSetCurrentPosition(HPS hps, PPOINTL pptlPoint);
BOOL GpiQueryCurrentPosition(HPS hps, PPOINTL pptlPoint);
// The line runs from the current position to the end point, which then becomes the current
// position; successive calls therefore draw a connected path after a single GpiMove.
LONG GpiLine(HPS hps, PPOINTL pptlEndPoint);
LONG GpiPolyLine(HPS hps, LONG lCount, PPOINTL aptlPoints);
// The current position is one corner and pptlPoint the opposite one. Since both corners are drawn,
// a box from (0,0) to (9,9) covers 10 by 10 pels, while WinFillRect with the same numbers leaves
// out the right and top edges and fills 9 by 9.
LONG GpiBox(HPS hps, LONG lControl, PPOINTL pptlPoint, LONG lHRound, LONG lVRound);
LONG GpiSetPel(HPS hps, PPOINTL pptlPoint);
LONG GpiQueryPel(HPS hps, PPOINTL pptlPoint);

// Text.
#define TXTBOX_TOPLEFT 0L
#define TXTBOX_BOTTOMLEFT 1L
#define TXTBOX_TOPRIGHT 2L
#define TXTBOX_BOTTOMRIGHT 3L
#define TXTBOX_CONCAT 4L
// This is the number of points to declare for GpiQueryTextBox. The point at TXTBOX_CONCAT, where a
// following string would start, is filled only when the call asks for all five.
#define TXTBOX_COUNT 5L
#define FACESIZE 32

typedef struct _PANOSE {
  BYTE bFamilyType;
  BYTE bSerifStyle;
  BYTE bWeight;
  BYTE bProportion;
  BYTE bContrast;
  BYTE bStrokeVariation;
  BYTE bArmStyle;
  BYTE bLetterform;
  BYTE bMidline;
  BYTE bXHeight;
  BYTE fbPassedISO;
  BYTE fbFailedISO;
} PANOSE;

// The caller passes the size of its buffer to GpiQueryFontMetrics, so the order of the fields is
// part of the interface: a shorter length asks for the leading ones only.
typedef struct _FONTMETRICS {
  CHAR szFamilyname[FACESIZE];
  CHAR szFacename[FACESIZE];
  USHORT idRegistry;
  USHORT usCodePage;
  LONG lEmHeight;
  LONG lXHeight;
  LONG lMaxAscender;
  LONG lMaxDescender;
  LONG lLowerCaseAscent;
  LONG lLowerCaseDescent;
  LONG lInternalLeading;
  LONG lExternalLeading;
  LONG lAveCharWidth;
  LONG lMaxCharInc;
  LONG lEmInc;
  LONG lMaxBaselineExt;
  SHORT sCharSlope;
  SHORT sInlineDir;
  SHORT sCharRot;
  USHORT usWeightClass;
  USHORT usWidthClass;
  SHORT sXDeviceRes;
  SHORT sYDeviceRes;
  SHORT sFirstChar;
  SHORT sLastChar;
  SHORT sDefaultChar;
  SHORT sBreakChar;
  // Point sizes are in tenths of a point, so 120 stands for a 12 point font.
  SHORT sNominalPointSize;
  SHORT sMinimumPointSize;
  SHORT sMaximumPointSize;
  USHORT fsType;
  USHORT fsDefn;
  USHORT fsSelection;
  USHORT fsCapabilities;
  LONG lSubscriptXSize;
  LONG lSubscriptYSize;
  LONG lSubscriptXOffset;
  LONG lSubscriptYOffset;
  LONG lSuperscriptXSize;
  LONG lSuperscriptYSize;
  LONG lSuperscriptXOffset;
  LONG lSuperscriptYOffset;
  LONG lUnderscoreSize;
  LONG lUnderscorePosition;
  LONG lStrikeoutSize;
  LONG lStrikeoutPosition;
  SHORT sKerningPairs;
  SHORT sFamilyClass;
  LONG lMatch;
  LONG FamilyNameAtom;
  LONG FaceNameAtom;
  PANOSE panose;
} FONTMETRICS, *PFONTMETRICS;

LONG GpiCharStringAt(HPS hps, PPOINTL pptlPoint, LONG lCount, PCCH pchString);
// Drawing starts at the current position and leaves it behind the last character, so a string can
// be drawn in pieces. The length comes from lCount and not from a closing zero.
LONG GpiCharString(HPS hps, LONG lCount, PCCH pchString);
BOOL GpiQueryFontMetrics(HPS hps, LONG lMetricsLength, PFONTMETRICS pfmMetrics);
BOOL GpiQueryTextBox(HPS hps, LONG lCount1, PCCH pchString, LONG lCount2, PPOINTL aptlPoints);

// Bitmaps.
#define CBM_INIT 0x0004L
#define BCA_UNCOMP 0L

typedef struct _BITMAPINFOHEADER2 {
  ULONG cbFix;
  ULONG cx;
  ULONG cy;
  USHORT cPlanes;
  USHORT cBitCount;
  ULONG ulCompression;
  ULONG cbImage;
  ULONG cxResolution;
  ULONG cyResolution;
  ULONG cclrUsed;
  ULONG cclrImportant;
  USHORT usUnits;
  USHORT usReserved;
  USHORT usRecording;
  USHORT usRendering;
  ULONG cSize1;
  ULONG cSize2;
  ULONG ulColorEncoding;
  ULONG ulIdentifier;
} BITMAPINFOHEADER2, *PBITMAPINFOHEADER2;

typedef struct _RGB2 {
  BYTE bBlue;
  BYTE bGreen;
  BYTE bRed;
  BYTE fcOptions;
} RGB2, *PRGB2;

// The fields up to ulIdentifier repeat BITMAPINFOHEADER2 in the same order, so code can treat the
// start of one as the other. A change to either structure must be made in both.
typedef struct _BITMAPINFO2 {
  ULONG cbFix;
  ULONG cx;
  ULONG cy;
  USHORT cPlanes;
  USHORT cBitCount;
  ULONG ulCompression;
  ULONG cbImage;
  ULONG cxResolution;
  ULONG cyResolution;
  ULONG cclrUsed;
  ULONG cclrImportant;
  USHORT usUnits;
  USHORT usReserved;
  USHORT usRecording;
  USHORT usRendering;
  ULONG cSize1;
  ULONG cSize2;
  ULONG ulColorEncoding;
  ULONG ulIdentifier;
  // One entry stands for a table of variable length. A 16-colour table needs room for
  // sizeof(BITMAPINFO2) plus 15 more RGB2 entries.
  RGB2 argbColor[1];
} BITMAPINFO2, *PBITMAPINFO2;

HBITMAP GpiCreateBitmap(HPS hps, PBITMAPINFOHEADER2 pbmpNew, ULONG flOptions, PBYTE pbInitData,
                        PBITMAPINFO2 pbmiInfoTable);
// Returns the bitmap that was selected before, which may be null, or HBM_ERROR. Keep that handle
// and select it again before GpiDeleteBitmap, since a bitmap still selected in a space cannot be
// deleted.
HBITMAP GpiSetBitmap(HPS hps, HBITMAP hbm);
BOOL GpiDeleteBitmap(HBITMAP hbm);
BOOL GpiQueryBitmapInfoHeader(HBITMAP hbm, PBITMAPINFOHEADER2 pbmpData);

// Bit-block transfer.
#define ROP_SRCCOPY 0x00CCL
// Each code is the result of its operation on the fixed bytes 0xF0 for the pattern, 0xCC for the
// source and 0xAA for the target. Source or target gives 0xCC | 0xAA = 0xEE, and ROP_SRCINVERT
// gives 0xCC ^ 0xAA = 0x66.
#define ROP_SRCPAINT 0x00EEL
#define ROP_SRCAND 0x0088L
#define ROP_SRCINVERT 0x0066L
#define ROP_SRCERASE 0x0044L
#define ROP_NOTSRCCOPY 0x0033L
#define ROP_NOTSRCERASE 0x0011L
#define ROP_MERGECOPY 0x00C0L
#define ROP_MERGEPAINT 0x00BBL
#define ROP_PATCOPY 0x00F0L
#define ROP_PATPAINT 0x00FBL
#define ROP_PATINVERT 0x005AL
#define ROP_DSTINVERT 0x0055L
#define ROP_ZERO 0x0000L
#define ROP_ONE 0x00FFL
#define BBO_OR 0L
#define BBO_AND 1L
#define BBO_IGNORE 2L
#define BBO_PAL_COLORS 4L
#define BBO_NO_COLOR_INFO 8L

// The points are the target's lower-left and upper-right corners, then the source's lower-left
// and, with a count of 4, its upper-right. Three points copy at the same size; four stretch or
// shrink the source to fit the target.
LONG GpiBitBlt(HPS hpsTarget, HPS hpsSource, LONG lCount, PPOINTL aptlPoints, LONG lRop, ULONG flOptions);

// Window drawing helpers.
#define DT_LEFT 0x00000000L
#define DT_QUERYEXTENT 0x00000002L
#define DT_UNDERSCORE 0x00000010L
#define DT_STRIKEOUT 0x00000020L
#define DT_TEXTATTRS 0x00000040L
#define DT_EXTERNALLEADING 0x00000080L
#define DT_CENTER 0x00000100L
#define DT_RIGHT 0x00000200L
// DT_TOP and DT_LEFT are both zero, so they cannot be tested as bits: they hold when the other
// vertical or horizontal flags are clear.
#define DT_TOP 0x00000000L
#define DT_VCENTER 0x00000400L
#define DT_BOTTOM 0x00000800L
#define DT_HALFTONE 0x00001000L
#define DT_MNEMONIC 0x00002000L
#define DT_WORDBREAK 0x00004000L
#define DT_ERASERECT 0x00008000L

#define DB_PATCOPY 0x0000L
#define DB_PATINVERT 0x0001L
#define DB_DESTINVERT 0x0002L
#define DB_AREAMIXMODE 0x0003L
// This is a mask and not a mode. The operations below it are numbers from 0 to 3, so
// DB_AREAMIXMODE has the bits of DB_PATINVERT and DB_DESTINVERT; mask first and then compare.
#define DB_ROP 0x0007L
#define DB_INTERIOR 0x0008L
#define DB_AREAATTRS 0x0010L
#define DB_STANDARD 0x0100L
#define DB_DLGBORDER 0x0200L

#define DBM_NORMAL 0x0000L
#define DBM_INVERT 0x0001L
#define DBM_HALFTONE 0x0002L
#define DBM_STRETCH 0x0004L
#define DBM_IMAGEATTRS 0x0008L

#define DP_NORMAL 0x0000L
#define DP_HALFTONED 0x0001L
#define DP_INVERTED 0x0002L
#define DP_MINI 0x0004L

// Fills a rectangle (right and top edges excluded) with a colour index,
// system colour, or RGB value in RGB mode.
BOOL WinFillRect(HPS hps, PRECTL prcl, LONG lColor);
// Draws text into a rectangle. Returns the number of characters drawn (with
// DT_QUERYEXTENT: that would be drawn). With DT_WORDBREAK only the words that
// fit on the line count, and the blanks and the line break after the last of
// them are counted too, so the caller can go on from there. A first word too
// long for the line counts as many characters as fit (at least one). Returns
// 0 for an empty text. DT_QUERYEXTENT sets the rectangle to the text's extent
// and draws nothing. Colours CLR_DEFAULT with DT_TEXTATTRS take the space's.
LONG WinDrawText(HPS hps, LONG cchText, PCCH lpchText, PRECTL prcl, LONG clrFore, LONG clrBack,
                 ULONG flCmd);
BOOL WinDrawBorder(HPS hps, PRECTL prclRect, LONG cx, LONG cy, LONG clrFore, LONG clrBack,
                   ULONG flCmd);
// With DBM_STRETCH, pptlDst must point to a whole rectangle, cast to the point type, because the
// target size is read from it. Without the flag a single point is enough.
BOOL WinDrawBitmap(HPS hpsDst, HBITMAP hbm, PRECTL pwrcSrc, PPOINTL pptlDst, LONG clrFore,
                   LONG clrBack, ULONG fl);
BOOL WinDrawPointer(HPS hps, LONG x, LONG y, HPOINTER hptr, ULONG fs);

#ifdef __cplusplus
}
#endif
