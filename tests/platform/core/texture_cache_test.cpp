#include "platform/core/texture_cache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvane {
namespace {

// A side x side texture: side * side * 4 bytes.
std::shared_ptr<const Texture> Square(int side)
{
    return Texture::FromRgba(side, side, std::vector<std::uint8_t>(std::size_t(side) * std::size_t(side) * 4, 9));
}

TEST(TextureCache, TheLeastRecentlyUsedGoFirstAndTheBudgetIsNeverPassed)
{
    // Room for three 16 x 16 textures (1 KiB each).
    TextureCache cache(3 * 1024);
    for (const char* key : { "a", "b", "c" })
        cache.Insert(key, Square(16));
    EXPECT_NE(cache.Find("a"), nullptr); // a is now the most recent
    cache.Insert("d", Square(16));
    EXPECT_FALSE(cache.Contains("b"));
    EXPECT_TRUE(cache.Contains("a"));
    EXPECT_TRUE(cache.Contains("c"));
    EXPECT_EQ(cache.Bytes(), 3u * 1024);
    // Replacing an entry counts its new size, not both.
    cache.Insert("a", Square(8));
    EXPECT_EQ(cache.Bytes(), 2u * 1024 + 256);
    EXPECT_LE(cache.PeakBytes(), cache.BudgetBytes());
}

TEST(TextureCache, WhatCannotBeKeptIsNotAndThePlaceholderCostsNothing)
{
    TextureCache cache(1024);
    cache.Insert("small", Square(16));
    cache.Insert("huge", Square(64));
    EXPECT_FALSE(cache.Contains("huge"));
    EXPECT_TRUE(cache.Contains("small")) << "a texture over the budget evicts nothing";
    cache.Insert("failed", Texture::Placeholder());
    EXPECT_EQ(cache.Bytes(), 1024u);
    EXPECT_EQ(cache.Find("failed"), Texture::Placeholder());
    cache.Insert("small", nullptr);
    EXPECT_FALSE(cache.Contains("small"));
}

TEST(TextureCache, AnEvictedTextureLivesOnWhileAViewHoldsIt)
{
    TextureCache cache(1024);
    cache.Insert("shown", Square(16));
    std::shared_ptr<const Texture> drawn = cache.Find("shown");
    cache.Insert("next", Square(16));
    EXPECT_FALSE(cache.Contains("shown"));
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->Width(), 16);
    cache.SetBudgetBytes(0);
    EXPECT_EQ(cache.Count(), 0u);
    EXPECT_EQ(cache.Bytes(), 0u);
}

}
}
