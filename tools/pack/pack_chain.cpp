// The workers of a chain and the records they fill. Entries are handed out
// in order, so the one the writer waits for has always been taken by a
// worker or is the next to be taken: a record frees up only when the writer
// has copied its entry, and a worker takes entry j only when record
// j mod records is free.
#include "pack_chain.h"

#include <errno.h>
#include <fcntl.h>
#include <sched.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <pthread.h>

#include <condition_variable>
#include <mutex>

struct ChainRecord {
  ChainEntry entry;
  bool done = false;
  // The codes: the first held bytes here, the rest in the temporary file.
  BYTE held_bytes[CHAIN_HELD_BYTES];
  size_t held = 0;
  size_t spilled = 0;
  int fd = -1;
  int spill_errno = 0;
  const std::string* dir = nullptr;
};

struct ChainPool {
  const std::vector<PackInput>* inputs;
  PackOptions opt;
  std::string out_path;  // for messages
  std::string dir;       // where the temporary files go
  std::vector<ChainRecord> records;
  std::vector<pthread_t> threads;
  std::mutex lock;
  std::condition_variable record_free;
  std::condition_variable entry_done;
  size_t next = 0;      // the next entry to hand out
  size_t released = 0;  // entries the writer has copied
  size_t unannounced = 0;  // of them, released since workers were last woken
  std::atomic<int> stop{0};
};

int ChainWorkers(size_t count) {
  cpu_set_t set;
  int cpus = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
  if (cpus > CHAIN_MAX_WORKERS) cpus = CHAIN_MAX_WORKERS;
  if ((size_t)cpus > count) cpus = (int)count;
  return cpus < 1 ? 1 : cpus;
}

// An unlinked file in dir; -1 with errno set when none can be made.
static int OpenSpill(const std::string& dir) {
  int fd = open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != ENOENT)) return fd;
  // A file system without unnamed files: a named one, unlinked at once.
  std::string name = dir + "/.pack-XXXXXX";
  std::vector<char> path(name.begin(), name.end());
  path.push_back(0);
  fd = mkostemp(path.data(), O_CLOEXEC);
  if (fd >= 0) unlink(path.data());
  return fd;
}

static void TakeCodes(void* ctx, const BYTE* bytes, size_t count) {
  ChainRecord* r = (ChainRecord*)ctx;
  if (r->spill_errno != 0) return;
  if (r->spilled == 0 && r->held + count <= CHAIN_HELD_BYTES) {
    memcpy(r->held_bytes + r->held, bytes, count);
    r->held += count;
    return;
  }
  if (r->fd < 0 && (r->fd = OpenSpill(*r->dir)) < 0) {
    r->spill_errno = errno;
    return;
  }
  while (count > 0) {
    ssize_t n = pwrite(r->fd, bytes, count, (off_t)r->spilled);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      r->spill_errno = n < 0 ? errno : ENOSPC;
      return;
    }
    bytes += n;
    count -= (size_t)n;
    r->spilled += (size_t)n;
  }
}

static size_t Made(const ChainRecord* r) { return r->held + r->spilled; }

// An entry whose making takes less than a wake-up's cost or so.
static bool Small(const ChainEntry* e) { return e->read_ok && e->src.size < CHAIN_SMALL_ENTRY; }

// One entry: its metadata, then its streams into the record. Entries
// marked made whose wake-up for the writer is still owed (*unsent) are
// announced first when this one is large or failed.
static void MakeEntry(ChainPool* pool, const PackInput& in, ChainRecord* r, LzwEncoder* enc, BYTE* piece,
                      size_t* unsent) {
  ChainEntry* e = &r->entry;
  e->read_ok = ReadInput(in, pool->opt.with_eas, &e->src, &e->why);
  if (*unsent > 0 && !Small(e)) {
    pool->entry_done.notify_one();
    *unsent = 0;
  }
  e->streams_ok = e->read_ok;
  if (!e->read_ok) return;
  if (e->src.size != 0)
    e->streams_ok = EncodeFile(enc, e->src, piece, PACK_READ_PIECE, TakeCodes, r, &pool->stop, &e->why);
  e->data_len = Made(r);
  if (e->streams_ok && HasSecondStream(e->src)) {
    std::vector<BYTE> list = SecondStreamBytes(e->src);
    EncodeBytes(enc, list.data(), list.size(), TakeCodes, r);
  }
  e->second_len = Made(r) - e->data_len;
  if (e->streams_ok && r->spill_errno != 0) {
    e->streams_ok = false;
    e->why = pool->out_path + ": " + strerror(r->spill_errno);
  }
}

