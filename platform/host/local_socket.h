// A Unix-domain stream socket for local command channels (the GUI robot):
// listen on a path, accept clients, read and write text lines.
#pragma once
#include <string>

namespace os2::host {

// Listens on path (an existing socket file there is replaced), connectable
// by the owner only. Returns the descriptor, or -1.
int local_listen(const char* path);
// Waits for a client; -1 when the listening socket was closed.
int local_accept(int listen_fd);
// Reads one line without its newline; false at end of input, on error or
// when the line grows past max_length bytes.
bool local_read_line(int fd, std::string* line, size_t max_length);
bool local_write(int fd, const std::string& text);
void local_close(int fd);

}  // namespace os2::host
