// Shared helpers of the controls.
#include "pm/controls/common.h"

#include <cctype>
#include <cstring>

#include "gpi/ps_internal.h"
#include "pm/core/wm.h"

namespace os2::ctl {

// Supplies the steps that the control procedures share when they deal with owners, text, fonts and
// edges. text_params only decodes the two text messages and hands a new text back, so a control
// with its own copy can store it itself; window_text_params wraps it for a text held in the window
// record. window_font and use_window_font read the same presentation parameter, so measuring and
// drawing follow the same font. Nothing is remembered between calls.
MRESULT notify(HWND hwnd, USHORT code, MPARAM mp2) {
  HWND owner = WinQueryWindow(hwnd, QW_OWNER);
  if (!owner) return 0;
  USHORT id = WinQueryWindowUShort(hwnd, QWS_ID);
  return WinSendMsg(owner, WM_CONTROL, MPFROM2SHORT(id, code), mp2);
}

bool text_params(HWND hwnd, ULONG msg, MPARAM mp1, const std::string& text, MRESULT* result,
                 std::string* new_text, bool* set) {
  (void)hwnd;
  *set = false;
  PWNDPARAMS wp = static_cast<PWNDPARAMS>(PVOIDFROMMP(mp1));
  if (msg == WM_QUERYWINDOWPARAMS) {
    if (!wp) {
      *result = 0;
      return true;
    }
    if (wp->fsStatus & WPM_TEXT) {
      ULONG n = wp->cchText;
      if (n > text.size()) n = static_cast<ULONG>(text.size());
      if (wp->pszText && wp->cchText) {
        // One byte is kept for the terminator: with the text "Hello" and cchText 4, n drops from 4
        // to 3, and the caller gets "Hel" and a cchText of 3.
        if (n >= wp->cchText) n = wp->cchText - 1;
        std::memcpy(wp->pszText, text.data(), n);
        wp->pszText[n] = '\0';
      }
      wp->cchText = n;
    } else if (wp->fsStatus & WPM_CCHTEXT) {
      wp->cchText = static_cast<ULONG>(text.size());
    }
    if (wp->fsStatus & WPM_CBCTLDATA) wp->cbCtlData = 0;
    if (wp->fsStatus & WPM_CBPRESPARAMS) wp->cbPresParams = 0;
    *result = MRFROMLONG(TRUE);
    return true;
  }
  if (msg == WM_SETWINDOWPARAMS) {
    if (wp && (wp->fsStatus & WPM_TEXT)) {
      new_text->assign(wp->pszText ? wp->pszText : "",
                       wp->pszText ? std::strlen(wp->pszText) : 0);
      // cchText caps the string, so a caller has to set it along with pszText; 0 stores an empty
      // text.
      if (wp->pszText && wp->cchText < new_text->size()) new_text->resize(wp->cchText);
      *set = true;
    }
    *result = MRFROMLONG(TRUE);
    return true;
  }
  return false;
}

MRESULT window_text_params(HWND hwnd, ULONG msg, MPARAM mp1) {
  MRESULT result = 0;
  std::string new_text;
  bool set = false;
  text_params(hwnd, msg, mp1, wm::text(hwnd), &result, &new_text, &set);
  if (set) {
    wm::set_text(hwnd, new_text);
    WinInvalidateRect(hwnd, nullptr, FALSE);
  }
  return result;
}

Font* window_font(HWND hwnd) {
  char name[64] = {};
  ULONG n = WinQueryPresParam(hwnd, PP_FONTNAMESIZE, 0, nullptr, sizeof name - 1, name, 0);
  if (n) {
    // The query is offered 63 of the 64 bytes, which leaves room for this terminator even when the
    // name fills them.
    name[n < sizeof name ? n : sizeof name - 1] = '\0';
    if (Font* f = font_from_name_size(name)) return f;
  }
  return font_system();
}

void use_window_font(HWND hwnd, HPS hps) {
  char name[64] = {};
  ULONG n = WinQueryPresParam(hwnd, PP_FONTNAMESIZE, 0, nullptr, sizeof name - 1, name, 0);
  if (n) {
    name[n < sizeof name ? n : sizeof name - 1] = '\0';
    if (ps_set_font(hps, name)) return;
  }
  ps_set_font(hps, nullptr);
}

LONG line_height(HWND hwnd) {
  TextMetrics m;
  font_metrics(window_font(hwnd), &m);
  return m.m_height;
}

LONG text_width(HWND hwnd, const char* text, LONG len) {
  return font_text_width(window_font(hwnd), text, len);
}

void draw_line(HPS hps, LONG x1, LONG y1, LONG x2, LONG y2, LONG color) {
  GpiSetColor(hps, color);
  POINTL a{x1, y1}, b{x2, y2};
  GpiMove(hps, &a);
  GpiLine(hps, &b);
}

void draw_outline(HPS hps, const RECTL& r, LONG color) {
  // The right and top edges of a RECTL are exclusive, hence the - 1: 0,0,10,5 is outlined from
  // (0,0) to (9,4).
  LONG l = r.xLeft, b = r.yBottom, rt = r.xRight - 1, t = r.yTop - 1;
  draw_line(hps, l, b, rt, b, color);
  draw_line(hps, rt, b, rt, t, color);
  draw_line(hps, rt, t, l, t, color);
  draw_line(hps, l, t, l, b, color);
}

void draw_bevel(HPS hps, const RECTL& r, bool raised, int width) {
  LONG light = raised ? SYSCLR_BUTTONLIGHT : SYSCLR_BUTTONDARK;
  LONG dark = raised ? SYSCLR_BUTTONDARK : SYSCLR_BUTTONLIGHT;
  // Each pass draws a ring one pel further in; swapping the two colours is all that makes the edge
  // sunken.
  for (int i = 0; i < width; ++i) {
    LONG l = r.xLeft + i, b = r.yBottom + i, rt = r.xRight - 1 - i, t = r.yTop - 1 - i;
    draw_line(hps, l, b, l, t, light);
    draw_line(hps, l, t, rt, t, light);
    draw_line(hps, rt, t, rt, b, dark);
    draw_line(hps, rt, b, l, b, dark);
  }
}

char mnemonic_of(const char* text) {
  if (!text) return 0;
  for (const char* p = text; *p; ++p) {
    if (*p != '~') continue;
    if (p[1] == '~') {
      // Together with the loop's own step this passes both tildes, so "A~~B~c" gives 'C' and not
      // 'B'.
      ++p;
      continue;
    }
    // toupper is undefined for negative values, so characters above 0x7F go through unsigned char
    // first.
    if (p[1]) return static_cast<char>(std::toupper(static_cast<unsigned char>(p[1])));
  }
  return 0;
}

std::string strip_mnemonic(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '~') {
      // The pair yields one tilde and is skipped whole; a single one, even at the end, just
      // vanishes: "~Cut ~~ x~" becomes "Cut ~ x".
      if (i + 1 < text.size() && text[i + 1] == '~') out.push_back('~'), ++i;
      continue;
    }
    out.push_back(text[i]);
  }
  return out;
}

bool enabled(HWND hwnd) {
  // A disabled parent leaves the child's own flag alone, so the whole parent chain is asked.
  for (HWND w = hwnd; w && w != HWND_DESKTOP; w = WinQueryWindow(w, QW_PARENT))
    if (!WinIsWindowEnabled(w)) return false;
  return true;
}

}  // namespace os2::ctl
