#pragma once

#include <atomic>
#include <cstddef>

// Counts every global operator new in the process while a scope is open. Linked into a test
// executable, it replaces the global allocation functions; executables that host plug-ins export
// them so the loaded module's allocations are counted too.
class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();

    std::size_t count() const noexcept;

    static void noteAllocation() noexcept;

private:
    static std::atomic<int> openScopes;
    static std::atomic<std::size_t> allocations;
};
