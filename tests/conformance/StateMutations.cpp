/*
 * Damages a copy of a saved block in one of several ways. mutate() copies the block into a
 * std::string, hands it by value to a function drawn from the mutations table, and returns the
 * result as a new block, so the original is never touched. Each choice comes from the caller's
 * generator, so the same seed and original repeat the damage.
 */
#include "tests/conformance/StateMutations.h"

#include <cstring>
#include <string>

namespace
{
using Bytes = std::string;

char anyByte (std::mt19937& random)
{
    return (char) (random() & 0xff);
}

Bytes truncated (Bytes bytes, std::mt19937& random)
{
    // The remainder is below the size, so at least one byte goes; the empty case is split off
    // because % 0 is undefined.
    bytes.resize (bytes.empty() ? 0 : random() % bytes.size());
    return bytes;
}

Bytes bitsFlipped (Bytes bytes, std::mt19937& random)
{
    // Two flips may hit the same bit and cancel out, so the bytes can come back unchanged.
    for (int flips = 1 + (int) (random() % 8); flips > 0 && ! bytes.empty(); --flips)
        bytes[random() % bytes.size()] ^= (char) (1u << (random() % 8));
    return bytes;
}

Bytes bytesOverwritten (Bytes bytes, std::mt19937& random)
{
    for (int count = 1 + (int) (random() % 8); count > 0 && ! bytes.empty(); --count)
        bytes[random() % bytes.size()] = anyByte (random);
    return bytes;
}

Bytes bytesInserted (Bytes bytes, std::mt19937& random)
{
    Bytes inserted;
    for (int count = 1 + (int) (random() % 16); count > 0; --count)
        inserted += anyByte (random);
    // The + 1 allows insertion at the very end and keeps the divisor above zero for empty input.
    bytes.insert (random() % (bytes.size() + 1), inserted);
    return bytes;
}

Bytes bytesDeleted (Bytes bytes, std::mt19937& random)
{
    // erase() stops at the end of the string when the count runs past it.
    if (! bytes.empty())
        bytes.erase (random() % bytes.size(), 1 + random() % 32);
    return bytes;
}

// Text a value attribute should never hold, and values at and beyond the edges of every range.
const char* const oddValues[] = { "nan",     "NaN", "inf",   "-inf", "1e39", "-1e39", "3.4e38",
                                  "1e-45",   "",    " ",     "abc",  "0x10", "7",     "-7",
                                  "1000000", "-0",  "0.5.5", "1e",   "--1",  "+1",    "999999999999" };

// Replaces one value="..." text and corrects the length field after the magic number.
Bytes oddValue (Bytes bytes, std::mt19937& random)
{
    std::vector<size_t> values;
    // The 7 skips value=" with its quote, so each entry is where a value's text starts.
    for (auto at = bytes.find ("value=\""); at != Bytes::npos; at = bytes.find ("value=\"", at + 1))
        values.push_back (at + 7);
    if (values.empty() || bytes.size() < 8)
        return bitsFlipped (bytes, random);

    const size_t start = values[random() % values.size()];
    const size_t end = bytes.find ('"', start);
    if (end == Bytes::npos)
        return bytes;

    const Bytes replacement = oddValues[random() % std::size (oddValues)];
    bytes.replace (start, end - start, replacement);

    std::uint32_t length = 0;
    std::memcpy (&length, bytes.data() + 4, 4);
    // Only the difference is applied: "0.25" replaced by "nan" lowers the length by 1. Unsigned
    // arithmetic wraps, so a shorter text works as well as a longer one.
    length = juce::ByteOrder::swapIfBigEndian (length) + (std::uint32_t) replacement.size()
        - (std::uint32_t) (end - start);
    length = juce::ByteOrder::swapIfBigEndian (length);
    std::memcpy (bytes.data() + 4, &length, 4);
    return bytes;
}

Bytes randomBytes (Bytes, std::mt19937& random)
{
    Bytes bytes;
    if (random() % 2 == 0)
        bytes = "VC2!";   // the magic number, so the reader gets further
    for (size_t count = random() % 600; count > 0; --count)
        bytes += anyByte (random);
    return bytes;
}

using Mutation = Bytes (*) (Bytes, std::mt19937&);
const Mutation mutations[] = { truncated,    bitsFlipped, bytesOverwritten, bytesInserted,
                               bytesDeleted, oddValue,    randomBytes };
}   // namespace

juce::MemoryBlock mutate (const juce::MemoryBlock& original, std::mt19937& random)
{
    const auto mutation = mutations[random() % std::size (mutations)];
    const auto bytes = mutation (Bytes (static_cast<const char*> (original.getData()), original.getSize()), random);
    return { bytes.data(), bytes.size() };
}
