#include "platform/backends/image_loading/cached_image_batch_loader.h"

#include "content/images_api.h"
#include "platform/core/log.h"
#include "tests/platform/backends/image_decoding/test_image_encoder.h"
#include "tests/support/test_file_writer.h"
#include "tools/content-service/test_support.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <random>

namespace orvane {
namespace {

using namespace std::chrono_literals;

constexpr const char* CORRUPT_FILE = "corrupt.png";
constexpr const char* HUGE_FILE = "huge.png";

// Six good numbered images plus two that fail in different ways. The good ones stay intact, so a
// failing image can be placed between working neighbours in one batch.
ContentSpace SpaceWithBadFiles()
{
    ContentSpace space = SyntheticSpace::Gallery(6);
    // This is a copy, so cutting it in half leaves image 1 whole in the space; other tests compare
    // its pixels.
    std::string corrupt = space.Files[SyntheticSpace::FileName(1)].bytes;
    corrupt.resize(corrupt.size() / 2); // a PNG cut in half: the signature is right, the data is not
    space.Files[CORRUPT_FILE] = SpaceFile { corrupt, 0 };
    // A few bytes that claim 100000 x 100000 pixels.
    space.Files[HUGE_FILE] = SpaceFile { test_images::PngHeaderOnly(100000, 100000), 0 };
    return space;
}

// Passes requests to the real client and holds the answer for one address back until Release(), so
// that image finishes when the test says, whatever order the server answers in.
class HoldBackClient final : public HttpClient {
public:
    HoldBackClient(HttpClient& inner, std::string heldUrl)
        : _Inner(inner)
        , _HeldUrl(std::move(heldUrl))
    {
    }
    // Each request goes out at once and only the answer is delayed, so the held image still takes
    // part in the download like the others. The completion captures this client, which must
    // therefore outlive every answer still to come.
    void Send(HttpRequest request, Completion onDone) override
    {
        // Compared before the request is moved into the inner client on the next statement;
        // afterwards its url could no longer be relied on.
        const bool held = request.url == _HeldUrl;
        _Inner.Send(std::move(request), [this, held, onDone = std::move(onDone)](HttpResponse response) {
            // The flag is read when the answer arrives, not when the request is sent. If Release()
            // comes first, the answer passes straight through and nothing is left stuck.
            if (held && !_Released)
                _Held = [onDone, response = std::move(response)] { onDone(response); };
            else
                onDone(std::move(response));
        });
    }
    void Release()
    {
        _Released = true;
        // The slot is emptied before the stored answer runs, so a callback that gets back to
        // Release() cannot deliver the same answer twice. With nothing held yet, only the flag
        // changes.
        if (_Held)
            std::exchange(_Held, nullptr)();
    }
    void SetNetworkEnabled(bool enabled) override { _Inner.SetNetworkEnabled(enabled); }
    bool IsNetworkEnabled() const override { return _Inner.IsNetworkEnabled(); }

private:
    HttpClient& _Inner;
    std::string _HeldUrl;
    bool _Released = false;
    // Has room for one answer, so the held address should be requested only once before Release().
    std::function<void()> _Held;
};

// What one batch reported, in the order the callbacks ran. The progress entries are in finishing
// order, while the textures are in the order of the requested addresses.
struct BatchRecord {
    std::vector<ImageLoadResult> progress;
    // Empty until the completion runs, which is how the waiting loops tell an unfinished batch
    // from one that completed with an empty list.
    std::optional<std::vector<std::shared_ptr<const Texture>>> textures;
    // Progress reports seen when the completion ran.
    std::size_t progressAtCompletion = 0;
    int completions = 0;
};

class ImageBatchLoaderTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(local.Started());
        std::random_device seed;
        folder = std::filesystem::temp_directory_path() / ("orvane-loader-" + std::to_string(seed()));
        ImageDiskCacheOptions options;
        options.folder = ImageDiskCache::FolderIn(folder);
        options.now = [this] { return now; };
        cache = ImageDiskCache::Open(options);
        ASSERT_NE(cache, nullptr);
        loader = std::make_unique<CachedImageBatchLoader>(queue, *client, pool, files, cache.get());
    }
    void TearDown() override
    {
        loader.reset();
        std::filesystem::remove_all(folder);
    }

