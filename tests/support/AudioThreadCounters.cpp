/*
 * Takes the place of the global allocation functions and of pthread_mutex_lock, adding to
 * per-thread counts on the way to malloc or the real lock. An instance zeroes its thread's counts
 * and sets a flag that both hooks test, and its destructor clears the flag. Flag and counts are
 * thread_local, so the hooks need no synchronisation, and an instance must be made, read and
 * destroyed on the thread it measures.
 */
#include "tests/support/AudioThreadCounters.h"

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
thread_local bool counting = false;
thread_local std::size_t allocationCount = 0;
thread_local std::size_t lockCount = 0;

void* allocate (std::size_t size)
{
    if (counting)
        ++allocationCount;
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    if (counting)
        ++allocationCount;
    // aligned_alloc takes sizes in whole multiples of the alignment: 40 bytes at alignment 32 are
    // rounded up to 64.
    const auto align = static_cast<std::size_t> (alignment);
    if (void* p = std::aligned_alloc (align, (size + align - 1) / align * align))
        return p;
    throw std::bad_alloc();
}

using LockFunction = int (*) (pthread_mutex_t*);

// No function-local static here: its guard could itself take a lock.
std::atomic<LockFunction> realLockFunction { nullptr };

LockFunction realLock()
{
    auto function = realLockFunction.load (std::memory_order_relaxed);
    if (function == nullptr)
    {
        // RTLD_NEXT searches the objects loaded after this one, so it finds the library's lock and
        // not the replacement below, which would call itself without end.
        function = reinterpret_cast<LockFunction> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));
        // Relaxed order is enough: threads that race here look up the same address, and nothing
        // else is published with it.
        realLockFunction.store (function, std::memory_order_relaxed);
    }
    return function;
}

// Looked up before main, while only one thread runs.
[[maybe_unused]] const LockFunction lookedUpEarly = realLock();
}   // namespace

AudioThreadCounters::AudioThreadCounters() noexcept
{
    allocationCount = 0;
    lockCount = 0;
    // Counting starts last, once both counts are zero.
    counting = true;
}

AudioThreadCounters::~AudioThreadCounters()
{
    // The counts stay as they are; only the flag goes down. It is one flag per thread, so
    // instances on a thread must not overlap.
    counting = false;
}

std::size_t AudioThreadCounters::allocations() const noexcept
{
    return allocationCount;
}
std::size_t AudioThreadCounters::locks() const noexcept
{
    return lockCount;
}

extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    if (counting)
        ++lockCount;
    return realLock() (mutex);
}

void* operator new (std::size_t size)
{
    return allocate (size);
}
void* operator new[] (std::size_t size)
{
    return allocate (size);
}
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new (std::size_t size, std::align_val_t a)
{
    return allocateAligned (size, a);
}
void* operator new[] (std::size_t size, std::align_val_t a)
{
    return allocateAligned (size, a);
}
void operator delete (void* p) noexcept
{
    std::free (p);
}
void operator delete[] (void* p) noexcept
{
    std::free (p);
}
void operator delete (void* p, std::size_t) noexcept
{
    std::free (p);
}
void operator delete[] (void* p, std::size_t) noexcept
{
    std::free (p);
}
void operator delete (void* p, std::align_val_t) noexcept
{
    std::free (p);
}
void operator delete[] (void* p, std::align_val_t) noexcept
{
    std::free (p);
}
void operator delete (void* p, std::size_t, std::align_val_t) noexcept
{
    std::free (p);
}
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept
{
    std::free (p);
}
