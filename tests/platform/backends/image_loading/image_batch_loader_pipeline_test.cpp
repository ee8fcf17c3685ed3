#include "platform/backends/image_loading/cached_image_batch_loader.h"

#include "tests/support/test_file_writer.h"
#include "tools/content-service/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>

namespace orvane {
namespace {

using namespace std::chrono_literals;

constexpr int IMAGE_COUNT = 6;

// Passes requests to the real client and notes, for each answer, how many requests had been sent
// once the loader had taken the answer in — before any decode of it could have reported.
class WatchingClient final : public HttpClient {
public:
    explicit WatchingClient(HttpClient& inner)
        : _Inner(inner)
    {
    }
    void Send(HttpRequest request, Completion onDone) override
    {
        ++sent;
        if (onSend)
            onSend();
        _Inner.Send(std::move(request), [this, onDone = std::move(onDone)](HttpResponse response) {
            onDone(std::move(response));
            sentAfterAnswer.push_back(sent);
        });
    }
    void SetNetworkEnabled(bool enabled) override { _Inner.SetNetworkEnabled(enabled); }
    bool IsNetworkEnabled() const override { return _Inner.IsNetworkEnabled(); }

    int sent = 0;
    std::vector<int> sentAfterAnswer;
    std::function<void()> onSend;

private:
    HttpClient& _Inner;
};

class ImageBatchLoaderPipelineTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(local.Started());
        std::random_device seed;
        folder = std::filesystem::temp_directory_path() / ("orvane-pipeline-" + std::to_string(seed()));
        cache = OpenCache();
        ASSERT_NE(cache, nullptr);
    }
    void TearDown() override
    {
        loader.reset();
        cache.reset();
        std::filesystem::remove_all(folder);
    }

    std::unique_ptr<ImageDiskCache> OpenCache()
    {
        ImageDiskCacheOptions options;
        options.folder = ImageDiskCache::FolderIn(folder);
        return ImageDiskCache::Open(options);
    }

    std::string Url(int number) const { return local.service.BaseUrl() + "/assets/" + SyntheticSpace::FileName(number); }
    std::vector<std::string> Urls(int count) const
    {
        std::vector<std::string> urls;
        for (int i = 1; i <= count; ++i)
            urls.push_back(Url(i));
        return urls;
    }
    std::uint32_t ExpectedColour(int number) const
    {
        const auto& bytes = local.service.Space().Files.at(SyntheticSpace::FileName(number)).bytes;
        return DecodeImage(bytes).texture->PixelAt(0, 0);
    }

    // Drives the queue until `done` holds or the limit passes: the pictures arrive over real HTTP and
    // are decoded on worker threads, in real time.
    bool DriveUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            queue.WaitForIdle(50ms);
            queue.Drain();
        }
        return done();
    }

    void ExpectServedFromCache(const std::vector<ImageLoadResult>& progress)
    {
        ASSERT_EQ(progress.size(), std::size_t(IMAGE_COUNT));
        for (const ImageLoadResult& result : progress) {
            SCOPED_TRACE("position " + std::to_string(result.position));
            EXPECT_TRUE(result.succeeded);
            EXPECT_TRUE(result.fromCache);
            EXPECT_EQ(result.texture->PixelAt(0, 0), ExpectedColour(result.position + 1));
        }
    }

    LocalService local { SyntheticSpace::Gallery(IMAGE_COUNT) };
    MainThreadQueue queue;
    TestFileWriter files { queue };
    std::unique_ptr<CurlHttpClient> client = local.MakeClient(queue);
    std::filesystem::path folder;
    std::unique_ptr<ImageDiskCache> cache;
    std::unique_ptr<ImageDecodePool> pool = std::make_unique<ImageDecodePool>(queue);
    std::unique_ptr<CachedImageBatchLoader> loader;
};