    std::string Url(const std::string& file) const { return local.service.BaseUrl() + "/assets/" + file; }
    std::string Url(int number) const { return Url(SyntheticSpace::FileName(number)); }
    // Images are numbered from 1 but positions count from 0, so the image at position i is number
    // i + 1. Urls(3) gives images 1, 2 and 3 at positions 0, 1 and 2.
    std::vector<std::string> Urls(int count) const
    {
        std::vector<std::string> urls;
        for (int i = 1; i <= count; ++i)
            urls.push_back(Url(i));
        return urls;
    }

    // The colour of image `number` as the service's own file decodes.
    std::uint32_t ExpectedColour(int number)
    {
        // Decodes the service's bytes directly in memory, without client, cache or loader, so the
        // expected value does not depend on what is being tested.
        const auto& bytes = local.service.Space().Files.at(SyntheticSpace::FileName(number)).bytes;
        return DecodeImage(bytes).texture->PixelAt(0, 0);
    }

    // Starts a batch and blocks until it completes or 20 seconds pass. On a timeout the record
    // comes back without textures, so callers must assert them before dereferencing. The optional
    // hook runs inside each progress callback, after the report is recorded, and gets the number
    // of reports so far.
    BatchRecord Run(std::vector<std::string> urls, ImageBatchSettings settings = {},
        std::function<void(std::size_t reports)> afterProgress = {})
    {
        // Shared with both callbacks, so a batch that outlasts the deadline still writes into live
        // memory after this function has returned.
        auto record = std::make_shared<BatchRecord>();
        loader->LoadBatch(
            std::move(urls), settings,
            [record, afterProgress](const ImageLoadResult& result) {
                record->progress.push_back(result);
                if (afterProgress)
                    afterProgress(record->progress.size());
            },
            [record](std::vector<std::shared_ptr<const Texture>> textures) {
                record->textures = std::move(textures);
                record->progressAtCompletion = record->progress.size();
                ++record->completions;
            });
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (!record->textures && std::chrono::steady_clock::now() < deadline) {
            queue.WaitForIdle(100ms);
            queue.Drain();
        }
        // Anything that would arrive late (a second completion) has had its chance.
        queue.WaitForIdle(200ms);
        queue.Drain();
        return *record;
    }

    LocalService local { SpaceWithBadFiles() };
    MainThreadQueue queue;
    TestFileWriter files { queue };
    std::unique_ptr<CurlHttpClient> client = local.MakeClient(queue);
    ImageDecodePool pool { queue };
    std::filesystem::path folder;
    std::chrono::system_clock::time_point now = std::chrono::system_clock::now();
    std::unique_ptr<ImageDiskCache> cache;
    std::unique_ptr<CachedImageBatchLoader> loader;
};

TEST_F(ImageBatchLoaderTest, KeepsAtMostTheConfiguredNumberInFlight)
{
    // Long enough that the first three overlap even with slow TLS handshakes.
    local.service.SetFault("assets", Fault::Delay(500ms));
    const BatchRecord record = Run(Urls(6));
    ASSERT_TRUE(record.textures);
    EXPECT_EQ(local.service.Stats("assets").requests, 6);
    // An exact match rather than an upper bound: fewer than three would mean the loader wasted
    // places, more that it broke its default limit.
    EXPECT_EQ(local.service.Stats("assets").maxConcurrent, 3);
}

