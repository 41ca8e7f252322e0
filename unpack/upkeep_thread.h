// The dictionary's upkeep on a thread of its own, for either form of the
// decompressor: started before a run, stopped after it.
#pragma once
#include "lzw_decode.h"

// Starts the thread and hands d's upkeep to it; when the thread cannot
// start, d keeps its dictionary in line. Returns whether it runs.
int StartUpkeepThread(LzwDecoder* d);
// Takes the upkeep back into d and ends the thread (nothing when none runs).
void StopUpkeepThread(LzwDecoder* d);
// Between streams: when the decoder has had to sleep for the upkeep often
// since the last look (its thread keeps losing its processor to other
// work), the upkeep goes back in line for the rest of the run.
void KeepUpkeepThreadIfItPays(LzwDecoder* d);
