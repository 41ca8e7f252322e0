// Writes synthetic translator files of a chosen edition and size (records
// of random length and content), for tests and benchmarks.
#pragma once
#include <string>

// Writes a valid file of the edition (0x01, 0x02, 0x11 or 0x12) to the host
// path: records are added until the file holds at least `bytes` bytes. The
// same seed gives the same file. False with a reason in *error.
bool WriteSampleFile(const std::string& host_path, int edition, unsigned long long bytes, unsigned seed,
                     std::string* error);