TEST_F(ImageBatchLoaderTest, OutOfOrderImagesAreFiledUnderTheirPositions)
{
    // Image 1 finishes after images 2 and 3.
    HoldBackClient holdBack(*client, Url(1));
    loader = std::make_unique<CachedImageBatchLoader>(queue, holdBack, pool, files, cache.get());
    const BatchRecord record = Run(Urls(3), {}, [&](std::size_t reports) {
        if (reports == 2)
            holdBack.Release();
    });

    ASSERT_EQ(record.progress.size(), 3u);
    EXPECT_FLOAT_EQ(record.progress[0].progress, 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(record.progress[1].progress, 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(record.progress[2].progress, 1.0f);
    EXPECT_EQ(record.progress[2].position, 0) << "the delayed first image reports last";

    ASSERT_TRUE(record.textures);
    EXPECT_EQ(record.completions, 1);
    EXPECT_EQ(record.progressAtCompletion, 3u) << "completion comes after the last progress";
    ASSERT_EQ(record.textures->size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const auto& texture = (*record.textures)[std::size_t(i)];
        ASSERT_NE(texture, nullptr);
        EXPECT_FALSE(texture->IsPlaceholder());
        EXPECT_EQ(texture->PixelAt(0, 0), ExpectedColour(i + 1)) << "position " << i;
        EXPECT_EQ(record.progress[std::size_t(i)].texture, (*record.textures)[std::size_t(record.progress[std::size_t(i)].position)]);
    }
}

TEST_F(ImageBatchLoaderTest, WarmCacheServesEveryImageWithoutTheNetwork)
{
    // Fills the cache. The counters are reset afterwards so that only the second batch's requests
    // are counted.
    ASSERT_TRUE(Run(Urls(3)).textures);
    local.service.ResetStats();

    const BatchRecord warm = Run(Urls(3));
    EXPECT_EQ(local.service.Stats("assets").requests, 0);
    ASSERT_TRUE(warm.textures);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(warm.progress[std::size_t(i)].fromCache);
        EXPECT_EQ((*warm.textures)[std::size_t(i)]->PixelAt(0, 0), ExpectedColour(i + 1));
    }
}

TEST_F(ImageBatchLoaderTest, StaleCopyIsValidatedWithItsValidators)
{
    ASSERT_TRUE(Run(Urls(2)).textures);
    local.service.ResetStats();
    // Twice the default maximum age puts both copies well past their limit while they still lie on
    // disk.
    now += 2 * ImageBatchSettings::DEFAULT_MAX_CACHE_AGE;

    const BatchRecord stale = Run(Urls(2));
    EXPECT_EQ(local.service.Stats("assets").requests, 2);
    const auto headers = local.service.LastHeaders("assets");
    // Either conditional header will do, since which one is sent depends on the validators the
    // service gave with the first answer.
    EXPECT_TRUE(headers.count("if-none-match") || headers.count("if-modified-since"));
    ASSERT_TRUE(stale.textures);
    EXPECT_EQ((*stale.textures)[1]->PixelAt(0, 0), ExpectedColour(2));

    // The 304 renewed the copies: the next batch needs no network.
    local.service.ResetStats();
    ASSERT_TRUE(Run(Urls(2)).textures);
    EXPECT_EQ(local.service.Stats("assets").requests, 0);
}

TEST_F(ImageBatchLoaderTest, StaleCopyIsServedWhenTheNetworkIsDown)
{
    ASSERT_TRUE(Run(Urls(2)).textures);
    now += 2 * ImageBatchSettings::DEFAULT_MAX_CACHE_AGE;
    client->SetNetworkEnabled(false);
    CaptureLog log;

    const BatchRecord offline = Run(Urls(2));
    ASSERT_TRUE(offline.textures);
    EXPECT_FALSE((*offline.textures)[0]->IsPlaceholder());
    EXPECT_EQ((*offline.textures)[0]->PixelAt(0, 0), ExpectedColour(1));
    // One warning for each image served stale. The capture starts after the first batch, so
    // nothing from filling the cache is counted.
    EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 2u);
}

TEST_F(ImageBatchLoaderTest, StaleCopyIsServedAtOnceWithoutARequestWhenKnownToBeOffline)
{
    ASSERT_TRUE(Run(Urls(2)).textures);
    local.service.ResetStats();
    now += 2 * ImageBatchSettings::DEFAULT_MAX_CACHE_AGE;
    ImageBatchSettings settings;
    settings.offline = true;

    const BatchRecord offline = Run(Urls(2), settings);
    EXPECT_EQ(local.service.Stats("assets").requests, 0);
    ASSERT_TRUE(offline.textures);
    EXPECT_TRUE(offline.progress[0].fromCache);
    EXPECT_EQ((*offline.textures)[1]->PixelAt(0, 0), ExpectedColour(2));
}

