/*
 * Runs the GA4 analytics client end to end against a content service on this machine and checks
 * what arrives at its collect endpoint, what stays in the queue file and what is logged. The
 * fixture holds that service and the parts the client works with: settings, HTTP client, file
 * writer, frame loop and main-thread queue. A test starts a client with its controller, reports
 * events, then advances frames until a condition holds. The frames' clock is virtual while
 * requests, threads and file writes are real, so tests wait for conditions. Faults set on the
 * endpoint stand for outages, refusals and slow answers.
 */
#include "platform/backends/ga4/ga4_analytics_service.h"

#include "analytics/analytics_controller.h"
#include "platform/backends/curl/curl_http_client.h"
#include "platform/backends/files/worker_file_writer.h"
#include "platform/backends/ga4/app_instance_id.h"
#include "platform/backends/ga4/ga4_queue_file.h"
#include "platform/core/frame_loop.h"
#include "platform/core/log.h"
#include "platform/core/main_thread_queue.h"
#include "platform/core/settings.h"
#include "tools/content-service/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <random>
#include <thread>

#include <sys/stat.h>

namespace orvane {
namespace {

using namespace std::chrono_literals;

// 150 characters, over the limit of 100. The digits at the end differ from the rest, so a value
// cut at its start would not match one cut at its end.
const std::string LONG_TITLE = std::string(140, 'T') + "0123456789";

// What one report should look like at the collect endpoint.
struct Expected {
    std::string name;
    // A list and not a map: the first test reads the parameters back by position to make its
    // reports.
    std::vector<std::pair<std::string, std::string>> params;
};

// Waits for what the content service's own threads do (a request arriving there), which no frame
// of the app waits for; in short steps, for at most `limit`.
template <typename Condition>
bool WaitForService(Condition condition, std::chrono::milliseconds limit = 10s)
{
    // Real time, unlike RunUntil, because no frame runs here. The condition is asked before the
    // clock, so one that already holds passes even with a limit of zero.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// The app's file writer, counting the bytes it is asked to put on the disk.
class CountingFileWriter final : public FileWriter {
public:
    // Keeps only a reference, so the wrapped writer has to outlive this one.
    explicit CountingFileWriter(FileWriter& writer)
        : _Writer(writer)
    {
    }

    // A running total over all clients started in a test; to measure one phase, take the value
    // before it and subtract.
    std::size_t Bytes() const { return _Bytes; }

    void Write(std::string path, std::string data, unsigned mode, Done onDone) override
    {
        // The size has to be read before the move below, which may leave the string empty. Bytes
        // count when they are asked for, whether or not the write succeeds later.
        _Bytes += data.size();
        _Writer.Write(std::move(path), std::move(data), mode, std::move(onDone));
    }
    void Append(std::string path, std::string data, unsigned mode, Done onDone) override
    {
        _Bytes += data.size();
        _Writer.Append(std::move(path), std::move(data), mode, std::move(onDone));
    }
    void Remove(std::string path, Done onDone) override { _Writer.Remove(std::move(path), std::move(onDone)); }
    // Passed on uncounted: whatever such work writes by itself does not show in Bytes().
    void Run(Work work) override { _Writer.Run(std::move(work)); }
    void Finish() override { _Writer.Finish(); }

private:
    FileWriter& _Writer;
    std::size_t _Bytes = 0;
};

// Gives each test its own service, folder, log and clock. Tests that restart the client do so
// within one fixture, so the folder and the service's state carry over from one client to the
// next.
class Ga4AnalyticsServiceTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(local.Started());
        local.ApplyTo(settings);
        // The random part keeps test runs side by side from sharing a queue file or an instance
        // id. The folder is only named here, not created.
        dataFolder = std::filesystem::temp_directory_path() / ("ga4-service-" + std::to_string(std::random_device {}()));
    }

    void TearDown() override
    {
        // The client goes first, so that the lines it logs while shutting down are searched for
        // the secret too, and so that it asks for no more writes once Finish() has returned. Lines
        // that a test removed with log.Clear() are not searched.
        service.reset();
        for (const std::string& line : log.Texts())
            EXPECT_EQ(line.find(local.service.ApiSecret()), std::string::npos) << line;
        // The queue's last writes may still be on the writer's thread: the folder goes after them.
        files.Finish();
        std::filesystem::remove_all(dataFolder);
    }

