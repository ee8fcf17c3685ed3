/*
 * Checks the shortest number texts and the SHA-256 digests against fixed results, and hashing in
 * chunks against hashing in one call.
 */
#include "platform/core/float_text.h"
#include "platform/core/sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace orvane {
namespace {

// The texts std::to_chars writes; the wasm build writes them without it.
TEST(FloatText, TheShortestTextThatReadsBackInTheShorterForm)
{
    struct Case {
        double value;
        const char* text;
    };
    // The shorter of the plain and exponent forms wins, and a tie goes to the plain one: 0.001 and
    // 1e-03 both take five characters, while 0.00001 takes seven against five for 1e-05.
    const Case cases[] = {
        { 0, "0" }, { 1, "1" }, { 0.5, "0.5" }, { 0.1, "0.1" }, { -2.25, "-2.25" }, { 150, "150" },
        { 100, "100" }, { 1e21, "1e+21" }, { 123456789012.0, "123456789012" }, { 0.001, "0.001" },
        { 1.5e-7, "1.5e-07" }, { 1e-5, "1e-05" }, { 0.30000000000000004, "0.30000000000000004" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShortestDoubleText(c.value), c.text) << c.text;
    // Digits are chosen for float precision; widened to double first, 0.7f would print as
    // 0.699999988079071.
    EXPECT_EQ(ShortestFloatText(0.7f), "0.7");
    EXPECT_EQ(ShortestFloatText(1.0f), "1");
    EXPECT_EQ(ShortestFloatText(0.33333334f), "0.33333334");
}

// Known digests (FIPS 180-4 examples), and lengths around the padding's block edge.
TEST(Sha256, KnownDigestsAndBlockEdges)
{
    EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(Sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
        "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // Padding needs at least 9 bytes, a marker byte and an 8-byte length: 55 + 9 fills one 64-byte
    // block, 56 spills into a second, and 64 leaves the padding a block of its own.
    EXPECT_EQ(Sha256Hex(std::string(55, 'a')), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318");
    EXPECT_EQ(Sha256Hex(std::string(56, 'a')), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a");
    EXPECT_EQ(Sha256Hex(std::string(64, 'a')), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb");
    EXPECT_EQ(Sha256Hex(std::string(1000000, 'a')), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

// A file streamed through a buffer gets the digest of its whole content, whatever the chunks' sizes
// are against the 64-byte blocks.
TEST(Sha256, ChunksGiveTheDigestOfTheWhole)
{
    std::string text;
    // The 26-letter cycle does not divide 64, so neighbouring blocks differ and a skipped or
    // repeated block would change the digest.
    for (int i = 0; i < 300; ++i)
        text += static_cast<char>('a' + i % 26);
    // These sizes fill a block byte by byte, stop just short of it, match it, overrun it by one
    // and span several.
    for (std::size_t chunk : { 1u, 7u, 63u, 64u, 65u, 200u }) {
        Sha256Hasher hasher;
        // substr shortens the last chunk to what is left: 300 bytes in steps of 200 give 200 and
        // 100.
        for (std::size_t offset = 0; offset < text.size(); offset += chunk)
            hasher.Add(std::string_view(text).substr(offset, chunk));
        EXPECT_EQ(hasher.FinishHex(), Sha256Hex(text)) << chunk;
    }
}

}
}
