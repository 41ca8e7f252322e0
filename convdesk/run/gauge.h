// The gauge control of the progress dialog: window class "UserClass".
#pragma once
#include <os2.h>

MRESULT EXPENTRY GaugeWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
