// Group code tables for installation diskettes. A description file lists the
// title, the groups (code, next-group code, target directory) and each
// group's files (diskette number, name, the host file that supplies it, and
// whether its image is packed or a plain copy):
//
//   title Sample Product 1.0
//   group 1 2 \SAMPLE
//   file 0 INSTALL.EXE bin/install.exe plain
//   file 1 README.TXT
//   group 2 0 \SAMPLE\DLL
//
// The table is the title field (144 bytes), one 77-byte entry per group in
// the order given, then the 14-byte file records of every group in turn. The
// images go to IMAGES/DISK_<n>/NAME, or with --flat to IMAGES/NAME.
#include "grouptable.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pack_layout.h"

namespace {

// Turns a text description into a binary table and, when an image directory is given, the image
// files. GroupTableCommand reads the whole description into memory, lays the table out from it and
// writes it, and only then makes the images, so a failing image leaves the finished table behind.
// BuildTable copies titles, directories, names and counts without checking their lengths; it
// relies on the limits ReadDescription has enforced, so a field size and its check must change
// together.
enum { TITLE_FIELD = 144, ENTRY_SIZE = 77, RECORD_SIZE = 14, DIR_FIELD = 64, NAME_FIELD = 13 };

struct GroupFile {
  int diskette;
  std::string name;
  std::string host;  // the file that supplies the image
  bool packed;
};

struct Group {
  int code;
  int next;
  std::string dir;
  std::vector<GroupFile> files;
};

struct Description {
  std::string title;
  std::vector<Group> groups;
};

bool Fail(const std::string& where, const std::string& what) {
  fprintf(stderr, "pack: %s: %s\n", where.c_str(), what.c_str());
  return false;
}

// Accepts one to three digits and a value up to 255: "001" gives 1, while "256", "-1" and "12a"
// fail. A word missing from the line arrives here as an empty string and fails too. The length
// limit keeps atoi from overflowing.
bool Byte(const std::string& text, int* out) {
  if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  *out = atoi(text.c_str());
  return *out <= 255;
}

std::string DirOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

bool ReadDescription(const std::string& path, Description* d) {
  std::ifstream in(path);
  if (!in) return Fail(path, "cannot be read");
  std::string base = DirOf(path);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    number++;
    std::string where = path + ":" + std::to_string(number);
    // Matters for the title, which is cut from the raw line and would keep the carriage return;
    // the word reader skips it as white space.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line);
    std::string key;
    if (!(words >> key) || key[0] == '#') continue;
    if (key == "title") {
      // The title is the rest of the line, not a word, so blanks inside it survive. A later title
      // line replaces an earlier one.
      size_t at = line.find("title") + 5;
      while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) at++;
      d->title = line.substr(at);
      if (d->title.size() > 63) return Fail(where, "the title holds more than 63 characters");
    } else if (key == "group") {
      std::string code, next, dir, extra;
      words >> code >> next >> dir >> extra;
      Group g;
      if (!Byte(code, &g.code) || !Byte(next, &g.next)) return Fail(where, "group CODE NEXT [DIRECTORY]: codes are 0 to 255");
      if (!extra.empty()) return Fail(where, "a directory holds no blanks");
      // One byte of the field stays free for the closing zero. The directory itself may be left
      // out and is then empty.
      if (dir.size() > DIR_FIELD - 1) return Fail(where, "the directory holds more than 63 characters");
      g.dir = dir;
      d->groups.push_back(g);
    } else if (key == "file") {
      std::string disk, name, host, kind, extra;
      words >> disk >> name >> host >> kind >> extra;
      if (d->groups.empty()) return Fail(where, "a file before the first group");
      GroupFile f;
      if (!Byte(disk, &f.diskette)) return Fail(where, "file DISKETTE NAME [HOST] [plain|packed]: diskette 0 to 255");
      if (name.empty() || name.size() > NAME_FIELD - 1) return Fail(where, "a file name of 1 to 12 characters");
      if (name.find_first_of("/\\:") != std::string::npos) return Fail(where, "a file name holds no path");
      // With the host left out, the kind lands in its place and is moved over. A host file really
      // called plain must therefore be written with a path, such as ./plain.
      if (host == "plain" || host == "packed") {
        kind = host;
        host.clear();
      }
      if (!extra.empty() || (!kind.empty() && kind != "plain" && kind != "packed")) return Fail(where, "unknown words after the file");
      if (host.empty()) host = name;
      f.name = name;
      f.host = host[0] == '/' ? host : base + "/" + host;
      f.packed = kind != "plain";
      // The table holds the count in one byte. The test comes before the push, so file 255 is
      // taken and file 256 refused.
      if (d->groups.back().files.size() == 255) return Fail(where, "a group holds at most 255 files");
      d->groups.back().files.push_back(f);
    } else {
      return Fail(where, "unknown line \"" + key + "\"");
    }
  }
  if (d->groups.empty()) return Fail(path, "no group");
  return true;
}

