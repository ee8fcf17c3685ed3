#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace orvane {

// SHA-256 (FIPS 180-4) of a byte string, our own so that every platform checks files the same way
// without a crypto library (the browser's digest is asynchronous). Not for secrets: for checking
// that a file is the one an index names.
std::array<std::uint8_t, 32> Sha256(std::string_view bytes);
// The digest as 64 lower-case hex digits.
std::string Sha256Hex(std::string_view bytes);

// The same digest over bytes that come a chunk at a time (a file streamed through a buffer).
class Sha256Hasher {
public:
    void Add(std::string_view bytes);
    // The digest of everything added; the hasher is spent afterwards.
    std::array<std::uint8_t, 32> Finish();
    std::string FinishHex();

private:
    std::uint32_t _State[8] = { 0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19 };
    std::uint8_t _Block[64] = {};
    std::size_t _Buffered = 0;
    std::uint64_t _Length = 0;
};

}
