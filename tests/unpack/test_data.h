// Deterministic contents for fixtures: text-like, code-like, random.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include <vector>

std::vector<uint8_t> TextLike(size_t size, uint32_t seed);
std::vector<uint8_t> BinaryLike(size_t size, uint32_t seed);
std::vector<uint8_t> RandomBytes(size_t size, uint32_t seed);
