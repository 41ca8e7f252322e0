// The gauge control. The picture is composed off screen: white text on black
// in a one-bit bitmap, copied once into the bar (1 pels white, 0 pels blue)
// and once into the rest (1 pels blue, 0 pels white), so the text stays
// readable where the bar's end passes under it. The window itself is only
// touched by the two copies and the frame.
#include "gauge.h"
#include "runstate.h"
#include "../shell/mainwin.h"
#include <stdio.h>
#include <string.h>

// What each gauge shows, so that a report that changes neither the
// percentage nor the bar draws nothing.
struct GAUGEPICTURE {
  HWND Window;
  LONG Percent;
  LONG BarLength;
};
static GAUGEPICTURE Shown[2];

void ResetGauges(void)
{
  memset(Shown, 0, sizeof Shown);
}

static GAUGEPICTURE* ShownOf(HWND hwnd)
{
  return &Shown[hwnd == RunProgress.FileGauge ? 0 : 1];
}

void DrawGaugeFrame(HPS hps, PRECTL rect)
{
  GpiSetColor(hps, CLR_DARKGRAY);
  POINTL p = {rect->xLeft, rect->yBottom};
  GpiMove(hps, &p);
  p.x = rect->xRight;
  GpiLine(hps, &p);
  p.y = rect->yTop;
  GpiLine(hps, &p);
  p.x = rect->xLeft;
  GpiLine(hps, &p);
  p.y = rect->yBottom;
  GpiLine(hps, &p);
}

void PaintGauge(HWND hwnd, HPS hps, long long done, long long total)
{
  RECTL rect;
  WinQueryWindowRect(hwnd, &rect);
  LONG width = rect.xRight, height = rect.yTop;
  rect.xLeft = 1;
  rect.yBottom = 1;
  if (width < 3 || height < 3) return;

  LONG percent, bar;
  GaugeFigures(done, total, width, &percent, &bar);
  GAUGEPICTURE* shown = ShownOf(hwnd);
  shown->Window = hwnd;
  shown->Percent = percent;
  shown->BarLength = bar;
  CHAR text[16];
  snprintf(text, sizeof text, "%d%%", (int)percent);
  POINTL origin = {(width - 1) / 2 - 5, 4};

  PSZ data[4] = {NULL, (PSZ) "DISPLAY", NULL, NULL};
  HDC dc = DevOpenDC(MainAnchor, OD_MEMORY, "*", 4, data, NULLHANDLE);
  if (dc == DEV_ERROR) return;
  SIZEL size = {0, 0};
  HPS memory = GpiCreatePS(MainAnchor, dc, &size, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
  if (!memory) {
    DevCloseDC(dc);
    return;
  }
  BITMAPINFOHEADER2 info;
  memset(&info, 0, sizeof info);
  info.cbFix = sizeof info;
  info.cx = (ULONG)(width - 1);
  info.cy = (ULONG)(height - 1);
  info.cPlanes = 1;
  info.cBitCount = 1;
  HBITMAP bitmap = GpiCreateBitmap(hps, &info, 0, NULL, NULL);
  if (bitmap && bitmap != HBM_ERROR) {
    HBITMAP previous = GpiSetBitmap(memory, bitmap);
    WinFillRect(memory, &rect, CLR_BLACK);
    GpiSetColor(memory, CLR_WHITE);
    GpiSetBackColor(memory, CLR_BLACK);
    GpiCharStringAt(memory, &origin, (LONG)strlen(text), text);

    GpiSetColor(hps, CLR_WHITE);
    GpiSetBackColor(hps, CLR_BLUE);
    POINTL left[3] = {{1, 1}, {1 + bar, height}, {1, 1}};
    GpiBitBlt(hps, memory, 3, left, ROP_SRCCOPY, BBO_IGNORE);
    GpiSetColor(hps, CLR_BLUE);
    GpiSetBackColor(hps, CLR_WHITE);
    POINTL right[3] = {{1 + bar, 1}, {width, height}, {bar + 1, 1}};
    GpiBitBlt(hps, memory, 3, right, ROP_SRCCOPY, BBO_IGNORE);

    GpiSetBitmap(memory, previous);
    GpiDeleteBitmap(bitmap);
  }
  GpiAssociate(memory, NULLHANDLE);
  GpiDestroyPS(memory);
  DevCloseDC(dc);
}

void UpdateGauge(HWND hwnd, long long done, long long total)
{
  RECTL rect;
  WinQueryWindowRect(hwnd, &rect);
  LONG percent, bar;
  GaugeFigures(done, total, rect.xRight, &percent, &bar);
  GAUGEPICTURE* shown = ShownOf(hwnd);
  if (shown->Window == hwnd && shown->Percent == percent && shown->BarLength == bar) return;
  HPS hps = WinGetPS(hwnd);
  if (!hps) return;
  PaintGauge(hwnd, hps, done, total);
  WinReleasePS(hps);
}

MRESULT EXPENTRY GaugeWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  switch (msg) {
  case WM_PAINT: {
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, NULL);
    RECTL rect;
    WinQueryWindowRect(hwnd, &rect);
    rect.xRight--;
    rect.yTop--;
    DrawGaugeFrame(hps, &rect);
    if (hwnd == RunProgress.FileGauge) PaintGauge(hwnd, hps, RunProgress.FileDone, RunProgress.FileTotal);
    else PaintGauge(hwnd, hps, RunProgress.OverallDone, RunProgress.OverallTotal);
    WinEndPaint(hps);
    return 0;
  }
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}
