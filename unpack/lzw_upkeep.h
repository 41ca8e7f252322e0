// The dictionary's upkeep on a thread of its own. Which entry each code
// creates depends only on the codes, never on the bytes they stand for, so
// a second thread can run the list and count steps of lzw_dict.h ahead of
// the decoder, which then only emits strings and keeps parents and last
// bytes. Decoder and upkeep share two rings: the codes the decoder has read
// and, for each, the entry the upkeep chose. Each side publishes how far
// it has come; nothing else is shared while the upkeep works.
#pragma once
#include "lzw_dict.h"

enum {
  LZW_UPKEEP_RING = 8192,  // codes read ahead of the emission at most
  LZW_UPKEEP_MASK = LZW_UPKEEP_RING - 1,
  // Set in a chosen entry when an entry with children was recycled for
  // that code: the decoder must forget its records of strings before it.
  LZW_UPKEEP_FORGET = 0x8000,
  // Set in a chosen entry when the code is above the last one assigned: the
  // stream is broken there.
  LZW_UPKEEP_INVALID = 0x4000,
};

struct LzwUpkeep {
  LzwDict dict;  // the upkeep's own: links, counts and parents
  // The rings start on cache lines of their own, 32 codes to a line.
  alignas(64) USHORT code[LZW_UPKEEP_RING];
  alignas(64) USHORT made[LZW_UPKEEP_RING];
  // Each counter on a cache line of its own: the decoder writes read_to,
  // the upkeep writes made_to.
  alignas(64) ULONG read_to;  // codes in the ring so far (positions only grow)
  alignas(64) ULONG made_to;  // codes whose entry is chosen
  alignas(64) ULONG done;     // the upkeep's own position
  int literal_path;           // the upkeep's own: most codes are literals
  int literal_force;          // tests: always the literals' short step (set after init)
  ULONG literals, counted;    // literal codes among the codes counted since the last choice
  ULONG sleeping;             // the upkeep waits for wake(); the decoder must call it
  ULONG stop;
  // The decoder sleeps in wait_made() until made_to reaches wanted; the
  // upkeep then calls wake_made().
  alignas(64) ULONG decoder_waiting;
  ULONG wanted;
  ULONG sleeps;  // the decoder's, in wait_made(): the upkeep was late
  void (*wake)(void* ctx);
  void (*wake_made)(void* ctx);
  void (*wait_made)(void* ctx);
  void* ctx;
};

// Before the thread starts; the owner supplies wake(), and the pair that
// lets the decoder sleep while it waits for the upkeep (both NULL: the
// decoder only polls, which needs a processor for each of the two).
void LzwUpkeepInit(LzwUpkeep* u, void (*wake)(void* ctx), void (*wake_made)(void* ctx),
                   void (*wait_made)(void* ctx), void* ctx);

// The upkeep's side: chooses the entries of every code read so far.
// Returns whether there was anything to do.
int LzwUpkeepWork(LzwUpkeep* u);

// The upkeep thread's loop: works, spins a while when idle, then sets
// sleeping and calls wait(ctx) unless codes arrived meanwhile. Ends when
// stop is set (the owner sets it and calls wake).
void LzwUpkeepLoop(LzwUpkeep* u, void (*wait)(void* ctx));

// The decoder's side.
void LzwUpkeepPublish(LzwUpkeep* u, ULONG read_to);  // codes up to read_to are in the ring
// Waits until the entries of the codes from pos on may be read, and returns
// how far: some lines short of made_to, so that the decoder never takes a
// line of the ring that the upkeep is still writing, or all of them once
// the upkeep has caught up with read_to.
ULONG LzwUpkeepWaitMade(LzwUpkeep* u, ULONG pos, ULONG read_to);
// Waits until the upkeep has caught up, then starts a new dictionary.
void LzwUpkeepReset(LzwUpkeep* u);