    // Delays short enough for several retries within a few frames. Tests that must see no retry
    // raise firstRetryDelay to an hour, and those about the quit set a longer grace period.
    Ga4Options Options()
    {
        Ga4Options options;
        options.dataFolder = dataFolder.string();
        options.firstRetryDelay = 10ms;
        options.maxRetryDelay = 40ms;
        options.shutdownGrace = 100ms;
        return options;
    }

    // Called by the initializer of `http` while the fixture is still being constructed, so it may
    // only use members declared before that one, here `local`.
    CurlHttpOptions TrustingTheService() const
    {
        CurlHttpOptions options;
        options.caPem = local.service.CaPem();
        return options;
    }

    // Runs the app's frames on the virtual clock, each waiting for the outside work in flight (a
    // request, a file write, the dependency check) as the driver's do, until `condition` holds;
    // at most `limit` virtual seconds.
    template <typename Condition>
    bool RunUntil(Condition condition, double limit = 60)
    {
        // The condition is tested before each frame, so one that already holds costs none.
        // `passed` adds up virtual seconds: the limit bounds the number of frames, not the real
        // time they take.
        for (double passed = 0; !condition(); passed += FrameLoop::FRAME_SECONDS) {
            if (passed > limit)
                return false;
            loop.Advance(FrameLoop::FRAME_SECONDS);
        }
        return true;
    }

    // Takes the settings as an argument so that a test can pass an altered copy. The client gets
    // `written` and not `files`, which is what makes its bytes countable.
    std::unique_ptr<Ga4AnalyticsService> MakeService(const Settings& from, Ga4Options options)
    {
        return std::make_unique<Ga4AnalyticsService>(Ga4SenderPlatform { http, loop, queue, written }, Ga4Configuration::FromSettings(from), std::move(options));
    }

    AnalyticsController& Start(Ga4Options options)
    {
        // The new client is built before the assignment destroys an old one. Tests that restart
        // therefore reset `service` first, or two clients would work on the same folder for a
        // moment.
        service = MakeService(settings, std::move(options));
        controller = std::make_unique<AnalyticsController>(*service);
        controller->Init();
        return *controller;
    }

    // The usual way to start, since reports made before the controller is ready are dropped. The
    // reference returned is good until `controller` is reset or replaced.
    AnalyticsController& StartReady(Ga4Options options)
    {
        Start(std::move(options));
        EXPECT_TRUE(RunUntil([&] { return controller->IsReady(); }));
        return *controller;
    }

    // Waits for at least `count` events and returns what is there, also after a failed wait. A
    // duplicate may come later, so tests of exact delivery destroy the client and then count again
    // at the service.
    std::vector<CollectedEvent> WaitForCollected(std::size_t count)
    {
        EXPECT_TRUE(RunUntil([&] { return local.service.CollectedEvents().size() >= count; }))
            << local.service.CollectedEvents().size() << " of " << count;
        return local.service.CollectedEvents();
    }

    // Counts lines, not occurrences, over all levels since the last log.Clear(). Tests compare the
    // result with 1 to show that a message is not repeated for each event or retry.
    std::size_t LinesHolding(const std::string& part) const
    {
        const auto texts = log.Texts();
        return static_cast<std::size_t>(std::count_if(texts.begin(), texts.end(), [&](const std::string& line) { return line.find(part) != std::string::npos; }));
    }

    std::string QueuePath() const { return dataFolder.string() + Ga4QueueFile::FILE_NAME; }

    // The events the queue file holds once the writes asked so far are done.
    std::size_t QueuedLines()
    {
        // Without this wait the file could be read while an append is still on the writer's
        // thread, and the count would be too low.
        files.Finish();
        const auto now = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch());
        // Read with the client's own queue class, so lines count only if a restart could load
        // them. The bound of a million is far above what a test queues, so it never cuts the
        // count.
        return Ga4QueueFile(QueuePath()).Load(now.count(), 1000000).size();
    }

    // Compares one collected event with its report. A screen has to arrive with 2 + 2 = 4
    // parameters and a tap with 1 + 2 = 3, so a parameter added by mistake fails as surely as a
    // missing one.
    static void ExpectEvent(const CollectedEvent& event, const Expected& expected)
    {
        EXPECT_EQ(event.name, expected.name);
        // The report's own parameters and the two that place it in a session, nothing else.
        EXPECT_EQ(event.params.size(), expected.params.size() + 2) << event.params.dump();
        // The default turns a missing parameter into a readable mismatch against "<absent>".
        for (const auto& [name, value] : expected.params)
            EXPECT_EQ(event.params.value(name, std::string("<absent>")), value) << expected.name << " " << name;
        // `contains` goes first, since a const JSON object must not be indexed by a key it lacks.
        EXPECT_TRUE(event.params.contains("session_id") && event.params["session_id"].is_number_integer());
        EXPECT_TRUE(event.params.contains("engagement_time_msec") && event.params["engagement_time_msec"].get<std::int64_t>() > 0);
    }

