/*
 * Replaces the global operator new and delete functions with ones over malloc and free, so
 * allocations on any thread reach one shared tally. Constructing a counter zeroes that tally and
 * opens a scope; allocations add to it only while some scope is open, and destruction closes the
 * scope. Both numbers are process-wide, so a counter opened inside another restarts the tally the
 * outer one reads.
 */
#include "tests/support/AllocationCounter.h"

#include <cstdlib>
#include <new>

std::atomic<int> AllocationCounter::openScopes { 0 };
std::atomic<std::size_t> AllocationCounter::allocations { 0 };

AllocationCounter::AllocationCounter()
{
    allocations = 0;
    ++openScopes;
}

AllocationCounter::~AllocationCounter() { --openScopes; }

std::size_t AllocationCounter::count() const noexcept { return allocations.load(); }

void AllocationCounter::noteAllocation() noexcept
{
    if (openScopes.load (std::memory_order_relaxed) > 0)
        ++allocations;
}

namespace
{
void* allocate (std::size_t size)
{
    AllocationCounter::noteAllocation();
    // malloc may return null for zero bytes, but operator new must return a non-null pointer, so
    // an empty request asks for one byte.
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    AllocationCounter::noteAllocation();
    const auto align = static_cast<std::size_t> (alignment);
    // aligned_alloc wants a size that is a multiple of the alignment, so it is rounded up: 100
    // bytes at alignment 64 become (100 + 63) / 64 * 64 = 128.
    if (void* p = std::aligned_alloc (align, (size + align - 1) / align * align))
        return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
