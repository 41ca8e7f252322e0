// A module for the module-loading tests.
extern "C" long answer() { return 42; }
