// The trailer streamed over HTTPS from a local service, through the real media player, under the
// faults a stream meets: an untrusted certificate, a missing file, a reset, a body that never ends.
// Whatever the stream does, the app stays usable: the overlay closes and the app goes back Home.

#include "platform/kinds/media_player.h"
#include "platform/core/settings.h"
#include "tests/reliability/app_under_fault.h"
#include "tests/support/scene_players.h"

#include <httplib.h>

#include <atomic>
#include <optional>
#include <thread>

namespace orvane::reliability {
namespace {

constexpr const char* TRAILER_FILE = "trailer.mp4";

// The synthetic space with the bundled concert video as a file to stream.
ContentSpace SpaceWithTrailer()
{
    ContentSpace space = SyntheticSpace::Make({ .galleryItems = 3, .imageSide = 8 });
    space.Files[TRAILER_FILE] = { ReadWhole("assets/star_field_fly_v03.mp4"), 1700000000 };
    return space;
}

enum class Stream { Plays, Fails };

// What the player did once the trailer was asked for.
struct Watched {
    bool prepared = false;
    bool error = false;
    std::optional<MediaError> firstError;
    std::int64_t time = 0;
    Stream Outcome() const { return prepared && time > 0 && !error ? Stream::Plays : Stream::Fails; }
};

class TrailerStream : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        local = new LocalService(SpaceWithTrailer());
        stranger = new LocalService(SpaceWithTrailer());
    }
    static void TearDownTestSuite()
    {
        delete stranger;
        delete local;
    }

    // Starts the app with the trailer at `server`, opens the film and plays the trailer; waits in
    // real time (the player's events do) until it plays or fails, at most `bound`.
    Watched Play(LocalService& server, const Fault& fault, std::chrono::seconds bound = 20s)
    {
        auto folder = FreshFolder("trailer");
        local->service.ClearFaults();
        stranger->service.ClearFaults();
        server.service.SetFault("assets", fault);
        const std::string trailer = server.service.BaseUrl() + "/assets/" + TRAILER_FILE;
        Watched watched;
        {
            AppUnderFault app(*local, folder, true, SHORT_TIMEOUT, [&](Settings& settings) { settings.Set(Settings::FILM_TRAILER_URL, trailer); });
            auto& player = PlayerDrawnAt(*app.scene, "YouTubeFilmOverlay/_Player");
            Subscription<int, int> prepared(player.OnPrepared, [&](int, int) { watched.prepared = true; });
            Subscription<MediaError> failed(player.OnError, [&](MediaError error) {
                watched.error = true;
                if (!watched.firstError)
                    watched.firstError = error;
            });
            app.Run(START_WAIT);
            EXPECT_TRUE(app.AtHome()) << app.State();
            app.Run("tap HomeState/AboutButton\nwait 2.5\ntap AboutState/NavBar/Film\nwait 1.5\ntap AboutScreen/FilmModule/_PlayButton");
            const auto deadline = std::chrono::steady_clock::now() + bound;
            while (std::chrono::steady_clock::now() < deadline && !watched.error && !(watched.prepared && player.Time() > 0)) {
                app.Run("wait 0.05");
                std::this_thread::sleep_for(20ms);
            }
            watched.time = player.Time();
            // Usable whatever the stream did: the overlay closes, the back button leads Home.
            app.Run("tap YouTubeFilmOverlay/_CloseButton\nwait 1\ntap AppStateController/BackButton\nwait 2.5");
            EXPECT_FALSE(app.scene->Ui().Find("YouTubeFilmOverlay/_Canvas")->ActiveSelf()) << app.LogDigest();
            EXPECT_TRUE(app.AtHome()) << app.State();
            EXPECT_FALSE(player.IsPlaying());
            log = app.log.Texts();
        }
        local->service.ClearFaults();
        stranger->service.ClearFaults();
        fs::remove_all(folder);
        return watched;
    }

    bool Logged(const std::string& part) const
    {
        return std::any_of(log.begin(), log.end(), [&](const std::string& line) { return line.find(part) != std::string::npos; });
    }

    std::vector<std::string> log;
    static LocalService* local;
    static LocalService* stranger;
};

LocalService* TrailerStream::local = nullptr;
LocalService* TrailerStream::stranger = nullptr;

TEST_F(TrailerStream, AHealthyStreamPlays)
{
    EXPECT_EQ(Play(*local, Fault {}).Outcome(), Stream::Plays);
}

TEST_F(TrailerStream, AMissingFileAResetAndAnEndlessBodyFailAsAnErrorEventAndTheAppStaysUsable)
{
    const std::pair<const char*, Fault> faults[] = {
        { "404", Fault::Status(404) },
        { "reset", Fault::Reset() },
        { "endless body", Fault::Endless() },
    };
    for (const auto& [name, fault] : faults) {
        SCOPED_TRACE(name);
        const Watched watched = Play(*local, fault);
        EXPECT_EQ(watched.Outcome(), Stream::Fails);
        EXPECT_TRUE(watched.error) << "no error event";
        EXPECT_TRUE(Logged("MediaPlayer: cannot play \"" + local->service.BaseUrl())) << "no line names the stream";
    }
}

TEST_F(TrailerStream, AServerWithAnUntrustedCertificate)
{
    // The app trusts `local` only: the player refuses the stranger's stream as the HTTP client
    // refuses its requests, with an error that says why, and the app stays usable (Play checks).
    const Watched watched = Play(*stranger, Fault {});
    EXPECT_EQ(watched.Outcome(), Stream::Fails);
    EXPECT_FALSE(watched.prepared) << "the untrusted stream was opened";
    EXPECT_EQ(watched.firstError, MediaError::UntrustedServer);
    EXPECT_TRUE(Logged("MediaPlayer: cannot play \"" + stranger->service.BaseUrl() + "/assets/" + TRAILER_FILE + "\": the server's certificate is not trusted"))
        << "no line names the refusal";
}


// An https trailer answered with a redirect to plain http:// (here to a plain server on this machine
// that serves the same file, so the stream would play if the redirect were followed): refused, as
// the HTTP client refuses one. The plain server sees no request.
TEST_F(TrailerStream, ARedirectFromHttpsToPlainHttpIsRefused)
{
    httplib::Server plain;
    std::atomic<int> plainRequests { 0 };
    const std::string video = ReadWhole("assets/star_field_fly_v03.mp4");
    plain.Get("/trailer.mp4", [&](const httplib::Request&, httplib::Response& response) {
        ++plainRequests;
        response.set_content(video, "video/mp4");
    });
    const int port = plain.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread serving([&] { plain.listen_after_bind(); });
    const std::string target = "http://127.0.0.1:" + std::to_string(port) + "/trailer.mp4";

    const Watched watched = Play(*local, Fault::Redirect(target));
    plain.stop();
    serving.join();
    EXPECT_EQ(watched.Outcome(), Stream::Fails);
    EXPECT_TRUE(watched.error) << "no error event";
    EXPECT_EQ(plainRequests.load(), 0) << "the redirect to plain http was followed";
    EXPECT_TRUE(Logged("MediaPlayer: cannot play \"" + local->service.BaseUrl())) << "no line names the stream";
}

}
}
