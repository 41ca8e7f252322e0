// Command-line client of the robot's channel: os2robot <socket> [command...]
// sends each command (one argument = one line), or the lines of standard
// input when none is given, and prints each answer. Ends with 1 at the first
// answer that is an error, 2 when the channel cannot be reached.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>

namespace {

int connect_to(const char* path) {
  sockaddr_un addr{};
  if (strlen(path) >= sizeof addr.sun_path) return -1;
  addr.sun_family = AF_UNIX;
  strcpy(addr.sun_path, path);
  // The program may still be starting: try for a few seconds.
  for (int i = 0; i < 100; i++) {
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    if (connect(fd, (sockaddr*)&addr, sizeof addr) == 0) return fd;
    close(fd);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return -1;
}

// Sends one command and prints the answer; false when the answer is an error
// or the channel broke.
bool ask(int fd, const std::string& command) {
  std::string line = command + "\n";
  if (write(fd, line.data(), line.size()) != (ssize_t)line.size()) return false;
  std::string answer;
  char c;
  while (read(fd, &c, 1) == 1 && c != '\n') answer.push_back(c);
  printf("%s\n", answer.c_str());
  fflush(stdout);
  return answer == "ok" || answer.rfind("ok ", 0) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: os2robot <socket> [command...]\n");
    return 2;
  }
  int fd = connect_to(argv[1]);
  if (fd < 0) {
    fprintf(stderr, "os2robot: cannot reach %s\n", argv[1]);
    return 2;
  }
  int rc = 0;
  if (argc > 2) {
    for (int i = 2; i < argc && rc == 0; i++)
      if (!ask(fd, argv[i])) rc = 1;
  } else {
    std::string line;
    while (rc == 0 && std::getline(std::cin, line))
      if (!line.empty() && !ask(fd, line)) rc = 1;
  }
  close(fd);
  return rc;
}