struct FailureCase {
    const char* name;
    std::string file;
    std::size_t maxImageBytes = ImageBatchSettings::DEFAULT_MAX_IMAGE_BYTES;
    // Text that the warning naming the bad address must contain, which shows that the image failed
    // for the intended reason and not for another.
    const char* reason;
};

TEST_F(ImageBatchLoaderTest, FailedImagesYieldPlaceholdersAndTheBatchCompletes)
{
    const std::vector<FailureCase> cases {
        { "corrupt", CORRUPT_FILE, ImageBatchSettings::DEFAULT_MAX_IMAGE_BYTES, "Corrupt" },
        { "missing", "no-such-image.png", ImageBatchSettings::DEFAULT_MAX_IMAGE_BYTES, "404" },
        { "too many pixels", HUGE_FILE, ImageBatchSettings::DEFAULT_MAX_IMAGE_BYTES, "TooLarge" },
        // Every synthetic image is far larger than 20 bytes, so only the byte limit refuses it: on
        // its Content-Length, before the body is read.
        { "too many bytes", SyntheticSpace::FileName(5), 20, "(Content-Length) is larger than the limit of 20 bytes" },
    };
    for (const FailureCase& failure : cases) {
        SCOPED_TRACE(failure.name);
        CaptureLog log;
        ImageBatchSettings settings;
        settings.maxImageBytes = failure.maxImageBytes;
        // Images 1 and 2 may lie in the cache from the earlier cases. Without it, the tiny limit
        // is tested on answers from the server alone.
        if (failure.maxImageBytes < 1000)
            settings.useCache = false;
        const std::string bad = Url(failure.file);
        const BatchRecord record = Run({ Url(1), bad, Url(2) }, settings);

        ASSERT_TRUE(record.textures);
        EXPECT_EQ(record.completions, 1);
        ASSERT_EQ(record.progress.size(), 3u);
        EXPECT_FLOAT_EQ(record.progress.back().progress, 1.0f);
        EXPECT_TRUE((*record.textures)[1]->IsPlaceholder());
        // A limit of 20 bytes refuses the neighbours as well, so their pixels are checked only in
        // the cases with the normal limit.
        if (failure.maxImageBytes >= 1000) {
            EXPECT_EQ((*record.textures)[0]->PixelAt(0, 0), ExpectedColour(1));
            EXPECT_EQ((*record.textures)[2]->PixelAt(0, 0), ExpectedColour(2));
        }
        const auto warnings = log.Texts(LogLevel::Warning);
        // Counts only warnings that contain the bad address, because with the tiny limit the
        // neighbours fail too and log their own. Exactly one is expected, so a failure must be
        // neither silent nor reported twice.
        std::size_t naming = 0;
        for (const auto& warning : warnings)
            if (warning.find(bad) != std::string::npos) {
                ++naming;
                EXPECT_NE(warning.find(failure.reason), std::string::npos) << warning;
            }
        EXPECT_EQ(naming, 1u);
        // What failed was not kept: the next batch asks the server again.
        EXPECT_FALSE(cache->Lookup(bad).has_value());
    }
}

TEST_F(ImageBatchLoaderTest, EmptyListCompletesOnALaterDrain)
{
    int completions = 0;
    loader->LoadBatch({}, {}, [](const ImageLoadResult&) { FAIL() << "no image, no progress"; },
        [&](std::vector<std::shared_ptr<const Texture>> textures) {
            EXPECT_TRUE(textures.empty());
            ++completions;
        });
    // Still zero after LoadBatch returns: even with nothing to load, the caller never gets its
    // completion from inside its own call.
    EXPECT_EQ(completions, 0);
    queue.Drain();
    EXPECT_EQ(completions, 1);
}