    // The order of the members matters: they are constructed from top to bottom and destroyed in
    // reverse. `http` needs the certificate from `local`, `loop`, `http` and `files` need `queue`,
    // `written` needs `files`, and the client and its controller use them all, so they come last.
    LocalService local;
    Settings settings;
    std::filesystem::path dataFolder;
    CaptureLog log;
    MainThreadQueue queue;
    FrameLoop loop { queue };
    CurlHttpClient http { queue, TrustingTheService() };
    WorkerFileWriter files { queue };
    CountingFileWriter written { files };
    std::unique_ptr<Ga4AnalyticsService> service;
    std::unique_ptr<AnalyticsController> controller;
};

// Name first, class second: the first test relies on these positions when it passes them to
// LogScreen.
Expected Screen(std::string name, ScreenClass group)
{
    return { "screen_view", { { "screen_name", std::move(name) }, { "screen_class", ScreenClassName(group) } } };
}

Expected Click(const std::string& parameter, std::string value)
{
    return { AnalyticsController::CLICK_EVENT, { { parameter, std::move(value) } } };
}

TEST_F(Ga4AnalyticsServiceTest, EveryScreenAndTapArrivesWithItsNamesGroupAndValue)
{
    AnalyticsController& analytics = StartReady(Options());
    const std::vector<Expected> screens = {
        Screen("Home Screen", ScreenClass::Home),
        Screen("Concert Experience Start Screen", ScreenClass::ConcertExperience),
        Screen("Concert Experience Video", ScreenClass::ConcertExperience),
        Screen("About Screen", ScreenClass::About),
        Screen("Credits Screen", ScreenClass::About),
        Screen("Film Screen", ScreenClass::About),
        Screen("Gallery Screen", ScreenClass::About),
        Screen("Gallery Image: Stage at dusk", ScreenClass::Gallery),
        Screen("Gallery Info: Stage at dusk", ScreenClass::Gallery),
        Screen("Gallery Image: " + LONG_TITLE, ScreenClass::Gallery),
    };
    const std::vector<Expected> taps = {
        Click(AnalyticsProperty::SCREEN_REQUEST, AnalyticsValue::CONCERT_EXPERIENCE),
        Click(AnalyticsProperty::SCREEN_REQUEST, AnalyticsValue::ABOUT),
        Click(AnalyticsProperty::SCREEN_REQUEST, AnalyticsValue::CONCERT_VIDEO),
        Click(AnalyticsProperty::SCREEN_REQUEST, "About"),
        Click(AnalyticsProperty::SCREEN_REQUEST, "Film"),
        Click(AnalyticsProperty::SCREEN_REQUEST, "Gallery"),
        Click(AnalyticsProperty::SCREEN_REQUEST, "Credits"),
        Click(AnalyticsProperty::WEBSITE_REQUEST, "https://film.example/"),
        Click(AnalyticsProperty::WEBSITE_REQUEST, "https://film.example/credits?who=all"),
        Click(AnalyticsProperty::GALLERY_IMAGE_REQUEST, "Stage at dusk"),
        Click(AnalyticsProperty::GALLERY_INFO_REQUEST, "Stage at dusk"),
        Click(AnalyticsProperty::GALLERY_IMAGE_REQUEST, LONG_TITLE),
    };
    // The expectations serve as the input as well: every report is made from the entry it is later
    // compared with.
    for (const Expected& screen : screens)
        analytics.LogScreen(screen.params[0].second, screen.params[1].second);
    for (const Expected& tap : taps)
        analytics.LogEvent(tap.name, tap.params[0].first, tap.params[0].second);

    // A copy, because two entries change below while `screens` and `taps` keep the full texts that
    // were reported.
    std::vector<Expected> expected = screens;
    expected.insert(expected.end(), taps.begin(), taps.end());
    // What the service limits: values of at most 100 characters, cut rather than dropped.
    expected[9].params[0].second = ("Gallery Image: " + LONG_TITLE).substr(0, 100);
    // Both cuts count the whole value. The screen name keeps its prefix of 15 characters and 85 of
    // the title, while the tap keeps 100 of the title.
    expected.back().params[0].second = LONG_TITLE.substr(0, 100);

    const auto collected = WaitForCollected(expected.size());
    ASSERT_EQ(collected.size(), expected.size());
    // The id in the file is what a later start would read, so the events must carry that one and
    // not an id that lives only in memory.
    std::ifstream instanceFile(dataFolder.string() + AppInstanceId::FILE_NAME);
    std::string instance;
    instanceFile >> instance;
    EXPECT_TRUE(AppInstanceId::IsValid(instance)) << instance;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        ExpectEvent(collected[i], expected[i]);
        EXPECT_EQ(collected[i].appInstanceId, instance);
        // All events come from a single run of the client, so they share the session of the first.
        EXPECT_EQ(collected[i].params["session_id"], collected[0].params["session_id"]);
    }
    // 22 events in requests of at most 25: nothing was refused.
    EXPECT_TRUE(log.Texts(LogLevel::Warning).empty());
}

