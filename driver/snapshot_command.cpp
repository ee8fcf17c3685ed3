#include "driver/snapshot_command.h"

#include "content/content_controller.h"
#include "content/content_model.h"
#include "content/content_snapshot.h"
#include "content/contentful_constants.h"
#include "content/file_utility.h"
#include "content/gallery_image_addresses.h"
#include "platform/core/atomic_file.h"
#include "platform/core/log.h"

#include <unistd.h>

#include <algorithm>
#include <functional>

namespace orvane {

namespace fs = std::filesystem;

namespace {

// Virtual seconds a load may take before the snapshot gives up.
constexpr double LOAD_LIMIT_SECONDS = 300;

// The warnings of the load, for the person making the snapshot.
class WarningSink final : public LogSink {
public:
    explicit WarningSink(std::ostream& out)
        : _Out(out)
    {
        DebugLog::AddSink(*this);
    }
    ~WarningSink() override { DebugLog::RemoveSink(*this); }
    void Write(LogLevel level, std::string_view text) override
    {
        // Errors are the analytics client's, which a snapshot leaves unconfigured on purpose.
        if (level == LogLevel::Warning)
            _Out << "orvane: " << LogLevelName(level) << ": " << text << "\n";
    }

private:
    std::ostream& _Out;
};

void RunUntil(Scene& scene, const std::function<bool()>& done)
{
    for (double waited = 0; !done() && waited < LOAD_LIMIT_SECONDS; waited += 0.25)
        scene.Loop().Advance(0.25);
}

}

int MakeSnapshot(SceneOptions options, const fs::path& dir, std::ostream& out, std::ostream& log)
{
    WarningSink warnings(log);
    // The load runs in a data folder of its own, so what it saves is exactly what it fetched.
    auto work = fs::temp_directory_path() / ("orvane-snapshot-" + std::to_string(::getpid()));
    fs::remove_all(work);
    options.dataDir = work;
    options.settings.Set(Settings::CONTENT_SNAPSHOT, "");
    // Making a snapshot is no use of the app: nothing is reported.
    for (auto key : { Settings::ANALYTICS_ENDPOINT, Settings::ANALYTICS_FIREBASE_APP_ID, Settings::ANALYTICS_API_SECRET })
        options.settings.Set(key, "");
    std::vector<std::string> files;
    std::string space;
    std::string locale;
    bool whole = false;
    {
        auto scene = Scene::Create(std::move(options));
        auto& content = scene->Content();
        bool loaded = false;
        bool failed = false;
        bool imagesLoaded = false;
        Subscription<> onLoaded(content.OnContentLoaded, [&] { loaded = true; });
        Subscription<> onFailure(content.OnConnectionFailure, [&] { failed = true; });
        Subscription<> onImages(content.OnGalleryImagesLoaded, [&] { imagesLoaded = true; });
        scene->Start();
        RunUntil(*scene, [&] { return loaded || failed; });
        if (!loaded || failed) {
            log << "orvane: the content could not be loaded from " << scene->AppSettings().Get(Settings::CONTENT_BASE_URL) << "\n";
        } else {
            locale = content.Locale();
            space = content.Contentful().SPACE_ID();
            auto addresses = GalleryImageAddresses::Of(content.ContentModel().AssetData());
            if (!addresses.empty()) {
                content.LoadImages();
                RunUntil(*scene, [&] { return imagesLoaded; });
            }
            // Both manifests first, then the grid's pictures as the download cached them.
            files = content.SnapshotFiles();
            whole = imagesLoaded || addresses.empty();
        }
        // The image cache's last stores and the scene's file writes finish as the scene goes.
    }
    int code = 1;
    if (whole) {
        std::string newest;
        for (std::size_t i = 0; i < 2; ++i) {
            std::string body;
            (void)AtomicFile::Read((work / files[i]).string(), body, FileUtility::MAX_CACHE_FILE_BYTES);
            newest = std::max(newest, ContentSnapshot::NewestUpdatedAt(body));
        }
        SnapshotIndex index;
        index.Space = space;
        index.Locale = locale;
        index.NewestUpdatedAt = newest;
        if (auto problem = ContentSnapshot::Write(work, files, index, dir)) {
            log << "orvane: the snapshot could not be written to " << dir.string() << ": " << *problem << "\n";
        } else {
            out << "snapshot " << dir.string() << ": space " << space << ", " << files.size() << " files, newest updatedAt " << newest << ", locale "
                << (locale.empty() ? std::string("default") : locale) << "\n";
            code = 0;
        }
    } else if (!files.empty()) {
        log << "orvane: the gallery images could not all be fetched\n";
    }
    std::error_code error;
    fs::remove_all(work, error);
    return code;
}

}
