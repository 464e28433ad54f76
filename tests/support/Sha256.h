#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// SHA-256 over a stream of bytes: the reference outputs are held as digests, so a change of one bit
// anywhere in a render shows.
class Sha256
{
public:
    Sha256() noexcept;

    void update (const void* data, size_t size) noexcept;

    // The digest as 64 lower-case hex digits. Ends the stream.
    std::string hexDigest();

private:
    void compressBlock (const uint8_t* block) noexcept;

    std::array<uint32_t, 8> hash;
    std::array<uint8_t, 64> pending {};
    size_t pendingSize = 0;
    uint64_t totalBytes = 0;
};