TEST_F(Ga4AnalyticsServiceTest, ReportsBeforeTheCheckHasAnsweredAreDroppedEvenWhenItSucceeds)
{
    std::promise<void> release;
    Ga4Options options = Options();
    // Holds the check until `release` is set. A lambda that owned a plain future could only be
    // moved; with a shared one it can be copied too.
    options.checkGate = [answer = release.get_future().share()] { answer.wait(); };
    // Start and not StartReady: frames wait for the check in flight, and that would hang here
    // until the gate opens.
    AnalyticsController& analytics = Start(std::move(options));

    analytics.LogScreen("Home Screen", ScreenClassName(ScreenClass::Home));
    analytics.LogEvent(AnalyticsController::CLICK_EVENT, AnalyticsProperty::SCREEN_REQUEST, AnalyticsValue::ABOUT);
    // The client drops them by itself too, not only behind the reporter's flag.
    service->SetCurrentScreen("Early Screen", "Home");
    service->LogEvent("click", "screen_request", "early");
    release.set_value();
    ASSERT_TRUE(RunUntil([&] { return analytics.IsReady(); }));
    analytics.LogScreen("About Screen", ScreenClassName(ScreenClass::About));

    const auto collected = WaitForCollected(1);
    // Quitting sends what is still queued, so an early report that had been kept instead of
    // dropped would show in the count below.
    service.reset();
    ASSERT_EQ(local.service.CollectedEvents().size(), 1u);
    ExpectEvent(collected[0], Screen("About Screen", ScreenClass::About));
}

TEST_F(Ga4AnalyticsServiceTest, AFailedCheckLogsOneErrorAndNothingIsEverSent)
{
    const std::pair<std::string, std::function<void(Settings&)>> cases[] = {
        { "UnavailableMissing", [](Settings& s) { s.Set(Settings::ANALYTICS_API_SECRET, ""); } },
        { "UnavailableInvalid", [](Settings& s) { s.Set(Settings::ANALYTICS_FIREBASE_APP_ID, "not-an-app-id"); } },
    };
    for (const auto& [status, change] : cases) {
        SCOPED_TRACE(status);
        // The errors are compared as a whole list below, so the previous case's error must be
        // gone.
        log.Clear();
        // Each case spoils one value in a fresh copy, which leaves the other values valid and ties
        // the status to that one change.
        Settings changed = settings;
        change(changed);
        service = MakeService(changed, Options());
        AnalyticsController analytics(*service);
        analytics.Init();
        const std::string error = "Could not resolve all Firebase dependencies: " + status;
        ASSERT_TRUE(RunUntil([&] { return log.Contains(error); }));
        analytics.LogScreen("Home Screen", ScreenClassName(ScreenClass::Home));
        analytics.LogEvent(AnalyticsController::CLICK_EVENT, AnalyticsProperty::SCREEN_REQUEST, AnalyticsValue::ABOUT);
        // Goes round the controller, which would hold the report back by itself, to show that the
        // client refuses it too.
        service->LogEvent("click", "screen_request", "direct");
        // Destroyed before the checks, so that a request or a file made during the quit would
        // count against the test as well.
        service.reset();

        EXPECT_EQ(log.Texts(LogLevel::Error), std::vector<std::string> { error });
        EXPECT_FALSE(analytics.IsReady());
        EXPECT_EQ(local.service.Stats("collect").requests, 0u);
        // The events are not stored for later either: with a failed check no queue file appears at
        // all.
        EXPECT_FALSE(std::filesystem::exists(QueuePath()));
    }
}