TEST_F(ImageBatchLoaderTest, DestroyedLoaderRunsNoMoreCallbacks)
{
    local.service.SetFault("assets", Fault::Delay(100ms));
    bool called = false;
    loader->LoadBatch(Urls(3), {}, [&](const ImageLoadResult&) { called = true; },
        [&](std::vector<std::shared_ptr<const Texture>>) { called = true; });
    // The 100 ms delay keeps the answers outstanding at this point. The rounds below then give
    // them time to arrive and drain, so a callback that survived the loader would set the flag.
    loader.reset();
    for (int i = 0; i < 10; ++i) {
        queue.WaitForIdle(100ms);
        queue.Drain();
    }
    EXPECT_FALSE(called);
}


// The batch's settings as the grid's download makes them: 40 x 40 cells, filled, asked of the
// service's own Images API.
ImageBatchSettings CellSettings(const std::string& serviceBaseUrl)
{
    ImageBatchSettings settings;
    settings.place = { 40, 40, ImageFit::Fill };
    // Captures the base address by value, since the settings outlive the reference passed in. The
    // size here has to agree with the place above, or the server would scale to something other
    // than what the batch wants.
    settings.sizedAddress = [serviceBaseUrl](const std::string& url) {
        return ImagesApi::Serves(url, serviceBaseUrl) ? ImagesApi::SizedUrl(url, { 40, 40, ImageFit::Fill }) : std::string();
    };
    return settings;
}

TEST_F(ImageBatchLoaderTest, TheSizedAddressIsAskedAndTheTextureHasThePlacesSize)
{
    const BatchRecord record = Run(Urls(2), CellSettings(local.service.BaseUrl()));
    ASSERT_TRUE(record.textures);
    EXPECT_EQ(local.service.Stats("assets").requests, 2);
    EXPECT_TRUE(local.service.LastTarget("assets").ends_with(".png?w=40&h=40&fit=fill&fm=webp&q=80")) << local.service.LastTarget("assets");
    for (const auto& texture : *record.textures) {
        ASSERT_NE(texture, nullptr);
        EXPECT_FALSE(texture->IsPlaceholder());
        EXPECT_EQ(texture->Width(), 40);
        EXPECT_EQ(texture->Height(), 40);
    }
    // The cache keeps the sized answer under the sized address: a second batch asks nothing.
    local.service.ResetStats();
    const BatchRecord again = Run(Urls(2), CellSettings(local.service.BaseUrl()));
    EXPECT_EQ(local.service.Stats("assets").requests, 0);
    EXPECT_FALSE(again.textures->front()->IsPlaceholder());
    // Another size is an entry of its own.
    ImageBatchSettings larger = CellSettings(local.service.BaseUrl());
    // The place and the address function each carry the size, so both are replaced together.
    larger.place = { 64, 64, ImageFit::Fill };
    larger.sizedAddress = [base = local.service.BaseUrl()](const std::string& url) { return ImagesApi::SizedUrl(url, { 64, 64, ImageFit::Fill }); };
    Run(Urls(1), larger);
    // Image 1 is already cached at 40 x 40, yet one request is expected, because the 64 x 64
    // address differs and so has its own cache entry.
    EXPECT_EQ(local.service.Stats("assets").requests, 1);
}

