// The table of compiled-in resources. Registration happens from static
// initialisers, so the table is built on first use and never freed.
#include "resource/registry.h"

#include <cstdio>
#include <map>
#include <mutex>

#include <os2.h>

namespace os2 {
namespace {

// Maps a resource's type and id to bytes that stay where the registering code has them; the table
// stores only address and size, so the data must outlive it. os2_resource_register fills the
// table, resource_find looks up by type and id, and resource_known looks up by address, all under
// one lock.
struct Entry {
  const unsigned char* m_bytes;
  ULONG m_size;
};

struct Registry {
  std::mutex m_lock;
  std::map<std::pair<ULONG, ULONG>, Entry> m_entries;
};

Registry& registry() {
  static Registry* r = new Registry;
  return *r;
}

}  // namespace

// Either output may be null when the caller does not need it; on an error both are left as they
// were.
ULONG resource_find(HMODULE hmod, ULONG type, ULONG id, const unsigned char** bytes, ULONG* size) {
  if (hmod != NULLHANDLE) return ERROR_INVALID_HANDLE;
  Registry& r = registry();
  std::lock_guard<std::mutex> hold(r.m_lock);
  auto it = r.m_entries.find({type, id});
  if (it == r.m_entries.end()) return ERROR_INVALID_PARAMETER;
  if (bytes) *bytes = it->second.m_bytes;
  if (size) *size = it->second.m_size;
  return NO_ERROR;
}

// Matches only the start address of a resource, not one inside it, and walks the whole table since
// that is keyed by type and id.
bool resource_known(const void* bytes) {
  Registry& r = registry();
  std::lock_guard<std::mutex> hold(r.m_lock);
  for (const auto& e : r.m_entries)
    if (e.second.m_bytes == bytes) return true;
  return false;
}

}  // namespace os2

extern "C" void os2_resource_register(unsigned version, unsigned count, const unsigned* keys,
                                      const unsigned char* const* data) {
  using namespace os2;
  // Checked before keys and data are read, as their layout depends on the version.
  if (version != k_resource_abi_version) {
    std::fprintf(stderr, "os2: resources of version %u cannot be read (expected %u); ignored\n",
                 version, k_resource_abi_version);
    return;
  }
  Registry& r = registry();
  std::lock_guard<std::mutex> hold(r.m_lock);
  for (unsigned i = 0; i < count; ++i) {
    // keys holds three numbers per resource: the second one has its type, id and size at 3, 4 and
    // 5.
    ULONG type = keys[3 * i], id = keys[3 * i + 1], size = keys[3 * i + 2];
    if (!r.m_entries.emplace(std::make_pair(type, id), Entry{data[i], size}).second)
      std::fprintf(stderr, "os2: resource type %lu id %lu is defined twice; the first one stays\n",
                   static_cast<unsigned long>(type), static_cast<unsigned long>(id));
  }
}
