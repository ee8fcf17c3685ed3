// Security checks on the whole app: secrets stay out of logs, files and dumps; an untrusted server
// is refused; only web links open; nothing the content service sends names a file.

#include "content/file_utility.h"
#include "platform/backends/local/logging_browser.h"
#include "screens/gallery_module.h"
#include "tests/reliability/app_under_fault.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <thread>

namespace orvane::reliability {
namespace {

const char* OPEN_GALLERY = "tap HomeState/AboutButton\nwait 2.5\ntap AboutState/NavBar/Gallery\nwait 3";

// Every file below `folder`, with its bytes.
std::map<fs::path, std::string> FilesBelow(const fs::path& folder)
{
    std::map<fs::path, std::string> files;
    for (auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[entry.path()] = ReadWhole(entry.path());
    return files;
}

TEST(Security, TheAccessTokenAndTheAnalyticsSecretAppearInNoLogLineFileOrDump)
{
    LocalService local(SyntheticSpace::Make({ .galleryItems = 3, .imageSide = 8 }));
    const std::string token = local.service.Space().AccessToken;
    const std::string secret = local.service.ApiSecret();
    ASSERT_FALSE(token.empty());
    ASSERT_FALSE(secret.empty());
    auto folder = FreshFolder("secrets");
    std::string dumps;
    std::vector<std::string> lines;
    {
        AppUnderFault app(local, folder);
        app.Run(START_WAIT);
        ASSERT_TRUE(app.AtHome());
        app.Run(OPEN_GALLERY);
        // Analytics went out with the secret in the query: the service saw it, the app kept it hidden.
        // The reports travel on the client's own thread, so they are waited for, within a bound.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (local.service.CollectedEvents().empty() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_FALSE(local.service.CollectedEvents().empty());
        app.Run("dump\ndump app");
        dumps = app.out.str() + app.runner->Dump("");
        lines = app.log.Texts();
    }
    for (auto& line : lines) {
        EXPECT_EQ(line.find(token), std::string::npos) << line;
        EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
    EXPECT_EQ(dumps.find(token), std::string::npos);
    EXPECT_EQ(dumps.find(secret), std::string::npos);
    auto files = FilesBelow(folder);
    EXPECT_TRUE(files.contains(folder / "manifest.txt"));
    for (auto& [path, bytes] : files) {
        EXPECT_EQ(bytes.find(token), std::string::npos) << path;
        EXPECT_EQ(bytes.find(secret), std::string::npos) << path;
    }
    fs::remove_all(folder);
}

// The trailer streams through the media player, which trusts what the HTTP client trusts: the
// system's CAs and tls.ca_file. The same trailer on a server of an unknown CA is refused.
TEST(Security, TheTrailerStreamsOnlyFromAServerWithATrustedCertificate)
{
    auto withTrailer = [] {
        ContentSpace space = SyntheticSpace::Make({ .galleryItems = 3, .imageSide = 8 });
        space.Files["trailer.mp4"] = SpaceFile { ReadWhole("assets/star_field_fly_v03.mp4"), 0 };
        return space;
    };
    LocalService local(withTrailer());
    LocalService stranger(withTrailer());
    struct Case {
        LocalService* host;
        const char* outcome;
    };
    for (auto [host, outcome] : { Case { &local, "MediaPlayer: prepared 1280x720, 30000 ms" },
             Case { &stranger, "MediaPlayer: cannot play \"{}\": the server's certificate is not trusted" } }) {
        const std::string trailer = host->service.BaseUrl() + "/assets/trailer.mp4";
        std::string expected = outcome;
        if (auto at = expected.find("{}"); at != std::string::npos)
            expected.replace(at, 2, trailer);
        SCOPED_TRACE(trailer);
        auto folder = FreshFolder("trailer");
        {
            SceneOptions options;
            local.ApplyTo(options.settings);
            options.settings.Set(Settings::FILM_TRAILER_URL, trailer);
            options.dataDir = folder;
            options.assetsDir = "assets";
            CaptureLog log;
            auto scene = Scene::Create(std::move(options));
            scene->Start();
            std::ostringstream out;
            ScriptRunner runner(*scene, out);
            for (auto line : { "wait 2", "tap HomeState/AboutButton", "wait 2.5", "tap AboutState/NavBar/Film", "wait 1.2",
                     "tap AboutScreen/FilmModule/_PlayButton", "wait 3" })
                EXPECT_TRUE(runner.RunLine(line)) << line << "\n" << out.str();
            EXPECT_TRUE(log.Contains(expected)) << out.str();
            EXPECT_EQ(log.Contains("Video ready"), host == &local);
            scene->Inspect().Files().WaitForPendingWrites();
        }
        fs::remove_all(folder);
    }
    EXPECT_EQ(stranger.service.Stats("assets").requests, 0) << "nothing was asked of the unverified server";
    EXPECT_GT(local.service.Stats("assets").requests, 0);
}

TEST(Security, AServerWhoseCertificateIsNotTrustedIsRefused)
{
    LocalService local(SyntheticSpace::Make({ .galleryItems = 3, .imageSide = 8 }));
    LocalService stranger(SyntheticSpace::Make({ .galleryItems = 3, .imageSide = 8 }));
    auto folder = FreshFolder("untrusted");
    {
        // Pointed at `local` but trusting only the other service's certificate.
        SceneOptions options;
        local.ApplyTo(options.settings);
        options.settings.Set(Settings::TLS_CA_FILE, stranger.CaFile().string());
        options.dataDir = folder;
        options.requestTimeout = SHORT_TIMEOUT;
        CaptureLog log;
        auto scene = Scene::Create(std::move(options));
        scene->Start();
        std::ostringstream out;
        ScriptRunner runner(*scene, out);
        runner.RunLine(START_WAIT);
        EXPECT_NE(scene->AppStateJson().find("\"currentState\":null"), std::string::npos);
        EXPECT_TRUE(scene->Ui().Find("NoConnectionScreen/_Canvas")->ActiveSelf());
        // A warning with the reason, not only the info line any network failure gives.
        auto warnings = log.Texts(LogLevel::Warning);
        EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(), [&](auto& line) {
            return line.rfind("TLS: the secure connection to " + local.service.BaseUrl() + " failed: ", 0) == 0
                && line.find("certificate") != std::string::npos;
        })) << "no warning names the refused certificate";
        scene->Inspect().Files().WaitForPendingWrites();
    }
    // The TLS handshake failed, so no request reached the service and nothing was saved.
    EXPECT_EQ(local.service.Stats("entries:aboutSections").requests, 0);
    EXPECT_TRUE(CacheFiles(folder).empty());
    fs::remove_all(folder);
}

TEST(Security, OnlyHttpAndHttpsLinksAreOpened)
{
    LoggingBrowser browser;
    CaptureLog log;
    const char* refused[] = { "javascript:alert(1)", "file:///etc/passwd", "mailto:someone@example.com", "ftp://example.com/a",
        "data:text/html,<b>x</b>", "intent://scan/#Intent;end", "tel:123", "//example.com/no-scheme", "https:///no-host",
        "https://exa mple.com/", "", "HTTPS:" };
    for (const char* url : refused)
        EXPECT_EQ(browser.Open(url, {}), BrowserResult::NotWebAddress) << url;
    EXPECT_TRUE(browser.Opened().empty());
    EXPECT_EQ(log.Count("Browser: not a web address, not opened: javascript:alert(1)"), 1u);
    EXPECT_EQ(browser.Open("https://example.com/film", {}), BrowserResult::Opened);
    EXPECT_EQ(browser.Open("HTTP://example.com/", {}), BrowserResult::Opened);
    EXPECT_EQ(browser.Opened().size(), 2u);
}

TEST(Security, NoAddressOrTextFromTheContentServiceBecomesPartOfAFilePath)
{
    LocalService local(SyntheticSpace::Make({ .galleryItems = 3, .imageSide = 8 }));
    // The data folder sits deep in a folder of its own, so that an escape would land in `root`.
    auto root = FreshFolder("paths");
    auto folder = root / "a" / "b" / "data";
    fs::create_directories(folder);
    const std::string host = local.service.FileHost();
    auto hostile = nlohmann::ordered_json::parse(R"({"sys":{"type":"Array"},"total":2,"skip":0,"limit":100,
        "items":[
          {"sys":{"id":"../../../escape-item","revision":1},"fields":{"title":"../../escape-title","fullImageFile":{"sys":{"id":"../../escape-asset"}}}},
          {"sys":{"id":"/tmp/escape-absolute","revision":2},"fields":{"title":"x","fullImageFile":{"sys":{"id":"/tmp/escape-absolute"}}}}],
        "includes":{"Asset":[
          {"sys":{"id":"../../escape-asset","revision":1},"fields":{"file":{"url":"HOST/assets/../../../escape-file.png"}}},
          {"sys":{"id":"/tmp/escape-absolute","revision":2},"fields":{"file":{"url":"HOST/assets/%2e%2e%2fescape-encoded.png"}}}]}})");
    for (auto& asset : hostile["includes"]["Asset"]) {
        auto url = asset["fields"]["file"]["url"].get<std::string>();
        asset["fields"]["file"]["url"] = host + url.substr(4);
    }
    local.service.SetFault("entries:galleryItem", Fault::Replaced(hostile.dump()));
    auto before = fs::exists("/tmp/escape-absolute");
    {
        AppUnderFault app(local, folder);
        app.Run(START_WAIT);
        ASSERT_TRUE(app.AtHome()) << app.State();
        app.Run(OPEN_GALLERY);
        EXPECT_EQ(app.scene->Inspect().LoadedContent().GalleryItems().size(), 2u);
        // The download ran to its end (placeholders for what could not be fetched).
        EXPECT_TRUE(app.scene->Inspect().Gallery().IsGalleryBuilt()) << app.LogDigest();
    }
    EXPECT_EQ(fs::exists("/tmp/escape-absolute"), before);
    for (auto& entry : fs::recursive_directory_iterator(root)) {
        auto name = entry.path().filename().string();
        EXPECT_EQ(name.find("escape"), std::string::npos) << entry.path();
        EXPECT_EQ(name.find(".."), std::string::npos) << entry.path();
        // Outside the data folder only the folders leading to it exist.
        auto relative = fs::relative(entry.path(), folder);
        if (relative.begin()->string() == "..") {
            EXPECT_TRUE(entry.is_directory()) << entry.path();
        }
    }
    fs::remove_all(root);
}

}
}