static void* Worker(void* arg) {
  ChainPool* pool = (ChainPool*)arg;
  // Zero-filled memory of its own (2 MiB: mapped untouched, not cleared).
  LzwEncoder* enc = (LzwEncoder*)calloc(1, sizeof(LzwEncoder));
  if (enc == NULL) {
    fprintf(stderr, "pack: out of memory\n");
    abort();
  }
  LzwEncoderInit(enc);
  BYTE* piece = new BYTE[PACK_READ_PIECE];
  const size_t count = pool->inputs->size(), slots = pool->records.size();
  ChainRecord* made = NULL;  // the entry just made, not yet marked
  size_t unsent = 0;         // entries marked made, the writer not yet woken for them
  for (;;) {
    size_t j;
    {
      std::unique_lock<std::mutex> hold(pool->lock);
      bool small = true;
      if (made != NULL) {
        made->done = true;
        small = Small(&made->entry);
        made = NULL;
        unsent++;
      }
      bool more = !pool->stop && pool->next < count && pool->next < pool->released + slots;
      // Small entries are announced a batch at a time: the writer is woken
      // once for several of them.
      if (unsent > 0 && (!more || !small || unsent >= CHAIN_BATCH)) {
        pool->entry_done.notify_one();
        unsent = 0;
      }
      pool->record_free.wait(hold, [&] { return pool->stop || pool->next >= count || pool->next < pool->released + slots; });
      if (pool->stop || pool->next >= count) break;
      j = pool->next++;
    }
    made = &pool->records[j % slots];
    MakeEntry(pool, (*pool->inputs)[j], made, enc, piece, &unsent);
  }
  delete[] piece;
  free(enc);
  return NULL;
}

ChainPool* StartChain(const std::vector<PackInput>& inputs, const PackOptions& opt, const std::string& out_path,
                      int workers) {
  ChainPool* pool = new ChainPool;
  pool->inputs = &inputs;
  pool->opt = opt;
  pool->out_path = out_path;
  size_t slash = out_path.find_last_of('/');
  pool->dir = slash == std::string::npos ? "." : slash == 0 ? "/" : out_path.substr(0, slash);
  // Enough records for two batches of small entries whatever the workers.
  size_t records = (size_t)workers * CHAIN_ENTRIES_PER_WORKER;
  if (records < 2 * CHAIN_BATCH) records = 2 * CHAIN_BATCH;
  pool->records = std::vector<ChainRecord>(records);
  for (ChainRecord& r : pool->records) r.dir = &pool->dir;
  for (int k = 0; k < workers; k++) {
    pthread_t t;
    int err = pthread_create(&t, NULL, Worker, pool);
    if (err != 0) {
      fprintf(stderr, "pack: cannot start a worker: %s\n", strerror(err));
      StopChain(pool);
      return NULL;
    }
    pool->threads.push_back(t);
  }
  return pool;
}

const ChainEntry* WaitEntry(ChainPool* pool, size_t i) {
  ChainRecord* r = &pool->records[i % pool->records.size()];
  std::unique_lock<std::mutex> hold(pool->lock);
  if (!r->done && pool->unannounced > 0) {
    // Workers may wait for the records released since the last wake-up.
    pool->record_free.notify_all();
    pool->unannounced = 0;
  }
  pool->entry_done.wait(hold, [&] { return r->done; });
  return &r->entry;
}

void PutEntryStream(ChainPool* pool, size_t i, int which, PackImage* img) {
  const ChainRecord* r = &pool->records[i % pool->records.size()];
  size_t from = which == 0 ? 0 : r->entry.data_len;
  size_t count = which == 0 ? r->entry.data_len : r->entry.second_len;
  if (from < r->held) {
    size_t n = count < r->held - from ? count : r->held - from;
    PutBytes(img, r->held_bytes + from, n);
    from += n;
    count -= n;
  }
  if (count > 0) PutFileBytes(img, r->fd, from - r->held, count);
}

void ReleaseEntry(ChainPool* pool, size_t i) {
  ChainRecord* r = &pool->records[i % pool->records.size()];
  // The file's pages go back before it is filled again.
  r->spill_errno = 0;
  if (r->spilled > 0 && ftruncate(r->fd, 0) != 0) r->spill_errno = errno;
  r->entry = ChainEntry();
  r->held = 0;
  r->spilled = 0;
  std::lock_guard<std::mutex> hold(pool->lock);
  r->done = false;
  pool->released++;
  if (++pool->unannounced >= CHAIN_BATCH) {
    pool->record_free.notify_all();
    pool->unannounced = 0;
  }
}

void StopChain(ChainPool* pool) {
  {
    std::lock_guard<std::mutex> hold(pool->lock);
    pool->stop = 1;
  }
  pool->record_free.notify_all();
  for (pthread_t t : pool->threads) pthread_join(t, NULL);
  for (ChainRecord& r : pool->records)
    if (r.fd >= 0) close(r.fd);
  delete pool;
}
