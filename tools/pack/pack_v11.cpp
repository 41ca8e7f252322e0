// Version 1.1/1.2: a 23-byte header with an 8.3 name, one data stream.
#include <string.h>

#include "pack_layout.h"

bool PackVersion11(PackImage* img, const PackInput& in, const PackOptions& opt) {
  if (in.stored_name.size() > 12) {
    fprintf(stderr, "pack: %s: a 1.1 name holds at most 12 characters\n", in.stored_name.c_str());
    return false;
  }
  PackSource src;
  if (!ReadInput(in, false, &src)) return false;
  PutWord(img, 0x96A5);
  PutWord(img, opt.ver11);
  PutWord(img, src.date);
  PutWord(img, src.time);
  PutWord(img, src.attribute);
  // At most twelve characters leave one zero byte to end the name. Five words and these 13 bytes
  // make 23, so the stream's padding is counted from offset 23.
  BYTE name[13] = {0};
  memcpy(name, in.stored_name.data(), in.stored_name.size());
  PutBytes(img, name, sizeof name);
  return AppendFileStream(img, src, ImageSize(img), opt);
}