TEST_F(Ga4AnalyticsServiceTest, EventsKeptWhileTheEndpointIsDownArriveOnceItIsBack)
{
    const std::pair<const char*, Fault> outages[] = { { "503", Fault::Status(503) }, { "reset", Fault::Reset() } };
    for (const auto& [what, fault] : outages) {
        SCOPED_TRACE(what);
        local.service.ClearCollected();
        local.service.ResetStats();
        // Set before the client starts, so that the first request already meets the outage.
        local.service.SetFault("collect", fault);
        AnalyticsController& analytics = StartReady(Options());
        for (const char* value : { "one", "two", "three" })
            analytics.LogEvent(AnalyticsController::CLICK_EVENT, AnalyticsProperty::SCREEN_REQUEST, value);
        // Tried and tried again, and kept on disk meanwhile.
        ASSERT_TRUE(RunUntil([&] { return local.service.Stats("collect").requests >= 3; }));
        EXPECT_TRUE(local.service.CollectedEvents().empty());
        EXPECT_EQ(QueuedLines(), 3u);

        local.service.ClearFault("collect");
        const auto collected = WaitForCollected(3);
        // An event shows up at the service before the client has dealt with the answer. Only the
        // file's disappearance tells that the delivery is recorded, so the quit below has nothing
        // left to send again.
        ASSERT_TRUE(RunUntil([&] { return !std::filesystem::exists(QueuePath()); }));
        service.reset();
        ASSERT_EQ(local.service.CollectedEvents().size(), 3u);
        EXPECT_EQ(collected[0].params["screen_request"], "one");
        EXPECT_EQ(collected[2].params["screen_request"], "three");
        // The recovery is logged once for the outage, not once for each of the three events.
        EXPECT_EQ(LinesHolding("takes events again"), 1u);
        log.Clear();
    }
}

TEST_F(Ga4AnalyticsServiceTest, TheNetworkSwitchOfTheHttpClientHoldsAnalyticsBackUntilItIsOn)
{
    AnalyticsController& analytics = StartReady(Options());
    // Switched off only after the check has passed, so the controller is ready and the reports are
    // queued, not dropped.
    http.SetNetworkEnabled(false);
    for (const char* value : { "offline one", "offline two" })
        analytics.LogEvent(AnalyticsController::CLICK_EVENT, AnalyticsProperty::SCREEN_REQUEST, value);
    ASSERT_TRUE(RunUntil([&] { return LinesHolding("cannot take events now") == 1; }));
    // A virtual second of retries, and never a request while the network is off.
    loop.Advance(1);
    EXPECT_EQ(local.service.Stats("collect").requests, 0u);
    EXPECT_EQ(QueuedLines(), 2u);

    http.SetNetworkEnabled(true);
    const auto collected = WaitForCollected(2);
    ASSERT_EQ(collected.size(), 2u);
    // The order of the taps survives the failed attempts.
    EXPECT_EQ(collected[0].params["screen_request"], "offline one");
    EXPECT_EQ(collected[1].params["screen_request"], "offline two");
    EXPECT_EQ(LinesHolding("takes events again"), 1u);
}

