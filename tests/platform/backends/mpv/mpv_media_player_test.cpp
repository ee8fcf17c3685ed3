/*
 * Drives a media player through the real mpv and checks its events, pictures, position and
 * refusals. Player calls return at once, and what comes of them arrives as events when the
 * main-thread queue is drained, so a test calls the player, drains until a condition holds, then
 * inspects the recorded list. The fixture's players share one event list, one queue and one
 * captured log, which is why some tests clear the list between steps. Web and certificate cases
 * run against servers on this machine, and one test replaces real time with the frame loop's
 * clock.
 */
#include "platform/core/atomic_file.h"
#include "platform/core/child_environment.h"
#include "platform/core/frame_loop.h"
#include "platform/core/log.h"
#include "platform/core/main_thread_queue.h"
#include "platform/backends/mpv/mpv_media_player.h"
#include "tests/support/scoped_environment.h"
#include "tools/content-service/synthetic_space.h"
#include "tools/content-service/test_support.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace orvane {
namespace {

using namespace std::chrono_literals;

// The three constants below describe this file as the player must report it; a bundled video of
// another size or length needs them changed too.
constexpr const char* CONCERT_VIDEO = "file:///star_field_fly_v03.mp4";
constexpr int VIDEO_WIDTH = 1280;
constexpr int VIDEO_HEIGHT = 720;
constexpr std::int64_t VIDEO_LENGTH_MS = 30'000;

// What the two numbers hold depends on the name: width and height for "prepared", milliseconds for
// "time", the error code for "error", and zeros for "stopped".
struct PlayerEvent {
    std::string name;
    std::int64_t value = 0;
    std::int64_t second = 0;
    bool onMainThread = false;
    // Tells an event raised by work from the queue from one raised inside a call to the player.
    bool duringDrain = false;
};

// Plays through the real mpv, silently. mpv is an outside engine running in real time, so the tests
// wait for its reports by draining the main-thread queue in a bounded polling loop, as the frame
// loop would each frame.
class MpvMediaPlayerTest : public ::testing::Test {
protected:
    MpvMediaPlayerTest() { player = MakePlayer(); }

    // Gives a fresh copy each time, so a test can change an option before it builds its player;
    // the options are passed at construction.
    static MpvMediaPlayer::Options PlayerOptions()
    {
        MpvMediaPlayer::Options options;
        options.assetsFolder = ORVANE_ASSETS_DIR;
        // mpv's null output plays to no device, so the tests need no sound hardware.
        options.audioOutput = "null";
        options.resolveWebPages = false;
        return options;
    }

    // The new player records into the same list as the one before it. In an assignment to the
    // player member the new one is built first, and the old one is destroyed after that.
    std::unique_ptr<MpvMediaPlayer> MakePlayer(bool resolveWebPages = false, std::string audioOutput = "null")
    {
        auto options = PlayerOptions();
        options.audioOutput = std::move(audioOutput);
        options.resolveWebPages = resolveWebPages;
        auto made = std::make_unique<MpvMediaPlayer>(queue, options);
        Record(*made);
        return made;
    }

    void Record(MediaPlayer& target)
    {
        // Captured by value in the handlers below, because this local is gone by the time they are
        // called. The thread and the draining flag are read when the event is raised, not when it
        // is subscribed.
        auto add = [this](std::string name, std::int64_t value, std::int64_t second) {
            events.push_back({ std::move(name), value, second, std::this_thread::get_id() == mainThread, draining });
        };
        target.OnPrepared.Subscribe([add](int width, int height) { add("prepared", width, height); });
        target.OnTimeChanged.Subscribe([add](std::int64_t time) { add("time", time, 0); });
        target.OnStopped.Subscribe([add] { add("stopped", 0, 0); });
        target.OnError.Subscribe([add](MediaError error) { add("error", static_cast<int>(error), 0); });
        // Counted apart from the list, since picture changes between the other events would upset
        // the checks on order and number.
        target.OnFrameChanged.Subscribe([this] { ++frameChanges; });
    }

