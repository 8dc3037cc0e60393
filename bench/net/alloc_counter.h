// Counts heap allocations in the benchmark binary (global operator new is replaced in
// alloc_counter.cpp), so a benchmark can report allocations per packet.
#pragma once

#include <cstdint>

namespace netbench {
uint64_t allocationCount();
}
