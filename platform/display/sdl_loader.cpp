// Finds the SDL backend module beside the platform library and starts it.
// The module is loaded on first use only, so a program that never opens a
// window never maps SDL and the many libraries it brings.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "display/display_internal.h"

namespace os2 {
namespace {

typedef Backend* (*MakeBackendFn)(int, int);

// The module's path: the directory of the library this function lives in.
std::string sdl_module_path() {
  Dl_info info;
  if (!dladdr(reinterpret_cast<void*>(&sdl_module_path), &info) || !info.dli_fname) return "";
  std::string path = info.dli_fname;
  size_t slash = path.rfind('/');
  path = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  return path + "libos2sdl.so";
}

MakeBackendFn load_sdl_module() {
  static MakeBackendFn make = nullptr;
  static bool tried = false;
  if (tried) return make;
  tried = true;
  std::string path = sdl_module_path();
  void* module = path.empty() ? nullptr : dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    if (std::getenv("OS2_TRACE")) std::fprintf(stderr, "os2: no SDL module: %s\n", dlerror());
    return nullptr;
  }
  make = reinterpret_cast<MakeBackendFn>(dlsym(module, "os2_sdl_make_backend"));
  return make;
}

}  // namespace

bool sdl_display_reachable() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return ((x11 && *x11) || (wayland && *wayland)) && load_sdl_module() != nullptr;
}

Backend* make_sdl_backend(int width, int height) {
  MakeBackendFn make = load_sdl_module();
  return make ? make(width, height) : nullptr;
}

}  // namespace os2