TEST_F(Ga4AnalyticsServiceTest, QueuedEventsArriveOnceAfterARestartWithTheirOriginalTimes)
{
    // Five hours back, so an event stamped at sending time could not be taken for one stamped when
    // it was logged.
    const auto loggedAt = std::chrono::system_clock::now() - 5h;
    Ga4Options first = Options();
    // Refers to the local `loggedAt`, so the client with this clock has to be gone before the test
    // returns; the reset below sees to that.
    first.clock = [&] { return loggedAt; };
    local.service.SetFault("collect", Fault::Status(503));
    AnalyticsController& before = StartReady(first);
    before.LogScreen("Gallery Screen", ScreenClassName(ScreenClass::About));
    before.LogEvent(AnalyticsController::CLICK_EVENT, AnalyticsProperty::GALLERY_IMAGE_REQUEST, "Stage at dusk");
    ASSERT_TRUE(RunUntil([&] { return QueuedLines() == 2; }));
    // The controller holds on to the client, so it goes first.
    controller.reset();
    service.reset();
    // The quit met the endpoint still down: the two events must be on disk, neither lost nor
    // written a second time.
    EXPECT_EQ(QueuedLines(), 2u);
    EXPECT_TRUE(local.service.CollectedEvents().empty());

    local.service.ClearFault("collect");
    AnalyticsController& after = StartReady(Options());
    after.LogScreen("Home Screen", ScreenClassName(ScreenClass::Home));
    const auto collected = WaitForCollected(3);
    ASSERT_TRUE(RunUntil([&] { return !std::filesystem::exists(QueuePath()); }));
    service.reset();
    ASSERT_EQ(local.service.CollectedEvents().size(), 3u);

    // Cut to whole microseconds, the unit of the timestamps sent, so the comparison can be exact.
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(loggedAt.time_since_epoch()).count();
    ExpectEvent(collected[0], Screen("Gallery Screen", ScreenClass::About));
    ExpectEvent(collected[1], Click(AnalyticsProperty::GALLERY_IMAGE_REQUEST, "Stage at dusk"));
    // What the earlier run left goes out ahead of the new report.
    ExpectEvent(collected[2], Screen("Home Screen", ScreenClass::Home));
    EXPECT_EQ(collected[0].timestampMicros, micros);
    EXPECT_EQ(collected[1].timestampMicros, micros);
    EXPECT_GT(collected[2].timestampMicros, micros);
    // The same installation before and after.
    EXPECT_EQ(collected[0].appInstanceId, collected[2].appInstanceId);
}

TEST_F(Ga4AnalyticsServiceTest, ARefusedRequestIsDroppedAndTheNextOnesStillArrive)
{
    // Only the first request is refused; later ones get the normal answer.
    local.service.SetFault("collect", Fault::Status(400).Times(1));
    AnalyticsController& analytics = StartReady(Options());
    analytics.LogEvent(AnalyticsController::CLICK_EVENT, AnalyticsProperty::SCREEN_REQUEST, "refused");
    // Both parts are needed: the file is also absent before anything was written, and the request
    // is counted before its answer is handled. Waiting for both keeps the second tap out of the
    // refused request.
    ASSERT_TRUE(RunUntil([&] { return local.service.Stats("collect").requests == 1 && !std::filesystem::exists(QueuePath()); }));
    analytics.LogEvent(AnalyticsController::CLICK_EVENT, AnalyticsProperty::SCREEN_REQUEST, "accepted");
    const auto collected = WaitForCollected(1);
    service.reset();
    ASSERT_EQ(local.service.CollectedEvents().size(), 1u);
    EXPECT_EQ(collected[0].params["screen_request"], "accepted");
    EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 1u);
}

TEST_F(Ga4AnalyticsServiceTest, TheQueueKeepsTheNewestEventsUpToItsBound)
{
    local.service.SetFault("collect", Fault::Status(503));
    Ga4Options options = Options();
    options.maxQueuedEvents = 4;
    AnalyticsController& analytics = StartReady(options);
    // Taps 0 to 29 go into a queue of 4, so 26 are dropped and tap26 to tap29 remain. No frame
    // runs in between.
    for (int i = 0; i < 30; ++i)
        analytics.LogEvent(AnalyticsController::CLICK_EVENT, AnalyticsProperty::SCREEN_REQUEST, "tap" + std::to_string(i));
    service.reset();
    EXPECT_EQ(QueuedLines(), 4u);
    EXPECT_EQ(LinesHolding("the queue is full"), 1u) << "said once, not once a dropped event";

    local.service.ClearFault("collect");
    StartReady(Options());
    const auto collected = WaitForCollected(4);
    EXPECT_EQ(collected.front().params["screen_request"], "tap26");
    EXPECT_EQ(collected.back().params["screen_request"], "tap29");
}

