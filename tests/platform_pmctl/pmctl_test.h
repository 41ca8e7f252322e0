// Helpers of the frame, dialog and control tests: a watchdog so that a
// deadlock fails, the thread's queue, a pump with a timeout, and dialog
// templates built in memory in the resource compiler's form.
#pragma once
#include <gtest/gtest.h>
#include <os2.h>

#include "pm_testing.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "pm/resource/templates.h"
#include "pm/robot/robot.h"

namespace pmctl {

using pmtesting::PmThread;
using pmtesting::Watchdog;
using pmtesting::pump_until;

// Dispatches what is queued until every queue is idle.
inline void settle(HAB hab) {
  QMSG q;
  for (int round = 0; round < 3; ++round) {
    while (WinPeekMsg(hab, &q, 0, 0, 0, PM_REMOVE)) WinDispatchMsg(hab, &q);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  while (WinPeekMsg(hab, &q, 0, 0, 0, PM_REMOVE)) WinDispatchMsg(hab, &q);
}

// Robot input from the test's own thread: the events reach this thread's
// queue only when it pumps, so inject, then settle.
inline void press(HAB hab, const char* key) {
  os2::robot::press(key);
  settle(hab);
}
inline void type(HAB hab, const char* text) {
  os2::robot::type_text(text);
  settle(hab);
}
inline void click(HAB hab, HWND hwnd) {
  os2::robot::click(hwnd);
  settle(hab);
}

// A dialog template in the compiled form, built item by item.
class Template {
 public:
  Template(const char* title, ULONG style, ULONG fcf, LONG x, LONG y, LONG cx, LONG cy) {
    add_record(1, nullptr, title, 1, style, x, y, cx, cy, os2::kNoParent, fcf);
  }
  // wc: the low word of a WC_* atom; class_name for a registered class.
  Template& item(ULONG wc, const char* text, ULONG id, ULONG style, LONG x, LONG y, LONG cx, LONG cy,
                 ULONG parent = 0, const char* class_name = nullptr) {
    add_record(class_name ? 0 : wc, class_name, text, id, style, x, y, cx, cy, parent, 0);
    return *this;
  }
  Template& focus(ULONG index) {
    m_focus = index;
    return *this;
  }
  PDLGTEMPLATE build() {
    uint32_t header_size = sizeof(os2::DialogHeader);
    uint32_t items_size = static_cast<uint32_t>(m_records.size() * sizeof(os2::DialogItemRecord));
    uint32_t pool_at = header_size + items_size;
    std::vector<unsigned char> bytes(pool_at);
    os2::DialogHeader h{os2::kDialogMagic, 0, 850, static_cast<uint32_t>(m_records.size()),
                        header_size, m_focus};
    for (size_t i = 0; i < m_records.size(); ++i) {
      os2::DialogItemRecord r = m_records[i];
      r.m_text_offset = static_cast<uint32_t>(bytes.size());
      bytes.insert(bytes.end(), m_texts[i].begin(), m_texts[i].end());
      bytes.push_back(0);
      if (!m_classes[i].empty()) {
        r.m_class_offset = static_cast<uint32_t>(bytes.size());
        bytes.insert(bytes.end(), m_classes[i].begin(), m_classes[i].end());
        bytes.push_back(0);
      }
      std::memcpy(&bytes[header_size + i * sizeof r], &r, sizeof r);
    }
    while (bytes.size() % 4) bytes.push_back(0);
    h.m_total_size = static_cast<uint32_t>(bytes.size());
    std::memcpy(bytes.data(), &h, sizeof h);
    m_storage.assign((bytes.size() + 3) / 4, 0);
    std::memcpy(m_storage.data(), bytes.data(), bytes.size());
    return reinterpret_cast<PDLGTEMPLATE>(m_storage.data());
  }

 private:
  void add_record(ULONG wc, const char* class_name, const char* text, ULONG id, ULONG style, LONG x,
                  LONG y, LONG cx, LONG cy, ULONG parent, ULONG fcf) {
    os2::DialogItemRecord r{};
    r.m_class_wc = wc;
    r.m_class_offset = os2::kNoOffset;
    r.m_id = id;
    r.m_style = style;
    r.m_x = x, r.m_y = y, r.m_cx = cx, r.m_cy = cy;
    r.m_parent = parent;
    r.m_frame_flags = fcf;
    r.m_presparams_offset = os2::kNoOffset;
    r.m_ctldata_offset = os2::kNoOffset;
    m_records.push_back(r);
    m_texts.push_back(text ? text : "");
    m_classes.push_back(class_name ? class_name : "");
  }
  std::vector<os2::DialogItemRecord> m_records;
  std::vector<std::string> m_texts, m_classes;
  uint32_t m_focus = os2::kNoParent;
  std::vector<uint32_t> m_storage;
};

constexpr ULONG kFrame = 1, kCombo = 2, kButton = 3, kMenu = 4, kStatic = 5, kEntry = 6,
                kList = 7, kScroll = 8, kTitle = 9;

}  // namespace pmctl
