/*
 * Follows images from Decode through the worker threads to their callbacks, and checks the memory
 * estimate that DecodeMemoryBytes gives. The pool tests share one order: hand images in, wait
 * until the queue is idle, then Drain, which runs the callbacks on the calling thread. Results
 * looked at before Drain would still be missing. The queue is declared before the pool so that it
 * outlives it.
 */
#include "platform/backends/image_decoding/image_decode_pool.h"

#include "tests/platform/backends/image_decoding/test_image_encoder.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>

namespace orvane {
namespace {

using namespace test_images;

TEST(ImageDecodePool, ResultsReachTheirCallbacksOnTheMainThreadOnlyInDrain)
{
    MainThreadQueue queue;
    ImageDecodePool pool(queue, 3);
    const std::vector<std::string> inputs = {
        EncodeJpeg(OpaqueQuadrants(160, 90)),
        "not an image",
        EncodePng(Quadrants(30, 40)),
        EncodeWebP(Quadrants(50, 10)),
    };
    // Keyed by input index, as three workers may finish in any order.
    std::map<int, ImageDecodeResult> results;
    std::vector<std::thread::id> threads;
    for (int i = 0; i < int(inputs.size()); ++i)
        pool.Decode(inputs[std::size_t(i)], [&, i](ImageDecodeResult result) {
            // No lock is needed around these containers, since callbacks run inside Drain on this
            // thread.
            threads.push_back(std::this_thread::get_id());
            results.emplace(i, std::move(result));
        });
    // A fast worker may already have finished one.
    EXPECT_LE(queue.WorkInFlight(), 4);

    ASSERT_TRUE(queue.WaitForIdle(std::chrono::seconds(30)));
    EXPECT_TRUE(results.empty()) << "a callback ran on a worker thread";
    // The undecodable input counts too: a failure is delivered like a picture.
    EXPECT_EQ(queue.Drain(), 4u);

    EXPECT_EQ(threads, std::vector<std::thread::id>(4, std::this_thread::get_id()));
    ASSERT_EQ(results.size(), 4u);
    EXPECT_EQ(results[0].texture->Aspect(), 160.0f / 90.0f);
    EXPECT_EQ(results[1].failure, ImageFailure::UnknownFormat);
    EXPECT_EQ(results[2].texture->Width(), 30);
    EXPECT_EQ(results[3].texture->Height(), 10);
}

TEST(ImageDecodePool, AppliesItsLimits)
{
    MainThreadQueue queue;
    ImageDecodePool pool(queue, 1, ImageDecodeLimits { 100, 100 });
    std::optional<ImageDecodeResult> result;
    // 11 x 10 makes 110 pixels: each side is well under 100, the product just over it.
    pool.Decode(EncodePng(Quadrants(11, 10)), [&](ImageDecodeResult r) { result = std::move(r); });
    ASSERT_TRUE(queue.WaitForIdle(std::chrono::seconds(30)));
    queue.Drain();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->failure, ImageFailure::TooLarge);
}

TEST(ImageDecodePool, DestroyingThePoolDropsWaitingImagesAndEndsTheirWork)
{
    MainThreadQueue queue;
    // Outside the block because Drain may still run callbacks after the pool is gone.
    int delivered = 0;
    {
        // A single worker with 50 images leaves most of them waiting when the block ends.
        ImageDecodePool pool(queue, 1);
        const auto jpeg = EncodeJpeg(PhotoLike(400, 300));
        for (int i = 0; i < 50; ++i)
            pool.Decode(jpeg, [&](ImageDecodeResult) { ++delivered; });
    }
    // No ticket outlives the pool, so the clock never waits for a decode that cannot come.
    EXPECT_EQ(queue.WorkInFlight(), 0);
    queue.Drain();
    // Only an upper bound, as timing decides how many decodes finish before the pool goes.
    EXPECT_LT(delivered, 50);
}

TEST(ImageDecodePool, KeepsThePixelsOfTheDecodesInFlightWithinItsBudget)
{
    constexpr std::uint64_t MIB = 1024 * 1024;
    MainThreadQueue queue;
    ImageDecodeLimits limits;
    // Room for two of the 512 x 512 pictures (1 MiB of pixels each) at once, not for four.
    limits.maxBytesInFlight = 2 * MIB + MIB / 2;
    ImageDecodePool pool(queue, 4, limits);
    const auto picture = EncodePng(PhotoLike(512, 512));
    // 512 x 512 x 4 bytes is exactly 1 MiB; the budget of 2.5 MiB relies on it.
    ASSERT_EQ(DecodeMemoryBytes(picture), MIB);
    // One picture above the whole budget still comes, on its own.
    const auto huge = EncodePng(PhotoLike(1024, 1024));
    int decoded = 0;
    // The huge picture goes in seventh, with small ones before and after it that must also get
    // through.
    for (int i = 0; i < 12; ++i)
        pool.Decode(i == 6 ? huge : picture, [&](ImageDecodeResult result) { decoded += result.Succeeded() ? 1 : 0; });
    ASSERT_TRUE(queue.WaitForIdle(std::chrono::seconds(60)));
    queue.Drain();
    EXPECT_EQ(decoded, 12);
    // Small ones within the budget reach 2 MiB at most, and one running beside the huge picture
    // would make 5.
    EXPECT_EQ(pool.PeakBytesInFlight(), 4 * MIB) << "the huge one alone";
}

TEST(DecodeMemoryBytes, CountsThePixelsAtTheScaleEachFormatDecodesAtAndThePlacedCopy)
{
    const ImageSize cell { 200, 200, ImageFit::Fill };
    const auto jpeg = EncodeJpeg(PhotoLike(1600, 900));
    const auto webp = EncodeWebP(PhotoLike(1600, 900));
    const auto png = EncodePng(PhotoLike(1600, 900));
    constexpr std::uint64_t WHOLE = 1600ull * 900 * 4;
    EXPECT_EQ(DecodeMemoryBytes(jpeg), WHOLE);
    EXPECT_EQ(DecodeMemoryBytes(webp), WHOLE);
    EXPECT_EQ(DecodeMemoryBytes(png), WHOLE);
    // JPEG at a quarter (400 x 225), WebP at just what covers the cell (356 x 200), each plus the cell.
    EXPECT_EQ(DecodeMemoryBytes(jpeg, cell), 400ull * 225 * 4 + 200 * 200 * 4);
    // 1600 x 200 / 900 is 355.6, rounded up to 356 so that the width falls no short of the scale.
    EXPECT_EQ(DecodeMemoryBytes(webp, cell), 356ull * 200 * 4 + 200 * 200 * 4);
    // A PNG cannot be decoded smaller.
    EXPECT_EQ(DecodeMemoryBytes(png, cell), WHOLE + 200 * 200 * 4);
    // The header alone is enough for the estimate: this file has no pixel data.
    EXPECT_EQ(DecodeMemoryBytes(PngHeaderOnly(8192, 8192)), 8192ull * 8192 * 4);
    EXPECT_EQ(DecodeMemoryBytes("not an image"), 0u);
}

TEST(ImageDecodePool, DefaultWorkerCountIsBetweenOneAndFour)
{
    EXPECT_GE(ImageDecodePool::DefaultWorkerCount(), 1);
    EXPECT_LE(ImageDecodePool::DefaultWorkerCount(), 4);
    MainThreadQueue queue;
    // Zero workers are raised to one, as with none no image would be decoded.
    EXPECT_EQ(ImageDecodePool(queue, 0).WorkerCount(), 1);
}

}
}
