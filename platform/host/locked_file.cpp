// Locked read-modify-write of small files with an atomic replace.
#include "host/locked_file.h"

#include <cerrno>
#include <cstdlib>
#include <mutex>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace os2 {
namespace {

// flock() conflicts between open descriptions of one process as well, but
// the mutex keeps the threads of this process in order without relying on it.
std::mutex g_writers;

class Fd {
 public:
  explicit Fd(int fd) : m_fd(fd) {}
  ~Fd() {
    if (m_fd >= 0) ::close(m_fd);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return m_fd; }
  int release() {
    int fd = m_fd;
    m_fd = -1;
    return fd;
  }

 private:
  int m_fd;
};

int make_parent_dirs(const std::string& path) {
  for (size_t pos = path.find('/', 1); pos != std::string::npos; pos = path.find('/', pos + 1)) {
    std::string dir = path.substr(0, pos);
    if (::mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) return errno;
  }
  return 0;
}

int write_all(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<size_t>(n);
  }
  return 0;
}

// Writes data to a fresh temporary file beside path and renames it over path.
int replace_file(const std::string& path, const std::string& data) {
  std::string temp = path + ".tmp." + std::to_string(::getpid());
  Fd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (fd.get() < 0) return errno;
  int rc = write_all(fd.get(), data);
  if (rc == 0 && ::fsync(fd.get()) != 0) rc = errno;
  if (::close(fd.release()) != 0 && rc == 0) rc = errno;
  if (rc == 0 && ::rename(temp.c_str(), path.c_str()) != 0) rc = errno;
  if (rc != 0) ::unlink(temp.c_str());
  return rc;
}

}  // namespace

int host_read_whole_file(const std::string& path, std::string* data, bool* exists) {
  data->clear();
  *exists = false;
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return errno == ENOENT || errno == ENOTDIR ? 0 : errno;
  *exists = true;
  char buffer[8192];
  for (;;) {
    ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return 0;
    data->append(buffer, static_cast<size_t>(n));
  }
}

int host_update_file_locked(const std::string& path,
                            int (*update)(std::string* data, void* context), void* context) {
  std::lock_guard<std::mutex> guard(g_writers);
  int rc = make_parent_dirs(path);
  if (rc != 0) return rc;
  std::string lock_path = path + ".lock";
  Fd lock(::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666));
  if (lock.get() < 0) return errno;
  while (::flock(lock.get(), LOCK_EX) != 0) {
    if (errno != EINTR) return errno;
  }
  std::string data;
  bool exists = false;
  rc = host_read_whole_file(path, &data, &exists);
  // A file whose owner may not write it is read-only: it is not replaced,
  // although its directory would allow the rename.
  struct stat st;
  if (rc == 0 && exists && ::stat(path.c_str(), &st) == 0 && !(st.st_mode & S_IWUSR)) rc = EACCES;
  if (rc == 0) {
    int change = update(&data, context);
    if (change < 0) rc = EINVAL;
    else if (change > 0) rc = replace_file(path, data);
  }
  ::flock(lock.get(), LOCK_UN);
  return rc;
}

std::string host_config_dir() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && *xdg) return xdg;
  const char* home = std::getenv("HOME");
  if (home && *home) return std::string(home) + "/.config";
  return ".";
}

}  // namespace os2
