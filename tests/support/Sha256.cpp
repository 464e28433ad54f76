/*
 * Computes SHA-256 incrementally. Bytes of any length gather in a 64-byte buffer, and each time it
 * fills, the block is compressed into eight running hash words. Asking for the digest pads the
 * stream through the same path and prints the words, so the object is spent afterwards.
 */
#include "tests/support/Sha256.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr std::array<uint32_t, 64> roundConstants {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

// n must lie between 1 and 31, because a shift by 32 is undefined for a 32-bit value.
constexpr uint32_t rotateRight (uint32_t v, int n) noexcept
{
    return (v >> n) | (v << (32 - n));
}
}   // namespace

Sha256::Sha256() noexcept
    : hash { 0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19 }
{
}

void Sha256::update (const void* data, size_t size) noexcept
{
    const auto* bytes = static_cast<const uint8_t*> (data);
    totalBytes += size;

    while (size > 0)
    {
        // Takes no more than the buffer has room for: with 60 bytes pending and 10 arriving, 4
        // complete the block and 6 start the next.
        const size_t taken = std::min (size, pending.size() - pendingSize);
        std::memcpy (pending.data() + pendingSize, bytes, taken);
        pendingSize += taken;
        bytes += taken;
        size -= taken;

        if (pendingSize == pending.size())
        {
            compressBlock (pending.data());
            pendingSize = 0;
        }
    }
}

std::string Sha256::hexDigest()
{
    // Read before padding, since update also adds the padding to totalBytes.
    const uint64_t totalBits = totalBytes * 8;
    const uint8_t one = 0x80, zero = 0;
    update (&one, 1);
    // Leaves exactly 8 bytes for the length. After a 3-byte message and the 0x80 mark, 52 zeros
    // reach 56; after a 60-byte one, 3 zeros finish that block and 56 more go into another.
    while (pendingSize != 56)
        update (&zero, 1);

    uint8_t length[8];
    for (int i = 0; i < 8; ++i)
        length[i] = (uint8_t) (totalBits >> (56 - 8 * i));
    // These 8 bytes, most significant first, fill the block and so trigger the last compression.
    update (length, 8);

    static const char* digits = "0123456789abcdef";
    std::string hex;
    for (const uint32_t word : hash)
        for (int shift = 28; shift >= 0; shift -= 4)
            hex += digits[(word >> shift) & 0xf];
    return hex;
}

void Sha256::compressBlock (const uint8_t* block) noexcept
{
    uint32_t w[64];
    // Words are read big-endian whatever the machine: bytes 61 62 63 80 give 0x61626380.
    for (int i = 0; i < 16; ++i)
        w[i] = (uint32_t) block[4 * i] << 24 | (uint32_t) block[4 * i + 1] << 16 | (uint32_t) block[4 * i + 2] << 8
            | block[4 * i + 3];
    for (int i = 16; i < 64; ++i)
    {
        const uint32_t s0 = rotateRight (w[i - 15], 7) ^ rotateRight (w[i - 15], 18) ^ (w[i - 15] >> 3);
        const uint32_t s1 = rotateRight (w[i - 2], 17) ^ rotateRight (w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }

    auto v = hash;
    for (int i = 0; i < 64; ++i)
    {
        const uint32_t s1 = rotateRight (v[4], 6) ^ rotateRight (v[4], 11) ^ rotateRight (v[4], 25);
        const uint32_t choice = (v[4] & v[5]) ^ (~v[4] & v[6]);
        const uint32_t t1 = v[7] + s1 + choice + roundConstants[(size_t) i] + w[i];
        const uint32_t s0 = rotateRight (v[0], 2) ^ rotateRight (v[0], 13) ^ rotateRight (v[0], 22);
        const uint32_t majority = (v[0] & v[1]) ^ (v[0] & v[2]) ^ (v[1] & v[2]);
        const uint32_t t2 = s0 + majority;
        // The right side is built in full from the old values before it is assigned, so the shift
        // along the array overwrites nothing still needed.
        v = { t1 + t2, v[0], v[1], v[2], v[3] + t1, v[4], v[5], v[6] };
    }

    // The rounds work on a copy; adding it to the previous hash chains this block to those before
    // it.
    for (size_t i = 0; i < 8; ++i)
        hash[i] += v[i];
}