    void DrainOnce()
    {
        queue.WaitForIdle(20ms);
        // Set around Drain alone, so an event raised directly by Play or Stop is recorded with
        // false.
        draining = true;
        queue.Drain();
        draining = false;
    }

    // Drains until `done` holds or `bound` has passed; true when it holds. mpv decodes and reports
    // on threads of its own, in real time, so its answers are waited for.
    bool DriveUntil(const std::function<bool()>& done, std::chrono::milliseconds bound = 10s)
    {
        auto deadline = std::chrono::steady_clock::now() + bound;
        // The condition is asked after a drain and before the clock, so it is tested at least
        // once, and an answer that arrives on the last pass still counts.
        for (;;) {
            DrainOnce();
            if (done())
                return true;
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(2ms);
        }
    }

    void DriveFor(std::chrono::milliseconds span)
    {
        // The condition never holds, so this drains for the whole span. Tests use it to show that
        // nothing more arrives, or to let late reports come in.
        DriveUntil([] { return false; }, span);
    }

    int Count(const std::string& name) const
    {
        return static_cast<int>(std::count_if(events.begin(), events.end(), [&](auto& event) { return event.name == name; }));
    }

    std::vector<std::string> NamesWithoutRepeats() const
    {
        // Joins neighbours only: time, time, stopped becomes time, stopped, while a name that
        // returns after another one is listed again.
        std::vector<std::string> names;
        for (auto& event : events)
            if (names.empty() || names.back() != event.name)
                names.push_back(event.name);
        return names;
    }

    bool PreparedAsConcertVideo()
    {
        if (!DriveUntil([&] { return Count("prepared") > 0 || Count("error") > 0; }))
            return false;
        // The size is read from the newest event, so "prepared" has to be the last one recorded
        // when the wait ends, and the only one of its name since the list was last cleared.
        return Count("prepared") == 1 && events.back().value == VIDEO_WIDTH && events.back().second == VIDEO_HEIGHT;
    }

