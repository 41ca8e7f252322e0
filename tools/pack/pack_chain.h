// The entries of a 2.0 chain encoded on several processors at once. Every
// stream starts with a fresh dictionary, so each entry's streams can be
// made apart from the others; the chain's writer takes them back in order
// and adds the headers and the padding, which depend on where a stream
// lands in the file. Memory stays bounded: a few entries are worked on
// ahead of the writer, each entry's codes held in a fixed buffer and, past
// it, in an unlinked temporary file in the output's directory.
#pragma once
#include <stddef.h>

#include <string>
#include <vector>

#include "pack_layout.h"

// What a worker made of one entry.
struct ChainEntry {
  bool read_ok = false;     // the metadata was read (src holds it), else why says what failed
  bool streams_ok = false;  // the streams were made, else why says what failed
  std::string why;
  PackSource src;
  size_t data_len = 0;      // bytes of the data stream (0 when src.size is 0)
  size_t second_len = 0;    // bytes of the EA stream or of the empty stream, 0 when neither
};

enum {
  // Each worker holds about 2.2 MiB (its encoder's table of children and
  // its read piece): 5 of them and the records keep the packer near 15 MiB
  // resident, under 16 MiB, on a machine of any size.
  CHAIN_MAX_WORKERS = 5,
  // Entries held per worker (made, or being made, ahead of the writer).
  CHAIN_ENTRIES_PER_WORKER = 2,
  // Codes of an entry held in memory; the rest go to its temporary file
  // (the encoder hands over 64 KiB at a time: a large entry never fills
  // this buffer, its codes go to the file from the first).
  CHAIN_HELD_BYTES = 1 << 15,
  // Entries of fewer bytes are announced to the writer (and records given
  // back to the workers) up to CHAIN_BATCH at a time: a chain of many small
  // files is not slowed by a wake-up per file.
  CHAIN_SMALL_ENTRY = 1 << 16,
  CHAIN_BATCH = 16,
};

struct ChainPool;

// The number of workers for a chain of count entries: the processors this
// process may run on, at most one per entry and at most CHAIN_MAX_WORKERS
// (each holds an encoder). 1 means the chain is made in line.
int ChainWorkers(size_t count);

// Starts workers on the entries of inputs; their temporary files go to the
// directory of out_path. NULL with a message when the workers cannot start.
ChainPool* StartChain(const std::vector<PackInput>& inputs, const PackOptions& opt, const std::string& out_path,
                      int workers);
// Waits until entry i (taken in order, from 0) is made.
const ChainEntry* WaitEntry(ChainPool* pool, size_t i);
// Appends entry i's data stream (which 0) or its second stream (which 1) to
// img, without padding.
void PutEntryStream(ChainPool* pool, size_t i, int which, PackImage* img);
// Entry i is written: its buffer goes to a later entry.
void ReleaseEntry(ChainPool* pool, size_t i);
// Stops the workers (an entry half made is dropped), waits for them and
// frees the pool.
void StopChain(ChainPool* pool);
