// The names of one directory, found without regard to ASCII case. The names
// lie back to back in one arena, each ended by a zero byte, and an index of
// open addressing holds their offsets: about the name's own length and a
// few bytes a name, so a directory of a hundred thousand files costs about
// 2 MiB, not a record and a string of its own for each name.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace os2 {

class NameTable {
 public:
  // Adds name unless a name equal to it without regard to ASCII case is
  // there already: the first spelling stays. False when the table cannot
  // hold it (an arena past 4 GiB); the table is unchanged then.
  bool add(const std::string& name);
  // The stored spelling of the name equal to name without regard to ASCII
  // case, or nullptr. Valid until the next add or clear.
  const char* find(const std::string& name) const;
  void clear();
  size_t size() const { return m_count; }

 private:
  uint32_t first_slot(uint32_t hash) const;
  uint32_t slot_of(const char* name, size_t len, uint32_t hash) const;
  void grow();

  std::vector<char> m_names;
  std::vector<uint32_t> m_index;  // offset of a name + 1; 0 for a free slot
  size_t m_count = 0;
  int m_shift = 32;  // 32 less the index's size in bits
};

}  // namespace os2
