#pragma once

#include <cstddef>

// Number of calls to any global operator new in this test executable so far.
std::size_t allocationCount() noexcept;
