// One input file of the packer as the packed entry needs it: contents,
// last-write date and time, attribute word and extended attributes, read
// from the host file the way the platform keeps them (attributes in the
// xattr user.DOSATTRIB, EA NAME as user.NAME, EA flags in user.DOSEAFLAGS).
#pragma once
#include <os2/types.h>

#include <string>
#include <vector>

struct PackEa {
  BYTE flags;
  std::string name;
  std::string value;
};

struct PackSource {
  std::string path;         // host path
  std::string stored_name;  // name in the packed file (backslashes)
  unsigned long long size = 0;  // of the contents, when the metadata was read
  USHORT date = 0;
  USHORT time = 0;
  USHORT attribute = 0;
  std::vector<PackEa> eas;
};

// Reads path's metadata; false with the reason in why (the path first, no
// newline) when it cannot be read. The contents stay in the file.
bool ReadPackSource(const std::string& path, bool with_eas, PackSource* out, std::string* why);

// The EAs as the list a packed file carries: a 32-bit total length, then per
// EA its flags, name length, 16-bit value length, name, NUL and value.
std::vector<BYTE> BuildFeaList(const std::vector<PackEa>& eas);