TEST_F(Ga4AnalyticsServiceTest, TheBytesWrittenFollowWhatChangedNotTheQueuesSize)
{
    // An outage that fills the queue one tap at a time, then the delivery of it all in batches.
    local.service.SetFault("collect", Fault::Status(503));
    Ga4Options options = Options();
    // After the first failure the next attempt is an hour away, far beyond the 600 frames below,
    // so the bytes counted come from filling the queue and not from retries.
    options.firstRetryDelay = 1h;
    AnalyticsController& analytics = StartReady(options);
    constexpr int TAPS = 600;
    for (int i = 0; i < TAPS; ++i) {
        analytics.LogEvent(AnalyticsController::CLICK_EVENT, AnalyticsProperty::SCREEN_REQUEST, "tap" + std::to_string(i));
        // A frame after every tap spreads the writes out; without it the taps could be joined into
        // a few large ones and the cost of each would not show.
        loop.Advance(FrameLoop::FRAME_SECONDS);
    }
    ASSERT_EQ(QueuedLines(), static_cast<std::size_t>(TAPS));
    const auto queueBytes = static_cast<std::size_t>(std::filesystem::file_size(QueuePath()));
    // Writing the whole queue again for every tap would come to 1 + 2 + ... + 600 = 180300 lines,
    // about 300 times the final file. A bound of three times leaves room only for appends and a
    // rare rewrite.
    EXPECT_LT(written.Bytes(), 3 * queueBytes) << "while the queue fills";

    controller.reset();
    service.reset();
    local.service.ClearFault("collect");
    // Taken after the old client is gone, so that nothing written during its quit counts as part
    // of the delivery.
    const std::size_t beforeDelivery = written.Bytes();
    StartReady(Options());
    ASSERT_EQ(WaitForCollected(TAPS).size(), static_cast<std::size_t>(TAPS));
    ASSERT_TRUE(RunUntil([&] { return !std::filesystem::exists(QueuePath()); }));
    // At 25 events a request the delivery takes 24 requests. Writing the remainder again after
    // each would add 575 + 550 + ... + 25 = 6900 lines, 11.5 times the file.
    EXPECT_LT(written.Bytes() - beforeDelivery, 2 * queueBytes) << "while it is delivered";
}

