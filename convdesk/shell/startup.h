// The translator's program entry.
#pragma once

// Starts the translator, runs its message loop and shuts it down. Returns the
// process exit code: 0 after a normal end, 1 when start-up failed.
int ProgramMain(int argc, char** argv);