bool BuildTable(const Description& d, std::vector<BYTE>* table) {
  size_t records = TITLE_FIELD + d.groups.size() * ENTRY_SIZE;
  size_t total = records;
  for (const Group& g : d.groups) total += g.files.size() * RECORD_SIZE;
  // A group's record offset is stored in two bytes, so the table may not outgrow them.
  if (total > 65535) return Fail("table", "more than 65,535 bytes");
  // The zero fill also closes the strings copied below and sets entry bytes 5 to 12, which are not
  // written again.
  table->assign(total, 0);
  memcpy(table->data(), d.title.data(), d.title.size());
  // Runs on through all groups. With two groups the records start at 144 + 2 * 77 = 298, stored
  // low byte first as 2A 01; if the first group has two files, the second group's offset is 298 +
  // 28 = 326.
  size_t at = records;
  for (size_t i = 0; i < d.groups.size(); i++) {
    const Group& g = d.groups[i];
    BYTE* e = table->data() + TITLE_FIELD + i * ENTRY_SIZE;
    e[0] = (BYTE)g.code;
    e[1] = (BYTE)g.next;
    e[2] = (BYTE)(at & 0xFF);
    e[3] = (BYTE)(at >> 8);
    e[4] = (BYTE)g.files.size();
    memcpy(e + 13, g.dir.data(), g.dir.size());
    for (const GroupFile& f : g.files) {
      BYTE* r = table->data() + at;
      r[0] = (BYTE)f.diskette;
      memcpy(r + 1, f.name.data(), f.name.size());
      at += RECORD_SIZE;
    }
  }
  return true;
}

bool WriteFile(const std::string& path, const std::vector<BYTE>& bytes) {
  FILE* out = fopen(path.c_str(), "wb");
  // The close is checked as well, because buffered bytes may fail to reach the disk only then.
  if (out == NULL || fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() || fclose(out) != 0) {
    return Fail(path, "cannot be written");
  }
  return true;
}

bool MakeDir(const std::string& path) {
  // Files of one diskette share a directory, so finding it already there is normal.
  if (mkdir(path.c_str(), 0755) == 0 || errno == EEXIST) return true;
  return Fail(path, strerror(errno));
}

bool WriteImage(const GroupFile& f, const std::string& dir) {
  std::vector<BYTE> bytes;
  if (f.packed) {
    static LzwEncoder encoder;
    // The encoder is static and shared by all packed images, so it is set up anew before each.
    LzwEncoderInit(&encoder);
    PackImage img;
    img.encoder = &encoder;
    PackOptions opt;
    PackInput input;
    input.path = f.host;
    input.stored_name = f.name;
    std::vector<PackInput> in = {input};
    if (!OpenImage(&img, dir + "/" + f.name)) return false;
    return FinishImage(&img, PackVersion20(&img, in, opt));
  } else {
    std::ifstream src(f.host, std::ios::binary);
    if (!src) return Fail(f.host, "cannot be read");
    bytes.assign(std::istreambuf_iterator<char>(src), std::istreambuf_iterator<char>());
  }
  return WriteFile(dir + "/" + f.name, bytes);
}

}  // namespace

int GroupTableCommand(int argc, char** argv) {
  std::vector<std::string> args;
  bool flat = false;
  for (int i = 1; i < argc; i++) {
    if (strcmp(argv[i], "--flat") == 0) {
      flat = true;
    } else {
      args.push_back(argv[i]);
    }
  }
  if (args.size() < 2 || args.size() > 3) {
    fprintf(stderr, "usage: pack --group-table DESCRIPTION TABLE [IMAGES] [--flat]\n");
    return 2;
  }
  Description d;
  std::vector<BYTE> table;
  if (!ReadDescription(args[0], &d) || !BuildTable(d, &table) || !WriteFile(args[1], table)) return 1;
  if (args.size() == 3) {
    if (!MakeDir(args[2])) return 1;
    for (const Group& g : d.groups) {
      for (const GroupFile& f : g.files) {
        std::string dir = args[2];
        // With --flat the diskette number drops out of the path, so files of the same name on
        // different diskettes would go to one image path.
        if (!flat) {
          dir += "/DISK_" + std::to_string(f.diskette);
          if (!MakeDir(dir)) return 1;
        }
        if (!WriteImage(f, dir)) return 1;
      }
    }
  }
  return 0;
}
