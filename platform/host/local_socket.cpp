// Unix-domain stream sockets for local command channels.
#include "host/local_socket.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace os2::host {

// Carries text lines over Unix-domain stream sockets: a listening descriptor yields client
// descriptors, which are then read and written and finally closed by the caller. Calls interrupted
// by a signal are repeated in accepting, reading and writing.
int local_listen(const char* path) {
  sockaddr_un addr{};
  if (!path || strlen(path) >= sizeof addr.sun_path) return -1;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  addr.sun_family = AF_UNIX;
  strcpy(addr.sun_path, path);
  // bind fails if the name already exists, as it does when an earlier run left its socket file.
  unlink(path);
  // Only the user who runs the program may connect: the channel drives its GUI.
  if (bind(fd, (sockaddr*)&addr, sizeof addr) != 0 || chmod(path, 0600) != 0 || listen(fd, 4) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

int local_accept(int listen_fd) {
  for (;;) {
    int fd = accept4(listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd >= 0 || errno != EINTR) return fd;
  }
}

// Reading single bytes leaves whatever follows the newline in the socket for the next call. A last
// line without a newline is still returned.
bool local_read_line(int fd, std::string* line, size_t max_length) {
  line->clear();
  for (;;) {
    if (line->size() > max_length) return false;
    char c;
    ssize_t n = read(fd, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return !line->empty();
    if (c == '\n') return true;
    if (c != '\r') line->push_back(c);
  }
}

bool local_write(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += (size_t)n;
  }
  return true;
}

void local_close(int fd) {
  if (fd >= 0) close(fd);
}

}  // namespace os2::host