// What a server that does not speak the Images API answers to the sized address.
TEST_F(ImageBatchLoaderTest, AServerThatDoesNotServeTheSizedAddressGivesWayToThePlainOne)
{
    struct Case {
        const char* name;
        Fault fault;
        int requests;
        bool plainAsked;
    };
    const std::string photo = test_images::EncodePng(test_images::OpaqueQuadrants(80, 60));
    const Case cases[] = {
        { "an error status", Fault::Status(404).Times(1), 2, true },
        { "a body that is no image", Fault::Replaced("<html>no such service</html>").Times(1), 2, true },
        // It ignores the parameters and sends the whole picture: taken, and brought to the place here.
        { "the full picture", Fault::Replaced(photo).Times(1), 1, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cache->Remove(ImagesApi::SizedUrl(Url(1), { 40, 40, ImageFit::Fill }));
        local.service.ResetStats();
        local.service.SetFault("assets", c.fault);
        const BatchRecord record = Run({ Url(1) }, CellSettings(local.service.BaseUrl()));
        ASSERT_TRUE(record.textures);
        const auto& texture = record.textures->front();
        EXPECT_FALSE(texture->IsPlaceholder());
        EXPECT_EQ(texture->Width(), 40);
        EXPECT_EQ(texture->Height(), 40);
        EXPECT_EQ(local.service.LastTarget("assets") == "/assets/" + SyntheticSpace::FileName(1), c.plainAsked)
            << local.service.LastTarget("assets");
        local.service.ClearFaults();
    }
}

TEST_F(ImageBatchLoaderTest, ABatchThatLeavesTheTexturesToItsCallerHoldsNone)
{
    ImageBatchSettings settings;
    settings.hold = ImageBatchSettings::Hold::CallerOnly;
    std::vector<std::shared_ptr<const Texture>> kept;
    auto record = std::make_shared<BatchRecord>();
    // Run() is not used here because its record stores every report together with its texture,
    // which would keep all three alive and hide what this test looks for.
    loader->LoadBatch(Urls(3), settings,
        [&](const ImageLoadResult& result) {
            // The caller keeps the second only.
            if (result.position == 1)
                kept.push_back(result.texture);
        },
        [record](std::vector<std::shared_ptr<const Texture>> textures) { record->textures = std::move(textures); });
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!record->textures && std::chrono::steady_clock::now() < deadline) {
        queue.WaitForIdle(100ms);
        queue.Drain();
    }
    ASSERT_TRUE(record->textures);
    ASSERT_EQ(record->textures->size(), 3u);
    // Nobody kept the first and third textures, so their slots are null, but the list still has
    // three entries and positions stay valid.
    EXPECT_EQ((*record->textures)[0], nullptr);
    EXPECT_EQ((*record->textures)[1], kept.front());
    EXPECT_EQ((*record->textures)[2], nullptr);
}


// A damaged cache (a FIFO and a link to /dev/zero where two pictures were) neither stalls the batch
// nor keeps the loader from closing: those two are downloaded again, the third comes from the cache.
TEST_F(ImageBatchLoaderTest, ACacheFileThatIsAFifoOrADeviceIsDownloadedAgainAndTheLoaderCloses)
{
    ASSERT_TRUE(Run(Urls(3)).textures);
    const auto dataFile = [&](int number) { return ImageDiskCache::FolderIn(folder) / (ImageDiskCache::FileNameFor(Url(number)) + ".img"); };
    std::filesystem::remove(dataFile(1));
    ASSERT_EQ(::mkfifo(dataFile(1).c_str(), 0600), 0);
    std::filesystem::remove(dataFile(2));
    std::filesystem::create_symlink("/dev/zero", dataFile(2));
    local.service.ResetStats();

    const BatchRecord again = Run(Urls(3));
    ASSERT_TRUE(again.textures);
    EXPECT_EQ(local.service.Stats("assets").requests, 2);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ((*again.textures)[std::size_t(i)]->PixelAt(0, 0), ExpectedColour(i + 1)) << "position " << i;
    loader.reset();
}

}
}

namespace orvane {
namespace {

// The cache is read on its worker, never on the main thread: the answer comes through the queue,
// never inside the call, and says whether every address is held.
TEST_F(ImageBatchLoaderTest, WhetherTheCacheHoldsEveryAddressIsAnsweredLaterThroughTheQueue)
{
    ASSERT_TRUE(Run(Urls(2)).textures);
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        { "all held", Urls(2) },
        { "one missing", Urls(3) },
        { "empty list", {} },
    };
    for (const auto& [name, urls] : cases) {
        SCOPED_TRACE(name);
        std::optional<bool> answer;
        loader->AskHoldsAll(urls, [&answer](bool holds) { answer = holds; });
        if (!urls.empty()) {
            EXPECT_FALSE(answer) << "answered inside the call, so on the main thread";
        }
        // The worker's answer arrives through the queue; waiting for it is waiting on that thread.
        for (int round = 0; round < 200 && !answer; ++round) {
            queue.WaitForIdle(100ms);
            queue.Drain();
        }
        ASSERT_TRUE(answer);
        EXPECT_EQ(*answer, std::string(name) == "all held");
    }
}

TEST_F(ImageBatchLoaderTest, ALoaderGoneBeforeItAnswersNeverAnswers)
{
    bool answered = false;
    loader->AskHoldsAll(Urls(1), [&answered](bool) { answered = true; });
    loader.reset();
    queue.WaitForIdle(1000ms);
    queue.Drain();
    EXPECT_FALSE(answered);
}

}
}

