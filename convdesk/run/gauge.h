// The gauge control of the progress dialog: window class "UserClass", a bar
// with the percentage done, for the current file (FileGauge) or the whole
// run (TotalGauge) of RunProgress.
#pragma once
#include <os2.h>

MRESULT EXPENTRY GaugeWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Draws the bar and the percentage for done of total into hps, a space of
// the gauge window: the picture is composed in a one-bit memory bitmap and
// copied twice with exchanged image colours.
void PaintGauge(HWND hwnd, HPS hps, long long done, long long total);

// The dark grey frame along the rectangle's edges (right and top included).
void DrawGaugeFrame(HPS hps, PRECTL rect);

// Paints the gauge at once (not by invalidation) with done of total, unless
// it already shows exactly that picture.
void UpdateGauge(HWND hwnd, long long done, long long total);

// Forgets what the gauges show (a new progress dialog).
void ResetGauges(void);