TEST_F(Ga4AnalyticsServiceTest, AQuitSendsWhatIsQueuedAtOnceAndKeepsWhatTheEndpointCannotTake)
{
    struct Case {
        const char* name;
        // The endpoint's answers after the first failed request.
        std::optional<Fault> atQuit;
        bool delivered;
    };
    const Case cases[] = {
        { "endpoint back", std::nullopt, true },
        { "endpoint still down", Fault::Status(503), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without a queue or an instance id left by the one before.
        std::filesystem::remove_all(dataFolder);
        local.service.ClearCollected();
        local.service.ResetStats();
        // The fault is used up by the first request, so with no fault set at the quit the next
        // request succeeds.
        local.service.SetFault("collect", Fault::Status(503).Times(1));
        Ga4Options options = Options();
        // Far longer than the test: only the quit can send the events now.
        options.firstRetryDelay = 1h;
        options.shutdownGrace = 2s;
        AnalyticsController& analytics = StartReady(options);
        for (const char* value : { "before quit", "just before quit" })
            analytics.LogEvent(AnalyticsController::CLICK_EVENT, AnalyticsProperty::SCREEN_REQUEST, value);
        // The warning tells that the first attempt has failed, and the count that both events are
        // on disk. Quitting earlier could make the first attempt part of the quit and upset the
        // count of requests.
        ASSERT_TRUE(RunUntil([&] { return LinesHolding("cannot take events now") == 1 && QueuedLines() == 2; }));
        if (c.atQuit)
            local.service.SetFault("collect", *c.atQuit);
        const auto quit = std::chrono::steady_clock::now();
        controller.reset();
        service.reset();
        // The grace period of two seconds and one more for a loaded machine.
        EXPECT_LT(std::chrono::steady_clock::now() - quit, 3s);
        EXPECT_EQ(local.service.CollectedEvents().size(), c.delivered ? 2u : 0u);
        EXPECT_EQ(local.service.Stats("collect").requests, 2u) << "one try at the quit";
        EXPECT_EQ(QueuedLines(), c.delivered ? 0u : 2u);
        local.service.ClearFaults();
        log.Clear();
    }
}

TEST_F(Ga4AnalyticsServiceTest, AReportFromWorkRunWhileTheQuitDeliversIsDropped)
{
    // Long enough that the quit has to wait for the answer, which is when it runs posted work; the
    // grace period of ten seconds leaves ample room for the delivery to finish.
    local.service.SetFault("collect", Fault::Delay(200ms));
    Ga4Options options = Options();
    options.shutdownGrace = 10s;
    AnalyticsController& analytics = StartReady(options);
    analytics.LogEvent(AnalyticsController::CLICK_EVENT, AnalyticsProperty::SCREEN_REQUEST, "before quit");
    // Main-thread work that the quit's delivery runs while it waits for the answer.
    bool ran = false;
    // No frame is advanced after this, so only the quit itself can run the work.
    queue.Post([&] {
        ran = true;
        analytics.LogEvent(AnalyticsController::CLICK_EVENT, AnalyticsProperty::SCREEN_REQUEST, "during quit");
    });
    // Only the client is destroyed. The controller stays, because the posted work still reports
    // through it.
    service.reset();
    const auto collected = local.service.CollectedEvents();
    ASSERT_EQ(collected.size(), 1u);
    EXPECT_EQ(collected[0].params["screen_request"], "before quit");
    // Asked of the work itself: the queue may still hold the file writer's answer to the last
    // append, which a loaded machine finishes after the quit.
    EXPECT_TRUE(ran) << "the quit did not run the waiting work";
}

TEST_F(Ga4AnalyticsServiceTest, DestructionCutsOffAHangingRequestAndKeepsItsEvents)
{
    local.service.SetFault("collect", Fault::Delay(60s));
    AnalyticsController& analytics = StartReady(Options());
    analytics.LogEvent(AnalyticsController::CLICK_EVENT, AnalyticsProperty::SCREEN_REQUEST, "pending");
    // Not RunUntil: a frame waits for the request in flight and would be stuck on the delayed
    // answer. The client has to be destroyed while the request hangs, so the test waits until it
    // has reached the service.
    ASSERT_TRUE(WaitForService([&] { return local.service.Stats("collect").inFlight == 1; }));
    const auto before = std::chrono::steady_clock::now();
    service.reset();
    // Bounded by the grace period, far below the answer's delay.
    EXPECT_LT(std::chrono::steady_clock::now() - before, 10s);
    // A request cut off without an answer does not count as delivered, so its event stays for the
    // next start.
    EXPECT_EQ(QueuedLines(), 1u);
}

TEST_F(Ga4AnalyticsServiceTest, AnalyticsFilesThatAreNoRegularFileOrTooLargeAreSetAsideWithAWarning)
{
    using Place = std::function<void(const std::filesystem::path&, std::size_t)>;
    // Three ways a plain read goes wrong: opening a fifo waits for a writer, /dev/zero never ends,
    // and the last file is one byte over its limit. The assertion in the first case leaves only
    // the lambda, not the test.
    const std::pair<const char*, Place> cases[] = {
        { "fifo", [](const std::filesystem::path& path, std::size_t) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); } },
        { "link to /dev/zero", [](const std::filesystem::path& path, std::size_t) { std::filesystem::create_symlink("/dev/zero", path); } },
        { "too large", [](const std::filesystem::path& path, std::size_t limit) { std::ofstream(path) << std::string(limit + 1, '7'); } },
    };
    for (const auto& [what, place] : cases) {
        SCOPED_TRACE(what);
        std::filesystem::remove_all(dataFolder);
        std::filesystem::create_directories(dataFolder);
        local.service.ClearCollected();
        // The limit is the number of events allowed by default times the longest line. Options()
        // leaves that number alone, so the client started below works with the same limit.
        place(QueuePath(), Ga4Options {}.maxQueuedEvents * Ga4QueueFile::MAX_LINE_BYTES);
        place(dataFolder.string() + AppInstanceId::FILE_NAME, AppInstanceId::MAX_FILE_BYTES);

        AnalyticsController& analytics = StartReady(Options());
        analytics.LogEvent(AnalyticsController::CLICK_EVENT, AnalyticsProperty::SCREEN_REQUEST, "after");
        const auto collected = WaitForCollected(1);
        ASSERT_EQ(collected.size(), 1u) << "the queue starts empty";
        EXPECT_EQ(collected[0].params["screen_request"], "after");
        EXPECT_TRUE(AppInstanceId::IsValid(collected[0].appInstanceId));
        // One warning for each of the two files, so neither is replaced silently.
        EXPECT_EQ(LinesHolding("cannot read the queue file"), 1u);
        EXPECT_EQ(LinesHolding("cannot read the app instance id"), 1u);
        service.reset();
        // The queue's last writes may still be on the writer's thread: the next case's files go
        // in after them, or a late write would take the place of what the next case puts there.
        files.Finish();
        // The new id took the place of what was there, for the next start.
        std::string kept;
        std::ifstream(dataFolder.string() + AppInstanceId::FILE_NAME) >> kept;
        EXPECT_EQ(kept, collected[0].appInstanceId);
        log.Clear();
    }
}

}
}