namespace orvane {
namespace {

// The same colour but for what scaling a picture does to its corner.
bool CloseColours(std::uint32_t a, std::uint32_t b)
{
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 24)
            return false;
    return true;
}

// Cells of `side` pixels, asked at that size of the Images API.
ImageBatchSettings CellSettingsAt(int side, const std::string& serviceBaseUrl)
{
    ImageBatchSettings settings;
    settings.place = { side, side, ImageFit::Fill };
    settings.sizedAddress = [side, serviceBaseUrl](const std::string& url) {
        return ImagesApi::Serves(url, serviceBaseUrl) ? ImagesApi::SizedUrl(url, { side, side, ImageFit::Fill }) : std::string();
    };
    return settings;
}

// A cache filled by a window of one size serves a window of another when the network cannot.
TEST_F(ImageBatchLoaderTest, ACachedCopyOfAnotherSizeServesOfflineAndWhenTheNetworkFails)
{
    const std::string base = local.service.BaseUrl();
    ASSERT_TRUE(Run(Urls(2), CellSettingsAt(40, base)).textures);
    local.service.ResetStats();

    struct Case {
        const char* name;
        bool knownOffline;
    };
    for (const auto& c : { Case { "known to be offline", true }, Case { "the network fails", false } }) {
        SCOPED_TRACE(c.name);
        client->SetNetworkEnabled(false);
        ImageBatchSettings settings = CellSettingsAt(64, base);
        settings.offline = c.knownOffline;
        CaptureLog log;
        const BatchRecord record = Run(Urls(3), settings);
        ASSERT_TRUE(record.textures);
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            const auto& texture = (*record.textures)[std::size_t(i)];
            EXPECT_FALSE(texture->IsPlaceholder());
            // Decoded at the place asked, whatever size the copy was.
            EXPECT_EQ(texture->Width(), 64);
            EXPECT_TRUE(CloseColours(texture->PixelAt(0, 0), ExpectedColour(i + 1))) << "another picture, not a scaled copy";
        }
        EXPECT_TRUE((*record.textures)[2]->IsPlaceholder()) << "never cached at any size";
        EXPECT_TRUE(log.Contains("Image served from a cached copy of another size: " + ImagesApi::SizedUrl(Url(1), { 40, 40, ImageFit::Fill })
            + " for " + ImagesApi::SizedUrl(Url(1), { 64, 64, ImageFit::Fill })));
    }

    // The offline check counts a picture held at any size, and only a picture held.
    for (const auto& [urls, expected] : { std::pair { Urls(2), true }, std::pair { Urls(3), false } }) {
        std::optional<bool> answer;
        std::vector<std::string> addresses;
        for (const auto& url : urls)
            addresses.push_back(ImagesApi::SizedUrl(url, { 64, 64, ImageFit::Fill }));
        loader->AskHoldsAll(addresses, [&answer](bool holds) { answer = holds; });
        // The worker's answer arrives through the queue; waiting for it is waiting on that thread.
        for (int round = 0; round < 200 && !answer; ++round) {
            queue.WaitForIdle(100ms);
            queue.Drain();
        }
        ASSERT_TRUE(answer);
        EXPECT_EQ(*answer, expected);
    }
}

}
}