TEST_F(ImageBatchLoaderPipelineTest, AnArrivedBodyFreesItsPlaceWhileTheImageStillDecodes)
{
    // One decode worker, so decodes queue up behind each other while downloads go on.
    pool = std::make_unique<ImageDecodePool>(queue, 1);
    WatchingClient watching(*client);
    std::vector<ImageLoadResult> progress;
    std::vector<std::size_t> decodedAtSend;
    watching.onSend = [&] { decodedAtSend.push_back(progress.size()); };
    loader = std::make_unique<CachedImageBatchLoader>(queue, watching, *pool, files, nullptr);
    // Long enough that the first three answers overlap on the server even under the sanitizers.
    local.service.SetFault("assets", Fault::Delay(300ms));

    ImageBatchSettings settings;
    settings.maxInFlight = 3;
    bool completed = false;
    loader->LoadBatch(Urls(IMAGE_COUNT), settings, [&](const ImageLoadResult& result) { progress.push_back(result); },
        [&](std::vector<std::shared_ptr<const Texture>>) { completed = true; });
    ASSERT_TRUE(DriveUntil([&] { return completed; }));

    // Each answer started the next download before the loader handed control back, i.e. before
    // its decode could have reported; the last three answers have nothing left to start.
    ASSERT_EQ(watching.sentAfterAnswer.size(), std::size_t(IMAGE_COUNT));
    for (int answer = 0; answer < IMAGE_COUNT; ++answer)
        EXPECT_EQ(watching.sentAfterAnswer[std::size_t(answer)], std::min(IMAGE_COUNT, 3 + answer + 1))
            << "answer " << answer;
    ASSERT_EQ(decodedAtSend.size(), std::size_t(IMAGE_COUNT));
    EXPECT_EQ(decodedAtSend[3], 0u) << "the 4th download waited for a decode";

    EXPECT_EQ(local.service.Stats("assets").requests, IMAGE_COUNT);
    EXPECT_LE(local.service.Stats("assets").maxConcurrent, 3);
    EXPECT_EQ(progress.size(), std::size_t(IMAGE_COUNT));
}

TEST_F(ImageBatchLoaderPipelineTest, ABatchRightAfterAnImageFinishedFindsItInTheCache)
{
    loader = std::make_unique<CachedImageBatchLoader>(queue, *client, *pool, files, cache.get());

    // As each image of the first batch reports, a batch of that same address starts at once: its
    // lookup is handed in after the first batch's store and must see it.
    std::vector<ImageLoadResult> again;
    bool firstCompleted = false;
    loader->LoadBatch(
        Urls(IMAGE_COUNT), {},
        [&](const ImageLoadResult& result) {
            EXPECT_FALSE(result.fromCache);
            loader->LoadBatch({ Url(result.position + 1) }, {},
                [&again, position = result.position](const ImageLoadResult& cached) {
                    again.push_back(cached);
                    again.back().position = position;
                },
                {});
        },
        [&](std::vector<std::shared_ptr<const Texture>>) { firstCompleted = true; });
    ASSERT_TRUE(DriveUntil([&] { return firstCompleted && again.size() == std::size_t(IMAGE_COUNT); }));

    EXPECT_EQ(local.service.Stats("assets").requests, IMAGE_COUNT) << "the second batches asked the server";
    ExpectServedFromCache(again);
}

TEST_F(ImageBatchLoaderPipelineTest, DestroyingTheLoaderKeepsTheImagesItHadDownloaded)
{
    loader = std::make_unique<CachedImageBatchLoader>(queue, *client, *pool, files, cache.get());
    bool shutDown = false;
    loader->LoadBatch(Urls(IMAGE_COUNT), {}, {}, [&](std::vector<std::shared_ptr<const Texture>> textures) {
        EXPECT_EQ(textures.size(), std::size_t(IMAGE_COUNT));
        shutDown = true;
        // The quickest shutdown there is: the last image's store was handed in a moment ago.
        loader.reset();
    });
    ASSERT_TRUE(DriveUntil([&] { return shutDown; }));
    ASSERT_EQ(loader, nullptr);
    cache.reset();
    ASSERT_EQ(local.service.Stats("assets").requests, IMAGE_COUNT);
    local.service.ResetStats();

    // A new start of the app: a new cache and loader over the same folder.
    cache = OpenCache();
    ASSERT_NE(cache, nullptr);
    loader = std::make_unique<CachedImageBatchLoader>(queue, *client, *pool, files, cache.get());
    std::vector<ImageLoadResult> progress;
    bool completed = false;
    loader->LoadBatch(Urls(IMAGE_COUNT), {}, [&](const ImageLoadResult& result) { progress.push_back(result); },
        [&](std::vector<std::shared_ptr<const Texture>>) { completed = true; });
    ASSERT_TRUE(DriveUntil([&] { return completed; }));

    EXPECT_EQ(local.service.Stats("assets").requests, 0);
    ExpectServedFromCache(progress);
}

}
}
