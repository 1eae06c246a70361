// SPDX-License-Identifier: MIT
#include "counting_new.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> gAllocations{0};
}  // namespace

void* operator new(std::size_t size) {
    // Counted before malloc is tried, so a request that then throws counts too.
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null without being out of memory, so an empty request asks for 1 byte
    // and does not throw.
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

long cltest::AllocationCount() {
    return gAllocations.load(std::memory_order_relaxed);
}