namespace orvane {
namespace {

// Passes requests to the real client, calling `onFirstSend` as the first one goes out.
class FirstSendClient final : public HttpClient {
public:
    FirstSendClient(HttpClient& inner, std::function<void()> onFirstSend)
        : _Inner(inner)
        , _OnFirstSend(std::move(onFirstSend))
    {
    }
    void Send(HttpRequest request, Completion onDone) override
    {
        if (auto hook = std::exchange(_OnFirstSend, nullptr))
            hook();
        _Inner.Send(std::move(request), std::move(onDone));
    }
    void SetNetworkEnabled(bool enabled) override { _Inner.SetNetworkEnabled(enabled); }
    bool IsNetworkEnabled() const override { return _Inner.IsNetworkEnabled(); }

private:
    HttpClient& _Inner;
    std::function<void()> _OnFirstSend;
};

// Holds the file writer at the work it put there until Open (or its end), so that work asked
// meanwhile queues up behind it.
class WriterGate {
public:
    ~WriterGate() { Open(); }
    void Hold(FileWriter& files)
    {
        files.Run([state = _State] {
            std::unique_lock lock(state->mutex);
            state->changed.wait(lock, [&state] { return state->open; });
            return std::function<void()>();
        });
    }
    void Open()
    {
        {
            std::lock_guard lock(_State->mutex);
            _State->open = true;
        }
        _State->changed.notify_all();
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        bool open = false;
    };
    std::shared_ptr<State> _State = std::make_shared<State>();
};

// Writes past `bytes` into any file fail (EFBIG) while it lives, as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &_Before);
        _Signal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = _Before;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &_Before);
        std::signal(SIGXFSZ, _Signal);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit _Before {};
    void (*_Signal)(int) = SIG_DFL;
};

// The cache's stores and lookups share the app's one ordered file writer: a lookup asked after a
// store of the same address finds the picture, even while that store still waits its turn.
TEST_F(ImageBatchLoaderTest, ALookupAskedAfterAStoreOfTheSameAddressFindsThePicture)
{
    WriterGate gate;
    // The first batch's lookup has been answered when it sends; its store queues up behind the gate.
    FirstSendClient gated(*client, [&] { gate.Hold(files); });
    loader = std::make_unique<CachedImageBatchLoader>(queue, gated, pool, files, cache.get());
    const BatchRecord first = Run(Urls(1));
    ASSERT_TRUE(first.textures);
    ASSERT_FALSE(cache->Holds(Url(1))) << "the store has not landed yet";

    // The second batch's lookup is asked before the gate opens, so behind the store.
    queue.Post([&gate] { gate.Open(); });
    const BatchRecord second = Run(Urls(1));
    ASSERT_EQ(second.progress.size(), 1u);
    EXPECT_TRUE(second.progress[0].fromCache);
    EXPECT_EQ(second.progress[0].texture->PixelAt(0, 0), ExpectedColour(1));
    EXPECT_EQ(local.service.Stats("assets").requests, 1);
}

// A newer picture that cannot be written (the disk refuses the file) leaves the copy that was
// there whole: it is what the next offline start shows.
TEST_F(ImageBatchLoaderTest, AStoreThatFailsKeepsTheOldCopy)
{
    ASSERT_TRUE(Run(Urls(1)).textures);
    now += 2 * ImageBatchSettings::DEFAULT_MAX_CACHE_AGE;
    const std::string& newer = local.service.Space().Files.at(SyntheticSpace::FileName(2)).bytes;
    local.service.SetFault("assets", Fault::Replaced(newer));
    CaptureLog log;
    {
        FileSizeLimit limit(newer.size() / 2);
        const BatchRecord refreshed = Run(Urls(1));
        ASSERT_EQ(refreshed.progress.size(), 1u);
        EXPECT_FALSE(refreshed.progress[0].fromCache);
        EXPECT_EQ(refreshed.progress[0].texture->PixelAt(0, 0), ExpectedColour(2));
        files.Finish();
    }
    EXPECT_TRUE(log.Contains("Image cache: could not store " + ImageDiskCache::FileNameFor(Url(1)) + " in " + cache->Folder().string()))
        << testing::PrintToString(log.Texts(LogLevel::Warning));

    local.service.ClearFaults();
    ImageBatchSettings offline;
    offline.offline = true;
    const BatchRecord again = Run(Urls(1), offline);
    ASSERT_EQ(again.progress.size(), 1u);
    EXPECT_TRUE(again.progress[0].fromCache);
    EXPECT_EQ(again.progress[0].texture->PixelAt(0, 0), ExpectedColour(1));
    EXPECT_EQ(local.service.Stats("assets").requests, 2);
}

}
}
