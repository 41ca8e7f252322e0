// Linear probing in a power-of-two index at most half full; names are
// never taken out one by one (a directory that changed is scanned anew), so
// the arena only grows and a free slot ends every probe.
#include "host/name_table.h"

#include <cstring>

namespace os2 {
namespace {

unsigned char upper(unsigned char c) { return c >= 'a' && c <= 'z' ? (unsigned char)(c - 32) : c; }

// FNV-1a of the upper-cased bytes.
uint32_t hash_nocase(const char* s, size_t len) {
  uint32_t h = 2166136261u;
  for (size_t i = 0; i < len; ++i) h = (h ^ upper((unsigned char)s[i])) * 16777619u;
  return h;
}

// stored is zero-terminated; name has len bytes.
bool equal_nocase(const char* stored, const char* name, size_t len) {
  for (size_t i = 0; i < len; ++i)
    if (!stored[i] || upper((unsigned char)stored[i]) != upper((unsigned char)name[i])) return false;
  return stored[len] == 0;
}

}  // namespace

// The upper bits of a multiplicative mix pick the first slot, so names
// that differ only in their last character spread over the whole index.
uint32_t NameTable::first_slot(uint32_t hash) const { return (uint32_t)((hash * 2654435769u) >> m_shift); }

// The slot that holds the name, or the free slot that ends its probe.
uint32_t NameTable::slot_of(const char* name, size_t len, uint32_t hash) const {
  const uint32_t mask = (uint32_t)m_index.size() - 1;
  uint32_t at = first_slot(hash);
  while (m_index[at] != 0 && !equal_nocase(&m_names[m_index[at] - 1], name, len)) at = (at + 1) & mask;
  return at;
}

void NameTable::grow() {
  std::vector<uint32_t> index(m_index.empty() ? 64 : m_index.size() * 2, 0);
  m_index.swap(index);
  m_shift = 32 - __builtin_ctz((unsigned)m_index.size());
  const uint32_t mask = (uint32_t)m_index.size() - 1;
  for (size_t off = 0; off < m_names.size();) {
    const char* name = &m_names[off];
    size_t len = strlen(name);
    uint32_t at = first_slot(hash_nocase(name, len));
    while (m_index[at] != 0) at = (at + 1) & mask;
    m_index[at] = (uint32_t)off + 1;
    off += len + 1;
  }
}

bool NameTable::add(const std::string& name) {
  if (m_names.size() + name.size() + 1 >= UINT32_MAX) return false;
  if ((m_count + 1) * 2 > m_index.size()) grow();
  uint32_t hash = hash_nocase(name.data(), name.size());
  uint32_t at = slot_of(name.data(), name.size(), hash);
  if (m_index[at] != 0) return true;
  m_index[at] = (uint32_t)m_names.size() + 1;
  m_names.insert(m_names.end(), name.begin(), name.end());
  m_names.push_back(0);
  ++m_count;
  return true;
}

const char* NameTable::find(const std::string& name) const {
  if (m_index.empty()) return nullptr;
  uint32_t at = slot_of(name.data(), name.size(), hash_nocase(name.data(), name.size()));
  return m_index[at] ? &m_names[m_index[at] - 1] : nullptr;
}

void NameTable::clear() {
  m_names.clear();
  m_index.clear();
  m_count = 0;
  m_shift = 32;
}

}  // namespace os2
