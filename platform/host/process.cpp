// Child programs run through posix_spawn in the host directory of the
// parent's current drive and directory. The platform has no execute
// permission: a program file written by a program (without execute bits) is
// given the owner's execute bit before it is started.
#include "host/process.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "host/codepage.h"
#include "host/drives.h"
#include "host/errno_map.h"
#include "host/pathmap.h"
#include "host/threads.h"

extern char** environ;

namespace os2 {
namespace {

// Stands for the running program and has no entry in g_modules; handles given out for loaded
// modules start at 0x100.
const HMODULE kProgramModule = 1;

// One loaded library. refs counts the loads not yet freed, while the entry holds a single dlopen
// reference however high refs goes.
struct Module {
  void* dl = nullptr;
  int refs = 0;
  std::string os2name;
  std::string host;
};

// Guards g_modules, its entries and g_next_module.
std::mutex g_lock;
// Never destroyed: other threads may still call in while exit handlers run.
std::map<HMODULE, Module>& g_modules = *new std::map<HMODULE, Module>;
HMODULE g_next_module = 0x100;

// Cuts s to fit and ends it with a zero: with cb 4, "ABCDE" arrives as "ABC". A null buffer or a
// size of 0 or less leaves everything untouched.
void copy_out(char* buf, long cb, const std::string& s) {
  if (!buf || cb <= 0) return;
  size_t n = s.size() < (size_t)cb - 1 ? s.size() : (size_t)cb - 1;
  memcpy(buf, s.data(), n);
  buf[n] = 0;
}

bool ends_with_nocase(const std::string& s, const char* tail) {
  size_t n = strlen(tail);
  return s.size() >= n && strcasecmp(s.c_str() + s.size() - n, tail) == 0;
}

std::string exe_host_path() {
  char buf[PATH_MAX];
  // readlink adds no terminator, so one byte is kept back for it.
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return std::string();
  buf[n] = 0;
  return buf;
}

// Signal 0, passed when the child neither exited nor was killed by a signal, falls to the default.
ULONG code_for_signal(int sig) {
  switch (sig) {
    case SIGSEGV:
    case SIGBUS:
    case SIGILL:
    case SIGFPE:
      return TC_TRAP;
    case SIGKILL:
    case SIGTERM:
    case SIGINT:
    case SIGHUP:
    case SIGQUIT:
      return TC_KILLPROCESS;
    default:
      return TC_EXCEPTION;
  }
}

// Resolves the program file, accepting "NAME.EXE" for a host program built
// without the extension.
APIRET resolve_program(PCSZ name, std::string* host) {
  MappedPath mp;
  APIRET rc = map_path(name, &mp);
  if (rc) return rc;
  struct stat st;
  // For "/apps/tool.exe" that is missing, "tool" is looked up in "/apps" in any ASCII case. A
  // program directly in the host root leaves dir empty, hence the "/" passed instead.
  if (stat(mp.host.c_str(), &st) != 0 && ends_with_nocase(mp.host, ".exe")) {
    std::string bare = mp.host.substr(0, mp.host.size() - 4);
    std::string dir = bare.substr(0, bare.rfind('/'));
    std::string found;
    if (find_entry_nocase(dir.empty() ? "/" : dir, bare.substr(bare.rfind('/') + 1), &found))
      mp.host = (dir.empty() ? "" : dir) + "/" + found;
  }
  if (stat(mp.host.c_str(), &st) != 0) return mp.parent_exists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
  if (!S_ISREG(st.st_mode)) return ERROR_ACCESS_DENIED;
  // Group and others gain execute only where they may read: 0644 becomes 0755, 0600 becomes 0700.
  if (!(st.st_mode & S_IXUSR)) {
    mode_t mode = (st.st_mode & 07777) | S_IXUSR;
    if (st.st_mode & S_IRGRP) mode |= S_IXGRP;
    if (st.st_mode & S_IROTH) mode |= S_IXOTH;
    chmod(mp.host.c_str(), mode);
  }
  *host = mp.host;
  return NO_ERROR;
}

// Directory of the shared library this code is in.
std::string layer_directory() {
  Dl_info info;
  if (!dladdr((void*)&layer_directory, &info) || !info.dli_fname) return std::string();
  char real[PATH_MAX];
  // The path must be absolute, because the child that gets it starts in a different directory.
  if (!realpath(info.dli_fname, real)) return std::string();
  std::string dir = real;
  size_t slash = dir.rfind('/');
  return slash == std::string::npos ? std::string() : dir.substr(0, slash);
}

}  // namespace

// Blanks outside quotes separate words, and quotes are dropped. Thus "a b" c yields two words, a b
// and c. A quoted empty string yields an empty word, and an unclosed quote runs to the end of the
// tail.
void split_tail(const std::string& tail, std::vector<std::string>* words) {
  words->clear();
  size_t i = 0;
  const size_t n = tail.size();
  while (i < n) {
    while (i < n && (tail[i] == ' ' || tail[i] == '\t')) ++i;
    if (i >= n) break;
    std::string w;
    bool quoted = false;
    while (i < n && (quoted || (tail[i] != ' ' && tail[i] != '\t'))) {
      if (tail[i] == '\\') {
        size_t run = 0;
        while (i < n && tail[i] == '\\') {
          ++run;
          ++i;
        }
        // Only backslashes right before a quote are special. Three and a quote give one backslash
        // and a literal quote; two and a quote give one backslash and leave the quote to open or
        // close quoting in the next round. In dir\file the backslash stays.
        if (i < n && tail[i] == '"') {
          w.append(run / 2, '\\');
          if (run % 2) {
            w += '"';
            ++i;
          }
        } else {
          w.append(run, '\\');
        }
        continue;
      }
      if (tail[i] == '"') {
        quoted = !quoted;
        ++i;
        continue;
      }
      w += tail[i++];
    }
    words->push_back(w);
  }
}

// Starts a program and, for EXEC_SYNC, waits for its end and reports how it ended. With other
// flags it returns at once with the child's pid in codeTerminate. When the program can't be
// resolved or started, fail_name receives the name as the caller gave it.
APIRET exec_program(PCHAR fail_name, LONG cb_fail, ULONG flags, PCSZ args, PCSZ env, PRESULTCODES res, PCSZ name) {
  std::string host;
  APIRET rc = resolve_program(name, &host);
  if (rc) {
    copy_out(fail_name, cb_fail, name);
    return rc;
  }
  std::vector<std::string> words;
  std::string arg0 = args && *args ? args : name;
  // args holds two strings back to back, the program name and then the tail, so the second
  // terminator must be there even when the tail is empty.
  if (args) split_tail(args + strlen(args) + 1, &words);
  // These pointers lead into arg0 and words, which must not change until the spawn is done.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(arg0.c_str()));
  for (std::string& w : words) argv.push_back(&w[0]);
  argv.push_back(nullptr);

  // The child finds the platform's library where this process found it, as
  // the platform's programs find its libraries wherever they are written out.
  std::vector<std::string> env_strings;
  // An environment block is a run of zero-terminated strings ended by an empty one.
  if (env) {
    for (const char* p = env; *p; p += strlen(p) + 1) env_strings.push_back(p);
  } else {
    for (char** e = environ; e && *e; ++e) env_strings.push_back(*e);
  }
  std::string libdir = layer_directory();
  if (!libdir.empty()) {
    bool found = false;
    for (std::string& e : env_strings) {
      if (e.compare(0, 16, "LD_LIBRARY_PATH=") == 0) {
        found = true;
        // The prefix is 16 characters long. A value of /x becomes libdir:/x; for an empty value no
        // colon is added, since the loader reads an empty entry as the current directory.
        if (e.find(libdir) == std::string::npos) e = "LD_LIBRARY_PATH=" + libdir + (e.size() > 16 ? ":" + e.substr(16) : "");
      }
    }
    if (!found) env_strings.push_back("LD_LIBRARY_PATH=" + libdir);
  }
  // Built only after env_strings is complete, because adding or changing a string could move the
  // text pointed to.
  std::vector<char*> envp;
  for (std::string& e : env_strings) envp.push_back(&e[0]);
  envp.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  MappedPath cwd;
  std::string cur = std::string(1, (char)('A' + current_drive() - 1)) + ":\\" + drive_cwd(current_drive());
  // If the current directory can't be mapped, the child inherits this process's host directory.
  if (map_path(cur.c_str(), &cwd) == NO_ERROR) posix_spawn_file_actions_addchdir_np(&fa, cwd.host.c_str());
  pid_t pid = 0;
  int err = posix_spawn(&pid, host.c_str(), &fa, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  // posix_spawn returns the error number instead of setting errno.
  if (err) {
    copy_out(fail_name, cb_fail, name);
    return map_errno(ErrFamily::Exec, err);
  }
  // With a flag other than the two tested below, the child isn't reaped here, so its status can
  // still be collected by pid.
  if (flags != EXEC_SYNC) {
    // Nobody asks for the result of these: reap the child when it ends.
    if (flags == EXEC_ASYNC || flags == EXEC_BACKGROUND) {
      // pid is captured by value because the detached thread outlives this call.
      std::thread([pid] {
        int st;
        while (waitpid(pid, &st, 0) < 0 && errno == EINTR) {
        }
      }).detach();
    }
    res->codeTerminate = (ULONG)pid;
    res->codeResult = 0;
    return NO_ERROR;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    // A signal handler may interrupt the wait, which is then resumed; other failures mean there is
    // no child to wait for.
    if (errno != EINTR) return ERROR_WAIT_NO_CHILDREN;
  }
  if (WIFEXITED(status)) {
    res->codeTerminate = TC_EXIT;
    res->codeResult = (ULONG)WEXITSTATUS(status);
  } else {
    // For a killed child the result is the signal number: SIGSEGV gives TC_TRAP with 11.
    int sig = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    res->codeTerminate = code_for_signal(sig);
    res->codeResult = (ULONG)sig;
  }
  return NO_ERROR;
}

APIRET kill_process(ULONG action, PID pid) {
  // Children are started in the parent's process group, so the tree is the
  // process itself.
  (void)action;
  // Success means the signal was sent, not that the process has ended.
  if (kill((pid_t)pid, SIGTERM) == 0) return NO_ERROR;
  return errno == EPERM ? ERROR_ACCESS_DENIED : ERROR_INVALID_PROCID;
}

// Empty when the program's file lies under no mapped drive or its path has no form in the code
// page.
std::string program_os2_name() {
  std::string os2name;
  if (host_to_os2(exe_host_path(), &os2name) != NO_ERROR) return std::string();
  return os2name;
}

// Loads a library or adds a reference to one already in the table. Each success needs its own
// module_free.
APIRET module_load(PSZ fail_name, ULONG cb_fail, PCSZ name, PHMODULE out) {
  std::string host;
  std::string os2name = name;
  bool has_path = strchr(name, '\\') || strchr(name, '/') || (name[0] && name[1] == ':');
  MappedPath mp;
  if (has_path) {
    APIRET rc = map_path(name, &mp);
    if (rc) {
      copy_out(fail_name, cb_fail, name);
      return rc;
    }
    host = mp.host;
    os2name = mp.os2;
    struct stat st;
    // Checked before dlopen so that a missing file is told apart from one that can't be loaded.
    if (stat(host.c_str(), &st) != 0) {
      copy_out(fail_name, cb_fail, mp.leaf);
      return ERROR_FILE_NOT_FOUND;
    }
  } else {
    // A bare name is looked for beside the program, then by the host's search.
    std::string dir = exe_host_path();
    dir = dir.substr(0, dir.rfind('/'));
    std::string found;
    std::string utf8;
    cp_to_utf8(name, &utf8);
    host = find_entry_nocase(dir, utf8, &found) ? dir + "/" + found : utf8;
  }
  // Clears an older message, so the one read below belongs to this dlopen.
  dlerror();
  void* dl = dlopen(host.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!dl) {
    const char* why = dlerror();
    copy_out(fail_name, cb_fail, name);
    // dlopen reports only text, so the cause is read from the message. A library that exists but
    // lacks one it depends on can end up here too.
    if (why && strstr(why, "No such file")) return ERROR_FILE_NOT_FOUND;
    return ERROR_BAD_EXE_FORMAT;
  }
  std::lock_guard<std::mutex> guard(g_lock);
  for (auto& m : g_modules) {
    // dlopen returns the same pointer for a library that is already loaded, even under another
    // name. The extra reference is given back and the first entry's handle returned.
    if (m.second.dl == dl) {
      dlclose(dl);
      ++m.second.refs;
      *out = m.first;
      return NO_ERROR;
    }
  }
  HMODULE h = g_next_module++;
  Module& m = g_modules[h];
  m.dl = dl;
  m.refs = 1;
  m.os2name = os2name;
  m.host = host;
  *out = h;
  return NO_ERROR;
}

APIRET module_proc(HMODULE h, ULONG ordinal, PCSZ name, PFN* out) {
  std::lock_guard<std::mutex> guard(g_lock);
  auto it = g_modules.find(h);
  if (it == g_modules.end()) return ERROR_INVALID_HANDLE;
  // dlsym looks up by name only, so a nonzero ordinal or a "#" name is refused, even when a usable
  // name comes with the ordinal.
  if (ordinal != 0 || (name && name[0] == '#')) return ERROR_INVALID_ORDINAL;
  if (!name) return ERROR_INVALID_PARAMETER;
  void* sym = dlsym(it->second.dl, name);
  if (!sym) return ERROR_PROC_NOT_FOUND;
  *out = (PFN)sym;
  return NO_ERROR;
}

APIRET module_free(HMODULE h) {
  std::lock_guard<std::mutex> guard(g_lock);
  auto it = g_modules.find(h);
  if (it == g_modules.end()) return ERROR_INVALID_HANDLE;
  if (--it->second.refs == 0) {
    dlclose(it->second.dl);
    g_modules.erase(it);
  }
  return NO_ERROR;
}

APIRET module_name(HMODULE h, ULONG cb, PCHAR out) {
  std::string name;
  if (h == 0 || h == kProgramModule) {
    name = program_os2_name();
    if (name.empty()) return ERROR_INVALID_HANDLE;
  } else {
    std::lock_guard<std::mutex> guard(g_lock);
    auto it = g_modules.find(h);
    if (it == g_modules.end()) return ERROR_INVALID_HANDLE;
    name = it->second.os2name;
  }
  // The terminator needs room too: a 10-byte name takes a cb of 11. Nothing is written when it
  // doesn't fit.
  if (name.size() + 1 > cb) return ERROR_BAD_LENGTH;
  memcpy(out, name.c_str(), name.size() + 1);
  return NO_ERROR;
}

// Finds a module by full name or by the part after the last backslash, without regard to case. It
// adds no reference, so the handle lasts only as long as the loads behind it.
APIRET module_handle(PCSZ name, PHMODULE out) {
  if (!name) {
    *out = kProgramModule;
    return NO_ERROR;
  }
  std::lock_guard<std::mutex> guard(g_lock);
  for (auto& m : g_modules) {
    const std::string& n = m.second.os2name;
    const char* leaf = strrchr(n.c_str(), '\\');
    if (strcasecmp(n.c_str(), name) == 0 || (leaf && strcasecmp(leaf + 1, name) == 0)) {
      *out = m.first;
      return NO_ERROR;
    }
  }
  return ERROR_MOD_NOT_FOUND;
}

// The process block, command line and environment are built on the first call and shared by later
// ones. The pointers stay valid, but later changes to environ don't show in the block.
APIRET info_blocks(PTIB* tib, PPIB* pib) {
  static std::once_flag once;
  static PIB the_pib;
  static std::string cmd;
  static std::vector<char> envblock;
  std::call_once(once, [] {
    std::string name = program_os2_name();
    std::vector<std::string> args;
    FILE* f = fopen("/proc/self/cmdline", "rb");
    std::string all;
    if (f) {
      char buf[4096];
      size_t n;
      while ((n = fread(buf, 1, sizeof buf, f)) > 0) all.append(buf, n);
      fclose(f);
    }
    for (size_t i = 0; i < all.size();) {
      size_t len = strlen(&all[i]);
      args.emplace_back(&all[i], len);
      i += len + 1;
    }
    std::string tail;
    for (size_t i = 1; i < args.size(); ++i) {
      if (i > 1) tail += ' ';
      // The host has already split the arguments, so an empty one or one with blanks gets its
      // quotes back; otherwise word boundaries would be lost in the joined tail.
      bool quote = args[i].empty() || args[i].find_first_of(" \t") != std::string::npos;
      tail += quote ? "\"" + args[i] + "\"" : args[i];
    }
    if (name.empty() && !args.empty()) name = args[0];
    // Layout: program name, zero, tail, two zeros. It must be complete before its address is taken
    // below.
    cmd = name;
    cmd += '\0';
    cmd += tail;
    cmd += '\0';
    cmd += '\0';
    for (char** e = environ; e && *e; ++e) envblock.insert(envblock.end(), *e, *e + strlen(*e) + 1);
    envblock.push_back('\0');
    the_pib.pib_ulpid = (ULONG)getpid();
    the_pib.pib_ulppid = (ULONG)getppid();
    the_pib.pib_hmte = kProgramModule;
    the_pib.pib_pchcmd = &cmd[0];
    the_pib.pib_pchenv = envblock.data();
    the_pib.pib_flstatus = 0;
    the_pib.pib_ultype = 2;  // a windowable character-mode program
  });
  if (pib) *pib = &the_pib;
  // Asked for on each call, outside the block that runs once, as it belongs to the calling thread.
  if (tib) *tib = current_tib();
  return NO_ERROR;
}

}  // namespace os2
