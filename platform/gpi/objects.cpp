// Handle tables of the graphics objects.
#include "gpi/objects.h"

#include <algorithm>

#include "gpi/pels.h"

namespace os2 {
namespace {

// Objects live in one map per kind, owned by unique_ptr, and callers know them by ULONG handles
// that add_to builds and find_in checks. The three kinds draw their numbers from one shared
// counter. Lookups, additions and removals take no lock themselves, so callers hold gpi_lock from
// before the lookup until they are done with the returned pointer. Bitmap surfaces take a separate
// path through a small free list with its own mutex.
constexpr ULONG k_kind_ps = 0x51000000;
constexpr ULONG k_kind_dc = 0x52000000;
constexpr ULONG k_kind_bitmap = 0x53000000;
constexpr ULONG k_kind_mask = 0xFF000000;

struct Tables {
  std::map<ULONG, std::unique_ptr<PresentationSpace>> m_ps;
  std::map<ULONG, std::unique_ptr<DeviceContext>> m_dc;
  std::map<ULONG, std::unique_ptr<Bitmap>> m_bitmaps;
  ULONG m_next = 1;
};

Tables& tables() {
  static Tables* t = new Tables;
  return *t;
}

template <typename T>
T* find_in(std::map<ULONG, std::unique_ptr<T>>& table, ULONG kind, ULONG handle) {
  // Handle 0 has no kind bits, so it fails here and gives null without a search.
  if ((handle & k_kind_mask) != kind) return nullptr;
  auto it = table.find(handle);
  return it == table.end() ? nullptr : it->second.get();
}

template <typename T>
ULONG add_to(std::map<ULONG, std::unique_ptr<T>>& table, ULONG kind, std::unique_ptr<T> object) {
  // Numbers are reused only after wrapping, and never while still in use.
  Tables& t = tables();
  ULONG handle;
  do {
    // The first object added gets number 1, so a space becomes 0x51000001 and a context added next
    // 0x52000002.
    handle = kind | (t.m_next++ & ~k_kind_mask);
    // Number 0 is skipped on wrapping: after 0xFFFFFF the low 24 bits would be zero, so counting
    // restarts at 1.
    if ((t.m_next & ~k_kind_mask) == 0) t.m_next = 1;
  } while (table.count(handle) != 0);
  table[handle] = std::move(object);
  return handle;
}

// Kept pels: a few surfaces of moderate size.
constexpr size_t k_kept_surfaces = 4;
// At four bytes a pel this is 4 MiB, so the full list holds at most 16 MiB.
constexpr size_t k_kept_max_pels = 1u << 20;

struct KeptSurfaces {
  std::mutex m_lock;
  std::vector<Surface*> m_free;
};

KeptSurfaces& kept() {
  static KeptSurfaces* k = new KeptSurfaces;
  return *k;
}

}  // namespace

// Takes the first kept surface whose capacity suffices, not the best fit. Negative sizes count as
// 0.
Surface* bitmap_surface_create(int width, int height, uint32_t fill_rgb) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  const size_t pels = static_cast<size_t>(width) * height;
  Surface* reused = nullptr;
  {
    KeptSurfaces& k = kept();
    std::lock_guard<std::mutex> hold(k.m_lock);
    for (size_t i = 0; i < k.m_free.size(); ++i)
      if (k.m_free[i]->m_pels.capacity() >= pels) {
        reused = k.m_free[i];
        k.m_free.erase(k.m_free.begin() + static_cast<std::ptrdiff_t>(i));
        break;
      }
  }
  if (!reused) return surface_create(width, height, fill_rgb);
  reused->m_width = width;
  reused->m_height = height;
  // The capacity was checked above, so this never reallocates; the fill then overwrites the
  // previous bitmap's pels.
  reused->m_pels.resize(pels);
  fill_pels(reused->m_pels.data(), pels, fill_rgb);
  reused->m_dirty = true;
  return reused;
}

// Takes ownership: the surface is either kept or deleted, so the caller must not use it
// afterwards. Capacity is tested rather than size, because a small bitmap may sit in a large
// reused buffer.
void bitmap_surface_release(Surface* surface) {
  if (!surface) return;
  if (surface->m_pels.capacity() <= k_kept_max_pels) {
    KeptSurfaces& k = kept();
    std::lock_guard<std::mutex> hold(k.m_lock);
    if (k.m_free.size() < k_kept_surfaces) {
      k.m_free.push_back(surface);
      return;
    }
  }
  delete surface;
}

std::recursive_mutex& gpi_lock() {
  static std::recursive_mutex* lock = new std::recursive_mutex;
  return *lock;
}

PresentationSpace* find_ps(HPS hps) { return find_in(tables().m_ps, k_kind_ps, hps); }
DeviceContext* find_dc(HDC hdc) { return find_in(tables().m_dc, k_kind_dc, hdc); }
Bitmap* find_bitmap(HBITMAP hbm) { return find_in(tables().m_bitmaps, k_kind_bitmap, hbm); }

HPS add_ps(std::unique_ptr<PresentationSpace> ps) {
  return add_to(tables().m_ps, k_kind_ps, std::move(ps));
}
HDC add_dc(std::unique_ptr<DeviceContext> dc) {
  return add_to(tables().m_dc, k_kind_dc, std::move(dc));
}
HBITMAP add_bitmap(std::unique_ptr<Bitmap> bitmap) {
  return add_to(tables().m_bitmaps, k_kind_bitmap, std::move(bitmap));
}
void remove_ps(HPS hps) { tables().m_ps.erase(hps); }
void remove_dc(HDC hdc) { tables().m_dc.erase(hdc); }
// Erasing destroys the Bitmap, whose destructor hands its surface to bitmap_surface_release.
void remove_bitmap(HBITMAP hbm) { tables().m_bitmaps.erase(hbm); }

// The associated context, selected bitmap, window area and clips stay as they are.
void reset_ps_attributes(PresentationSpace* ps) {
  ps->m_color = CLR_DEFAULT;
  ps->m_back_color = CLR_DEFAULT;
  ps->m_mix = FM_DEFAULT;
  ps->m_back_mix = BM_DEFAULT;
  ps->m_position = {0, 0};
  ps->m_font = nullptr;
  ps->m_rgb_mode = false;
  ps->m_colors.clear();
}

}  // namespace os2
