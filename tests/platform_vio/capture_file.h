// Reading the capture file of the character screen in tests.
#pragma once
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct CaptureFile {
  std::vector<std::string> text;   // 25 rows, UTF-8
  std::vector<std::string> attrs;  // 25 rows of 160 hex digits
  std::string cursor;
  std::string beeps;
  bool ok = false;

  // The attribute of a cell, or -1 when the file is not complete.
  int attr(int row, int col) const {
    if (!ok) return -1;
    return std::stoi(attrs[row].substr(col * 2, 2), nullptr, 16);
  }
};

inline CaptureFile read_capture(const std::string& path) {
  CaptureFile c;
  std::ifstream in(path);
  std::string line;
  std::vector<std::string> lines;
  while (std::getline(in, line)) lines.push_back(line);
  if (lines.size() != 52) return c;
  c.text.assign(lines.begin(), lines.begin() + 25);
  c.attrs.assign(lines.begin() + 25, lines.begin() + 50);
  c.cursor = lines[50];
  c.beeps = lines[51];
  for (const auto& a : c.attrs) {
    if (a.size() != 160) return c;
  }
  c.ok = true;
  return c;
}
