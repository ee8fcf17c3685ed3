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

}
