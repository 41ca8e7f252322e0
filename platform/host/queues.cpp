// Queues hold their elements in the process; a writer and a reader of one
// process (the common case: a program and the session watcher that reports
// a child's end) meet through them. A session is a child program started
// without waiting; a watcher thread waits for its end and, for a related
// session with a termination queue, writes the element the platform writes:
// request 0 and a 4-byte block (session id, result as 16-bit words) that the
// reader frees with DosFreeMem. A child ended by a signal reports 128 plus
// the signal number as its result.
#include "host/queues.h"

#include <strings.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "host/memory.h"
#include "host/process.h"

namespace os2 {
namespace {

struct Element {
  REQUESTDATA req;
  ULONG cb;
  PVOID data;
  BYTE priority;
};

struct Queue {
  std::string name;
  ULONG order = QUE_FIFO;
  std::deque<Element> items;
  bool closed = false;
  std::condition_variable cv;
};

std::mutex g_lock;
// Never destroyed: other threads may still call in while exit handlers run.
std::map<HQUEUE, std::shared_ptr<Queue>>& g_queues = *new std::map<HQUEUE, std::shared_ptr<Queue>>;
HQUEUE g_next = 0x2000;
ULONG g_next_session = 1;

bool valid_name(PCSZ name) { return name && strncasecmp(name, "\\QUEUES\\", 8) == 0 && name[8]; }

std::shared_ptr<Queue> find(HQUEUE hq) {
  auto it = g_queues.find(hq);
  return it == g_queues.end() ? nullptr : it->second;
}

void push(Queue& q, const Element& e) {
  if (q.order == QUE_LIFO) {
    q.items.push_front(e);
  } else if (q.order == QUE_PRIORITY) {
    auto it = q.items.begin();
    while (it != q.items.end() && it->priority >= e.priority) ++it;
    q.items.insert(it, e);
  } else {
    q.items.push_back(e);
  }
  q.cv.notify_all();
}

void report_end(const std::string& queue, ULONG session, pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  USHORT result = WIFEXITED(status) ? (USHORT)WEXITSTATUS(status) : (USHORT)(128 + WTERMSIG(status));
  if (queue.empty()) return;
  PVOID block = nullptr;
  if (mem_alloc(&block, 4, PAG_COMMIT | PAG_READ | PAG_WRITE) != NO_ERROR) return;
  USHORT words[2] = {(USHORT)session, result};
  memcpy(block, words, 4);
  std::lock_guard<std::mutex> guard(g_lock);
  for (auto& q : g_queues) {
    if (strcasecmp(q.second->name.c_str(), queue.c_str()) == 0) {
      push(*q.second, Element{{(PID)pid, 0}, 4, block, 0});
      return;
    }
  }
  mem_free(block);
}

}  // namespace

APIRET queue_create(PHQUEUE phq, ULONG priority, PCSZ name) {
  if (!valid_name(name)) return ERROR_QUE_INVALID_NAME;
  if ((priority & 3) > QUE_PRIORITY) return ERROR_QUE_INVALID_PRIORITY;
  std::lock_guard<std::mutex> guard(g_lock);
  for (auto& q : g_queues)
    if (strcasecmp(q.second->name.c_str(), name) == 0) return ERROR_QUE_DUPLICATE;
  auto q = std::make_shared<Queue>();
  q->name = name;
  q->order = priority & 3;
  HQUEUE h = g_next++;
  g_queues[h] = q;
  *phq = h;
  return NO_ERROR;
}

APIRET queue_open(PPID ppid, PHQUEUE phq, PCSZ name) {
  if (!valid_name(name)) return ERROR_QUE_INVALID_NAME;
  std::lock_guard<std::mutex> guard(g_lock);
  for (auto& q : g_queues) {
    if (strcasecmp(q.second->name.c_str(), name) == 0) {
      *phq = q.first;
      *ppid = (PID)getpid();
      return NO_ERROR;
    }
  }
  return ERROR_QUE_NAME_NOT_EXIST;
}

APIRET queue_close(HQUEUE hq) {
  std::lock_guard<std::mutex> guard(g_lock);
  auto q = find(hq);
  if (!q) return ERROR_QUE_INVALID_HANDLE;
  q->closed = true;
  q->cv.notify_all();
  g_queues.erase(hq);
  return NO_ERROR;
}

APIRET queue_write(HQUEUE hq, ULONG request, ULONG cb, PVOID data, ULONG priority) {
  if (priority > 15) return ERROR_QUE_INVALID_PRIORITY;
  std::lock_guard<std::mutex> guard(g_lock);
  auto q = find(hq);
  if (!q) return ERROR_QUE_INVALID_HANDLE;
  push(*q, Element{{(PID)getpid(), request}, cb, data, (BYTE)priority});
  return NO_ERROR;
}

APIRET queue_read(HQUEUE hq, PREQUESTDATA req, PULONG pcb, PPVOID ppbuf, ULONG element, BOOL32 wait,
                  PBYTE ppriority) {
  std::unique_lock<std::mutex> guard(g_lock);
  auto q = find(hq);
  if (!q) return ERROR_QUE_INVALID_HANDLE;
  if (element != 0) return ERROR_QUE_ELEMENT_NOT_EXIST;
  if (q->items.empty() && wait == DCWW_NOWAIT) return ERROR_QUE_EMPTY;
  Queue* qp = q.get();
  qp->cv.wait(guard, [qp] { return qp->closed || !qp->items.empty(); });
  if (qp->closed) return ERROR_QUE_INVALID_HANDLE;
  Element e = qp->items.front();
  qp->items.pop_front();
  *req = e.req;
  *pcb = e.cb;
  *ppbuf = e.data;
  if (ppriority) *ppriority = e.priority;
  return NO_ERROR;
}

APIRET session_start(PSTARTDATA sd, PULONG id, PPID ppid) {
  std::string args = sd->PgmName;
  args += '\0';
  if (sd->PgmInputs) args += (const char*)sd->PgmInputs;
  args += '\0';
  args += '\0';
  RESULTCODES res = {0, 0};
  char fail[CCHMAXPATH] = {};
  APIRET rc = exec_program(fail, sizeof fail, EXEC_ASYNCRESULT, args.data(), (PCSZ)sd->Environment, &res, sd->PgmName);
  if (rc) return rc;
  ULONG session;
  {
    std::lock_guard<std::mutex> guard(g_lock);
    session = g_next_session++;
  }
  std::string queue = sd->Related == SSF_RELATED_CHILD && sd->TermQ ? (const char*)sd->TermQ : "";
  pid_t pid = (pid_t)res.codeTerminate;
  std::thread(report_end, queue, session, pid).detach();
  if (id) *id = session;
  if (ppid) *ppid = (PID)pid;
  return NO_ERROR;
}

}  // namespace os2
