/*
 * Folds a message into eight 32-bit state words, one 64-byte block at a time, and writes them out
 * as the digest. Add compresses whole blocks straight from the input when nothing is waiting and
 * keeps the remainder in _Block, while _Length counts every byte for the padding. Finish pads that
 * remainder and compresses it. The free functions run a fresh hasher over one piece, so both ways
 * give the same digest.
 */
#include "platform/core/sha256.h"

#include <algorithm>

namespace orvane {

namespace {

constexpr std::uint32_t ROUND_CONSTANTS[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

constexpr std::uint32_t Rotr(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

// Updates state in place and reads exactly 64 bytes of block, so the caller must have that many.
// Additions wrap modulo 2^32, as the algorithm requires.
void Compress(std::uint32_t state[8], const std::uint8_t block[64])
{
    std::uint32_t w[64];
    for (int i = 0; i < 16; ++i)
        w[i] = std::uint32_t(block[4 * i]) << 24 | std::uint32_t(block[4 * i + 1]) << 16 | std::uint32_t(block[4 * i + 2]) << 8 | block[4 * i + 3];
    for (int i = 16; i < 64; ++i) {
        const std::uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const std::uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4], f = state[5], g = state[6], h = state[7];
    for (int i = 0; i < 64; ++i) {
        const std::uint32_t t1 = h + (Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25)) + ((e & f) ^ (~e & g)) + ROUND_CONSTANTS[i] + w[i];
        const std::uint32_t t2 = (Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        // The shift runs from h down so that each variable takes its neighbour's old value; t1 and
        // t2 are computed first because they need all eight old values.
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    state[0] += a, state[1] += b, state[2] += c, state[3] += d, state[4] += e, state[5] += f, state[6] += g, state[7] += h;
}

}

void Sha256Hasher::Add(std::string_view bytes)
{
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    std::size_t size = bytes.size();
    _Length += size;
    while (size > 0) {
        // Only an empty buffer allows this shortcut, or these bytes would overtake the waiting
        // ones. On a fresh hasher, 100 bytes compress 64 here and buffer 36; 30 more then fill the
        // block with 28 and leave 2 waiting.
        if (_Buffered == 0 && size >= 64) {
            Compress(_State, data);
            data += 64;
            size -= 64;
            continue;
        }
        const std::size_t take = std::min<std::size_t>(64 - _Buffered, size);
        for (std::size_t i = 0; i < take; ++i)
            _Block[_Buffered + i] = data[i];
        _Buffered += take;
        data += take;
        size -= take;
        if (_Buffered == 64) {
            Compress(_State, _Block);
            _Buffered = 0;
        }
    }
}

std::array<std::uint8_t, 32> Sha256Hasher::Finish()
{
    // The tail, the 0x80 marker and the length in bits (64-bit, big-endian) in one or two blocks.
    std::uint8_t tail[128] = {};
    for (std::size_t i = 0; i < _Buffered; ++i)
        tail[i] = _Block[i];
    tail[_Buffered] = 0x80;
    // Add leaves at most 63 bytes waiting. The marker takes 1 byte and the length 8, so 55 waiting
    // bytes just fill one block (55 + 1 + 8 = 64) and 56 need a second.
    const std::size_t tailSize = _Buffered < 56 ? 64 : 128;
    const std::uint64_t bits = _Length * 8;
    for (int i = 0; i < 8; ++i)
        tail[tailSize - 1 - i] = std::uint8_t(bits >> (8 * i));
    for (std::size_t offset = 0; offset < tailSize; offset += 64)
        Compress(_State, tail + offset);
    std::array<std::uint8_t, 32> digest {};
    // Shifting writes the high byte first whatever the machine's byte order: 0x6a09e667 becomes
    // 6a, 09, e6, 67.
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 4; ++j)
            digest[4 * i + j] = std::uint8_t(_State[i] >> (24 - 8 * j));
    return digest;
}

std::string Sha256Hasher::FinishHex()
{
    static constexpr char HEX[] = "0123456789abcdef";
    std::string text;
    for (auto byte : Finish()) {
        text += HEX[byte >> 4];
        text += HEX[byte & 0xF];
    }
    return text;
}

std::array<std::uint8_t, 32> Sha256(std::string_view bytes)
{
    Sha256Hasher hasher;
    hasher.Add(bytes);
    return hasher.Finish();
}

std::string Sha256Hex(std::string_view bytes)
{
    Sha256Hasher hasher;
    hasher.Add(bytes);
    return hasher.FinishHex();
}

}