    CaptureLog log;
    MainThreadQueue queue;
    std::thread::id mainThread = std::this_thread::get_id();
    bool draining = false;
    std::vector<PlayerEvent> events;
    int frameChanges = 0;
    // Declared last and so destroyed first, while the queue it was given and the list and counter
    // its handlers write to still exist.
    std::unique_ptr<MpvMediaPlayer> player;
};

TEST_F(MpvMediaPlayerTest, PlaysTheBundledVideoToItsEndWithItsEventsInOrder)
{
    // Building a player starts no mpv, and the length is 0 until a media has opened.
    EXPECT_FALSE(player->HasPlaybackEngine());
    EXPECT_EQ(player->Length(), 0);

    player->SetPath(CONCERT_VIDEO);
    player->Prepare();
    ASSERT_TRUE(PreparedAsConcertVideo());
    EXPECT_TRUE(player->HasPlaybackEngine());
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_NEAR(player->Length(), VIDEO_LENGTH_MS, 100);

    // Playing the last 1.5 s keeps the test short; the end of the file is reached for real.
    player->SetTime(player->Length() - 1500);
    player->Play();
    EXPECT_TRUE(player->IsPlaying());
    ASSERT_TRUE(DriveUntil([&] { return Count("stopped") > 0 || Count("error") > 0; }));
    // Draining on after the end would bring out a second stop or a late position.
    DriveFor(200ms);

    EXPECT_EQ(NamesWithoutRepeats(), (std::vector<std::string> { "prepared", "time", "stopped" }));
    EXPECT_EQ(Count("stopped"), 1);
    EXPECT_GE(Count("time"), 5);
    for (auto& event : events) {
        EXPECT_TRUE(event.onMainThread) << event.name;
        EXPECT_TRUE(event.duringDrain) << event.name;
    }
    std::vector<std::int64_t> times;
    for (auto& event : events)
        if (event.name == "time")
            times.push_back(event.value);
    EXPECT_TRUE(std::is_sorted(times.begin(), times.end()));
    // Playback starts 1500 ms before the end, near 28,500, and 100 ms of slack puts the floor for
    // the first position at 28,400. The last one must come within 200 ms of the end, at 29,800 or
    // later.
    EXPECT_GE(times.front(), VIDEO_LENGTH_MS - 1600);
    EXPECT_GE(times.back(), VIDEO_LENGTH_MS - 200);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_NEAR(player->Length(), VIDEO_LENGTH_MS, 100) << "the length stays known after the end";
}

// A machine without a sound server: the audio output cannot open. The picture plays on, silently,
// and the end of the file is the end of the video, not an error.
TEST_F(MpvMediaPlayerTest, WithoutAnAudioDeviceTheVideoPlaysSilentlyToItsEnd)
{
    // Set before the player is built and kept until the test ends, so the mpv it starts finds this
    // address, where no sound server listens.
    ScopedEnvironment deadSoundServer("PULSE_SERVER", "unix:/nonexistent/pulse/native");
    player = MakePlayer(false, "pulse");
    player->SetPath(CONCERT_VIDEO);
    player->Prepare();
    ASSERT_TRUE(PreparedAsConcertVideo());
    player->SetTime(player->Length() - 1500);
    player->Play();
    ASSERT_TRUE(DriveUntil([&] { return Count("stopped") > 0 || Count("error") > 0; }));
    DriveFor(200ms);

    EXPECT_EQ(NamesWithoutRepeats(), (std::vector<std::string> { "prepared", "time", "stopped" }));
    EXPECT_GE(player->Time(), VIDEO_LENGTH_MS - 200) << "the picture played to the end";
    // Fails only if no picture is there now and none was ever announced; either sign of a picture
    // is enough.
    EXPECT_FALSE(player->CurrentFrame()->IsEmpty() && frameChanges == 0);
    EXPECT_FALSE(log.Contains("cannot play"));
}

TEST_F(MpvMediaPlayerTest, PlayWithoutPrepareOpensTheMediaAndPauseHoldsThePosition)
{
    player->SetPath(CONCERT_VIDEO);
    player->Play();
    EXPECT_TRUE(player->IsPlaying()) << "playing from the call on, while the media opens";
    ASSERT_TRUE(DriveUntil([&] { return player->Time() >= 400; }));
    EXPECT_EQ(Count("prepared"), 1);

    player->Pause();
    EXPECT_FALSE(player->IsPlaying());
    // Positions already on their way when Pause was called may still arrive, so they are drained
    // before the reference value is taken.
    DriveFor(300ms);
    auto pausedAt = player->Time();
    DriveFor(500ms);
    EXPECT_EQ(player->Time(), pausedAt);

    player->Play();
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_TRUE(DriveUntil([&] { return player->Time() >= pausedAt + 300; }));
    EXPECT_EQ(Count("stopped"), 0);
    EXPECT_EQ(Count("error"), 0);
}

TEST_F(MpvMediaPlayerTest, SetTimeMovesThePositionAlsoBeforeTheMediaHasOpened)
{
    player->SetPath(CONCERT_VIDEO);
    player->Prepare();
    // No drain has run since Prepare, so the player cannot have reported the media as open yet.
    // The position has to be kept and applied once it opens.
    player->SetTime(10'000);
    ASSERT_TRUE(PreparedAsConcertVideo());
    ASSERT_TRUE(DriveUntil([&] { return Count("time") > 0; }));
    EXPECT_NEAR(player->Time(), 10'000, 50);

    struct Seek {
        std::int64_t to;
        std::int64_t lands;
    };
    // One seek forward, one back, and one before the start, which lands on 0. Each is accepted
    // within 50 ms.
    for (auto seek : { Seek { 20'000, 20'000 }, Seek { 2'500, 2'500 }, Seek { -40, 0 } }) {
        player->SetTime(seek.to);
        EXPECT_TRUE(DriveUntil([&] { return std::llabs(player->Time() - seek.lands) <= 50; }, 5s)) << seek.to;
    }
    EXPECT_FALSE(player->IsPlaying()) << "a seek does not start a paused media";
    EXPECT_EQ(Count("stopped"), 0);
}

TEST_F(MpvMediaPlayerTest, RendersFramesOfTheVideoSizeAndStopClearsThePicture)
{
    EXPECT_TRUE(player->CurrentFrame()->IsEmpty());
    player->SetPath(CONCERT_VIDEO);
    player->Prepare();
    player->SetTime(10'000);
    player->Play();
    // Past the fade-in, well into the star field.
    ASSERT_TRUE(DriveUntil([&] { return player->Time() >= 10'300 && !player->CurrentFrame()->IsEmpty(); }));

    // Keeps hold of this picture across the Stop below, to compare its serial and to check at the
    // end that it is still whole.
    auto frame = player->CurrentFrame();
    EXPECT_EQ(frame->Width(), VIDEO_WIDTH);
    EXPECT_EQ(frame->Height(), VIDEO_HEIGHT);
    // Four bytes a pixel make at least 5120 bytes a row. A row may be longer, so the loop below
    // steps by the stride and not by the width.
    EXPECT_GE(frame->Stride(), VIDEO_WIDTH * 4);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(frame->Pixels()) % VideoFrame::ROW_ALIGNMENT, 0u);
    EXPECT_GT(frameChanges, 0);
    int opaque = 0;
    int bright = 0;
    for (int y = 0; y < frame->Height(); ++y) {
        const std::uint8_t* row = frame->Pixels() + static_cast<std::size_t>(y) * frame->Stride();
        for (int x = 0; x < frame->Width(); ++x) {
            // The fourth byte is the alpha, and the count must reach every pixel of the picture.
            opaque += row[x * 4 + 3] == 0xff;
            // The largest of the three colour bytes decides, so the order of the channels does not
            // matter.
            bright += std::max({ row[x * 4], row[x * 4 + 1], row[x * 4 + 2] }) > 150;
        }
    }
    EXPECT_EQ(opaque, VIDEO_WIDTH * VIDEO_HEIGHT);
    EXPECT_GT(bright, 100) << "the stars are in the picture";

    auto changesBeforeStop = frameChanges;
    player->Stop();
    EXPECT_TRUE(player->CurrentFrame()->IsEmpty()) << "cleared at once";
    // The empty picture gets a higher serial too, so a view that compares serials notices that the
    // picture was cleared.
    EXPECT_GT(player->CurrentFrame()->Serial(), frame->Serial());
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(Count("stopped"), 0) << "raised on a drain, not inside Stop";

    // Taken while the stop report is still queued, so exactly one more event is due.
    auto eventsAtStop = events.size();
    DriveFor(500ms);
    EXPECT_TRUE(player->CurrentFrame()->IsEmpty()) << "no late frame of the stopped video";
    EXPECT_EQ(Count("stopped"), 1);
    ASSERT_EQ(events.size(), eventsAtStop + 1) << "nothing of the stopped video after its stop";
    EXPECT_EQ(events.back().name, "stopped");
    EXPECT_GT(frameChanges, changesBeforeStop);
    EXPECT_EQ(frame->Width(), VIDEO_WIDTH) << "a frame in the view's hands stays intact";

    player->Stop();
    DriveFor(100ms);
    EXPECT_EQ(Count("stopped"), 1) << "a second stop has nothing to report";
}

// The threads of the process, as the kernel lists them.
int ThreadCount()
{
    // The overloads that take an error code do not throw. If the folder cannot be opened the count
    // is 0, and a failed step ends the loop with the count so far.
    std::error_code error;
    int count = 0;
    for (auto it = std::filesystem::directory_iterator("/proc/self/task", error); !error && it != std::filesystem::directory_iterator(); it.increment(error))
        ++count;
    return count;
}

// A stopped player gives mpv back with its threads, and plays again on a new mpv: the video a
// screen closed keeps no memory at the screen after it.
TEST_F(MpvMediaPlayerTest, StopGivesMpvAndItsThreadsBackAndTheNextPlayStartsItAgain)
{
    // Counted with the player built and no mpv started. After each stop the count may stay one
    // above this, which leaves room for the thread of the player on which mpv ends.
    int before = ThreadCount();
    // Carried from one round to the next: the second mpv's first pictures must number above the
    // empty picture left by the first stop, or a view would take them for old ones.
    std::uint64_t lastSerial = 0;
    // The second round repeats the first on the same player, which shows that a stop leaves it
    // able to start mpv anew.
    for (int play = 0; play < 2; ++play) {
        player->SetPath(CONCERT_VIDEO);
        player->Play();
        player->SetTime(10'000);
        ASSERT_TRUE(DriveUntil([&] { return player->Time() >= 10'100 && !player->CurrentFrame()->IsEmpty(); })) << "play " << play;
        EXPECT_TRUE(player->HasPlaybackEngine());
        EXPECT_GT(player->CurrentFrame()->Serial(), lastSerial) << "a new mpv's pictures are new to the view";
        EXPECT_GT(ThreadCount(), before) << "mpv runs on threads of its own";
        player->Stop();
        EXPECT_FALSE(player->HasPlaybackEngine());
        EXPECT_TRUE(player->CurrentFrame()->IsEmpty());
        lastSerial = player->CurrentFrame()->Serial();
        // mpv ends on the player's thread, in real time.
        EXPECT_TRUE(DriveUntil([&] { return ThreadCount() <= before + 1; })) << ThreadCount() << " threads, " << before << " before";
        EXPECT_EQ(Count("stopped"), play + 1) << "one stop per play, none from the mpv that ended";
    }
    auto eventsAfter = events.size();
    DriveFor(300ms);
    EXPECT_EQ(events.size(), eventsAfter) << "nothing late from a released mpv";
}

// On the frame loop's virtual clock, mpv's clock stands still and the picture follows the loop:
// after three virtual seconds the picture of second three shows, however long that took for real,
// and every frame starts with the picture of its time in place.
TEST_F(MpvMediaPlayerTest, OnTheFrameLoopsClockThePictureFollowsVirtualTime)
{
    FrameLoop loop(queue);
    auto options = PlayerOptions();
    options.clock = &loop;
    // Built by hand, since MakePlayer has no way to pass a clock, and recorded by hand for the
    // same reason.
    player = std::make_unique<MpvMediaPlayer>(queue, options);
    Record(*player);
    player->SetPath(CONCERT_VIDEO);
    player->Play();
    // Loop time in seconds beside the position in milliseconds, taken at the start of each frame.
    std::vector<std::pair<double, std::int64_t>> shown;
    loop.OnFrame.Subscribe([&](double) { shown.emplace_back(loop.Time(), player->Time()); });
    loop.Advance(3.0);
    ASSERT_EQ(Count("prepared"), 1);
    EXPECT_TRUE(player->IsPlaying());
    // The last of the frames in three seconds begins one sixtieth before the end, at about 2983
    // ms, and its picture is the one showing.
    EXPECT_NEAR(player->Time(), 3000 - 1000.0 / 60, 40) << "the picture of the frame's own time";
    EXPECT_FALSE(player->CurrentFrame()->IsEmpty());
    // From the first picture on, each frame shows the picture of the time played so far.
    double opened = 0;
    // The media opens at some moment of virtual time, and the first position above 0 gives it. A
    // position of 100 ms at time 0.5 means it opened at 0.4, so at time 1.5 the position must be
    // 1.1 s, give or take 0.034 s, about two frames.
    for (auto [time, position] : shown) {
        if (position > 0 && opened == 0)
            opened = time - position / 1000.0;
        if (opened > 0) {
            EXPECT_NEAR(position / 1000.0, time - opened, 0.034) << "at " << time;
        }
    }

    player->Pause();
    auto pausedAt = player->Time();
    loop.Advance(1.0);
    EXPECT_EQ(player->Time(), pausedAt) << "paused, the picture stands";

    player->SetTime(27'000);
    player->Play();
    // From 27,000 two seconds lead to 29,000, short of the end. The 1.5 s that follow would reach
    // 30,500, past the 30,000 of the video, so the stop must fall in that stretch.
    loop.Advance(2.0);
    EXPECT_NEAR(player->Time(), 29'000, 50);
    EXPECT_EQ(Count("stopped"), 0);
    loop.Advance(1.5);
    EXPECT_EQ(Count("stopped"), 1) << "the end of the media is reached on the virtual clock";
    EXPECT_EQ(Count("error"), 0);
    EXPECT_FALSE(player->IsPlaying());
    // The player was given a pointer to the loop, a local of this test, while the player is a
    // member of the fixture and would outlive it. It is released here, before the loop goes.
    player.reset();
}

TEST_F(MpvMediaPlayerTest, OpeningAnotherMediaReportsTheStopOfTheFirstOnly)
{
    player->SetPath(CONCERT_VIDEO);
    player->Prepare();
    // The second Prepare replaces an opening that has not been reported yet. The first media
    // therefore ends with a stop and without a "prepared", and the one "prepared" belongs to the
    // second.
    player->Prepare();
    ASSERT_TRUE(PreparedAsConcertVideo());
    DriveFor(300ms);
    EXPECT_EQ(NamesWithoutRepeats(), (std::vector<std::string> { "stopped", "prepared" }));
    EXPECT_EQ(Count("stopped"), 1);
}

TEST_F(MpvMediaPlayerTest, MissingFileRaisesTheErrorEvent)
{
    player->SetPath("file:///no_such_video.mp4");
    player->Prepare();
    ASSERT_TRUE(DriveUntil([&] { return Count("error") > 0; }));
    DriveFor(200ms);
    // A failed opening gives the error alone, with no stop beside it.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].value, static_cast<int>(MediaError::OpenFailed));
    EXPECT_TRUE(events[0].onMainThread && events[0].duringDrain);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_TRUE(log.Contains("MediaPlayer: cannot play \"file:///no_such_video.mp4\": loading failed"));

    // The player stays usable after a failure.
    events.clear();
    player->SetPath(CONCERT_VIDEO);
    player->Prepare();
    EXPECT_TRUE(PreparedAsConcertVideo());
}

TEST_F(MpvMediaPlayerTest, RefusedPathsRaiseTheErrorEventWithoutOpeningAnything)
{
    // Steps to a parent folder, plain and percent-encoded, an absolute path, a file address with a
    // host, another of mpv's protocols, and an empty path.
    for (const char* path : { "file:///../etc/passwd", "file:///..%2F..%2Fetc%2Fpasswd", "/etc/passwd",
             "file://host/star_field_fly_v03.mp4", "av://lavfi:sine", "" }) {
        SCOPED_TRACE(path);
        events.clear();
        auto refusing = MakePlayer();
        refusing->SetPath(path);
        refusing->Play();
        EXPECT_FALSE(refusing->IsPlaying());
        EXPECT_TRUE(events.empty()) << "raised on a drain, not inside Play";
        // One drain is enough, as the refusal comes from the player itself and no answer of mpv
        // has to be waited for.
        DrainOnce();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].name, "error");
        EXPECT_EQ(events[0].value, static_cast<int>(MediaError::RejectedPath));
        EXPECT_FALSE(refusing->HasPlaybackEngine()) << "mpv was not even started";
    }
    EXPECT_TRUE(log.Contains("MediaPlayer: refused path \"file:///../etc/passwd\": only a plain file name of the assets folder may be played"));
}

TEST_F(MpvMediaPlayerTest, WebAddressesGoToMpvAsTheyAre)
{
    httplib::Server server;
    ASSERT_TRUE(server.set_mount_point("/media", ORVANE_ASSETS_DIR));
    std::vector<std::string> requested;
    // The server logs on threads of its own while the test thread reads the list, so both sides
    // take this lock.
    std::mutex requestedMutex;
    server.set_logger([&](const httplib::Request& request, const httplib::Response&) {
        std::lock_guard lock(requestedMutex);
        requested.push_back(request.target);
    });
    // Binding before the thread starts makes the port known here, so the address can be built at
    // once.
    int port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread serving([&] { server.listen_after_bind(); });
    auto base = "http://127.0.0.1:" + std::to_string(port);

    player->SetPath(base + "/media/star_field_fly_v03.mp4?from=test");
    player->Prepare();
    EXPECT_TRUE(PreparedAsConcertVideo());
    EXPECT_NEAR(player->Length(), VIDEO_LENGTH_MS, 100);
    player->Stop();
    // Waits for the stop report, so that the clear below removes it and it does not land among the
    // events of the second address.
    DriveUntil([&] { return Count("stopped") > 0; });

    events.clear();
    player->SetPath(base + "/media/no_such_video.mp4");
    player->Prepare();
    EXPECT_TRUE(DriveUntil([&] { return Count("error") > 0; }));
    EXPECT_EQ(Count("prepared"), 0);

    // Stopping makes the listening call return, without which the join would wait forever.
    server.stop();
    serving.join();
    std::lock_guard lock(requestedMutex);
    ASSERT_FALSE(requested.empty());
    // The query arrives with the path, so the address was passed on unchanged.
    EXPECT_EQ(requested.front(), "/media/star_field_fly_v03.mp4?from=test");
}

// A trailer on an HTTPS server whose certificate is made by a CA of its own: refused while the
// player trusts only the system's certificates, played once it trusts that CA as the HTTP client does.
TEST_F(MpvMediaPlayerTest, StreamsPlayOnlyFromServersWithATrustedCertificate)
{
    ContentSpace space = SyntheticSpace::Make();
    std::string video;
    ASSERT_TRUE(AtomicFile::Read(std::string(ORVANE_ASSETS_DIR) + "/star_field_fly_v03.mp4", video, 16 << 20));
    space.Files["trailer.mp4"] = SpaceFile { std::move(video), 0 };
    LocalService local(std::move(space));
    ASSERT_TRUE(local.Started());
    const std::string trailer = local.service.BaseUrl() + "/assets/trailer.mp4";

    player->SetPath(trailer);
    player->Prepare();
    ASSERT_TRUE(DriveUntil([&] { return Count("error") > 0 || Count("prepared") > 0; }, 20s));
    ASSERT_EQ(Count("prepared"), 0) << "a server the player cannot verify is refused";
    EXPECT_EQ(events.back().value, static_cast<int>(MediaError::UntrustedServer));
    EXPECT_TRUE(log.Contains("MediaPlayer: cannot play \"" + trailer + "\": the server's certificate is not trusted"));
    // The connection ended at the certificate check, which comes before any HTTP request.
    EXPECT_EQ(local.service.Stats("assets").requests, 0) << "nothing was sent over the unverified connection";

    events.clear();
    auto options = PlayerOptions();
    // Trust is an option given at construction, so the same address needs a new player to be tried
    // again.
    options.trustedCertificates = local.service.CaPem();
    player = std::make_unique<MpvMediaPlayer>(queue, options);
    Record(*player);
    player->SetPath(trailer);
    player->Prepare();
    EXPECT_TRUE(PreparedAsConcertVideo());
    EXPECT_NEAR(player->Length(), VIDEO_LENGTH_MS, 100);
}

// A watch page on this machine that holds no video, served while it lives.
struct PageWithoutVideo {
    PageWithoutVideo()
    {
        server.Get("/watch", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("<html><body>No video here.</body></html>", "text/html");
        });
        // Bound in the constructor, so Url() is usable as soon as the object exists. httplib gives
        // -1 when binding fails, hence the tests' check for a port above 0.
        port = server.bind_to_any_port("127.0.0.1");
        serving = std::thread([this] { server.listen_after_bind(); });
    }
    ~PageWithoutVideo()
    {
        // Stop first, then join: the thread ends only once listening ends, and destroying a
        // std::thread that is still joinable terminates the program.
        server.stop();
        serving.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port) + "/watch?v=abcdefghijk"; }

    httplib::Server server;
    int port = -1;
    std::thread serving;
};

// The app lets mpv resolve watch pages; a page that holds no video, on a host that is only ours,
// ends in the error event whether or not a resolver is installed.
TEST_F(MpvMediaPlayerTest, AWebPageWithoutAVideoRaisesTheErrorEvent)
{
    PageWithoutVideo page;
    ASSERT_GT(page.port, 0);
    player = MakePlayer(true);
    player->SetPath(page.Url());
    player->Prepare();
    EXPECT_TRUE(DriveUntil([&] { return Count("error") > 0; }, 20s));
    EXPECT_EQ(Count("prepared"), 0);
    EXPECT_FALSE(player->IsPlaying());
}

// The helpers mpv starts for a stream (its ytdl hook runs yt-dlp for a page it cannot play) get
// the process's environment as it is: once the app has forgotten its secret variables, as the
// driver does at start, none reaches them. A stand-in yt-dlp on PATH records what it got.
TEST_F(MpvMediaPlayerTest, TheStreamHooksHelperGetsNoForgottenSecret)
{
    // The process id keeps test runs at the same time apart, and the removal below clears what an
    // earlier run with the same id may have left.
    auto bin = std::filesystem::path(::testing::TempDir()) / ("mpv-hook-bin-" + std::to_string(::getpid()));
    std::filesystem::remove_all(bin);
    std::filesystem::create_directories(bin);
    const auto recorded = bin / "environment";
    for (auto name : { "yt-dlp", "youtube-dl" }) {
        // Writes its whole environment to the file, then exits with 1 so that the hook gets no
        // video from it. The stream is a temporary and closes at the end of the statement, so the
        // script is complete before it can be run.
        std::ofstream(bin / name) << "#!/bin/sh\n/usr/bin/env > " << recorded.string() << "\nexit 1\n";
        std::filesystem::permissions(bin / name, std::filesystem::perms(0755));
    }
    const std::string path = bin.string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
    ScopedEnvironment searched("PATH", path.c_str());
    // A variable that must come through. Without it, an empty recording would also pass the two
    // checks that the token is absent.
    ScopedEnvironment mark("MPV_HOOK_TEST_MARK", "inherited");
    ::setenv("ORVANE_CONTENT_ACCESS_TOKEN", "token-for-the-hook-test", 1);
    // Called before the player starts mpv, because a helper gets its environment when it is
    // started.
    ChildEnvironment::Forget({ "ORVANE_CONTENT_ACCESS_TOKEN" });

    PageWithoutVideo page;
    ASSERT_GT(page.port, 0);
    player = MakePlayer(true);
    player->SetPath(page.Url());
    player->Prepare();
    // The hook runs while the load fails, so its helper has ended before the error event.
    EXPECT_TRUE(DriveUntil([&] { return Count("error") > 0; }, 20s));

    std::string environment;
    ASSERT_TRUE(AtomicFile::Read(recorded.string(), environment, 1 << 20)) << "mpv ran no stand-in yt-dlp";
    EXPECT_NE(environment.find("MPV_HOOK_TEST_MARK=inherited"), std::string::npos) << environment;
    // The value and the name are searched for separately, so a token passed on under another name
    // would be found too.
    EXPECT_EQ(environment.find("token-for-the-hook-test"), std::string::npos) << environment;
    EXPECT_EQ(environment.find("ORVANE_CONTENT_ACCESS_TOKEN"), std::string::npos) << environment;
    std::filesystem::remove_all(bin);
}

TEST_F(MpvMediaPlayerTest, WorkPostedByADestroyedPlayerDoesNothing)
{
    player->SetPath(CONCERT_VIDEO);
    player->Play();
    ASSERT_TRUE(DriveUntil([&] { return player->Time() > 200; }));
    player->Stop();
    // Destroyed with no drain since Stop, so the report it queued runs only after the player is
    // gone.
    player.reset();
    auto eventsBefore = events.size();
    // The work still counts as run, but the list must not grow, neither here nor while draining
    // on.
    EXPECT_GT(queue.Drain(), 0u) << "the stop report was still queued";
    DriveFor(100ms);
    EXPECT_EQ(events.size(), eventsBefore);
}

}
}
