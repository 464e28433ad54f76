#pragma once

#include <array>

// One colouring section of the chain: how the panel and the host name it, which parameters drive
// it, and where it runs in the processing order.
struct SectionInfo
{
    const char* displayName;
    const char* amountId;
    const char* enabledId;
    int slot;   // 1..5, the position in processing order; slots 0 and 6 are the input and output gains
};

// Table order (Body, Tape, Sheen, Attack, Density) is the order of the products' variant indexes;
// processing order is given by each row's slot.
extern const std::array<SectionInfo, 5> sectionTable;

constexpr int inputSlot = 0;
constexpr int outputSlot = 6;
constexpr int numSlots = 7;

// The section row with the given processing slot (1..5).
const SectionInfo& sectionInSlot (int slot);
