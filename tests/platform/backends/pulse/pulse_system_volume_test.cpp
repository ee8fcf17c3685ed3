/*
 * Drives PulseSystemVolume against a real PulseAudio daemon, while a second client plays another
 * program on the same server. The service's own changes are checked by reading the server back
 * through that client, and the client's changes by what the service reports. Reports wait in
 * _Queue and reach _Reports when a test drains it, so a test must drain before it looks. To show
 * that no report came, a test changes the output device last and inspects what arrived ahead of
 * that change. The choice of source and the unit conversion are checked without a daemon.
 */
#include "platform/backends/pulse/pulse_system_volume.h"

#include "platform/core/log.h"
#include "platform/core/main_thread_queue.h"
#include "tests/platform/backends/pulse/pulse_daemon.h"
#include "tests/platform/backends/pulse/pulse_test_client.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace orvane {
namespace {

using testing::PulseDaemon;
using testing::PulseTestClient;
using namespace std::chrono_literals;

// The stored entry behind the System stream when the source is StreamRestore; other programs are
// imitated by writing it directly.
constexpr const char* EVENT_ENTRY = PulseVolumeLink::EVENT_ENTRY;
constexpr const char* SINK = PulseDaemon::NULL_SINK;

// Uses the service's own conversion, so expected values carry the same rounding; PulseVolumeScale
// checks that conversion against PA_VOLUME_NORM.
pa_volume_t Pulse(float volume) { return PulseSystemVolume::ToPulseVolume(volume); }
// What the service reports for a level another program wrote in the server's units.
float Reported(float volume) { return PulseSystemVolume::FromPulseVolume(Pulse(volume)); }
// An entry without channels counts as muted, because max_element returns end() for an empty range
// and that must not be dereferenced.
pa_volume_t Loudest(const std::vector<pa_volume_t>& volumes)
{
    return volumes.empty() ? PA_VOLUME_MUTED : *std::max_element(volumes.begin(), volumes.end());
}

// One OnVolumeChanged call, with the thread its handler ran on, so that tests can tell delivery on
// the draining thread from delivery on another.
struct Report {
    float volume;
    AudioStreamType stream;
    std::thread::id thread;
};

// Members are destroyed in reverse order: the client disconnects before its daemon stops, and the
// queue goes last. Each test holds its service in a local, which is gone before any of these; the
// service's handler captures the fixture and relies on that.
class PulseSystemVolumeTest : public ::testing::Test {
protected:
    void SetUp() override { StartDaemon({}); }

    // A fatal failure here during SetUp keeps the test body from running, so the tests use _Daemon
    // and _Client unchecked.
    void StartDaemon(PulseDaemon::Options options)
    {
        std::string error;
        _Daemon = PulseDaemon::Start(options, error);
        ASSERT_TRUE(_Daemon) << error;
        _Client = PulseTestClient::Connect(_Daemon->Server(), 2s);
        ASSERT_TRUE(_Client);
    }

    // Connects the service on the fixture's queue and records its reports. Without a source the
    // link chooses for itself. EXPECT does not return, so the pointer is handed back after a
    // failure too and callers must assert it.
    std::unique_ptr<PulseSystemVolume> Connect(std::optional<PulseVolumeSource> source = std::nullopt)
    {
        PulseVolumeOptions options;
        options.server = _Daemon->Server();
        options.connectLimit = 3s;
        options.systemSource = source;
        auto connected = PulseSystemVolume::Connect(_Queue, options);
        EXPECT_TRUE(connected) << connected.Describe();
        if (connected) {
            connected.value->OnVolumeChanged.Subscribe([this](float volume, AudioStreamType stream) {
                _Reports.push_back({ volume, stream, std::this_thread::get_id() });
            });
        }
        return std::move(connected.value);
    }

    // Another process's report arrives when it arrives: drain as the frame loop would, until it is
    // in (the bound is for a report that never comes, with room for a busy machine).
    bool DrainUntil(const std::function<bool()>& done)
    {
        auto deadline = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < deadline) {
            // Drained before the check, since the conditions waited for change through the work
            // that draining runs.
            _Queue.Drain();
            if (done())
                return true;
            std::this_thread::sleep_for(2ms);
        }
        return false;
    }

    // Waits until the server has taken every own change.
    void AwaitOwnChanges()
    {
        ASSERT_TRUE(_Queue.WaitForIdle(3s));
        // WaitForIdle leaves finished reports in the queue; they reach _Reports here.
        _Queue.Drain();
    }

    // Changes the output device from outside and waits for that report. The server answers our
    // connection in order, so any report our own changes caused has arrived before it. Returns the
    // reports that came before the marker.
    std::vector<Report> ReportsBeforeMarker()
    {
        // Markers run 0.11, 0.13, 0.11 and so on, so each one differs from the level the previous
        // marker left on the device and really is a change. No test sets these two levels itself,
        // so a marker cannot be mistaken for a tested change.
        auto marker = _Marker = _Marker == 0.11f ? 0.13f : 0.11f;
        EXPECT_TRUE(_Client->SetSinkVolume(SINK, { Pulse(marker), Pulse(marker) }));
        // Exact comparison works because both sides come from the same server units. Only Master
        // counts, so this helper suits a service on StreamRestore: with DefaultSink a device
        // change is reported as System, and the wait would run to its limit.
        auto isMarker = [marker](const Report& report) {
            return report.stream == AudioStreamType::Master && report.volume == Reported(marker);
        };
        EXPECT_TRUE(DrainUntil([&] { return std::any_of(_Reports.begin(), _Reports.end(), isMarker); }));
        std::vector<Report> before;
        for (auto& report : _Reports) {
            if (isMarker(report))
                break;
            before.push_back(report);
        }
        // Removes the marker as well, so the next call returns just what came after this one.
        _Reports.clear();
        return before;
    }

    MainThreadQueue _Queue;
    std::unique_ptr<PulseDaemon> _Daemon;
    std::unique_ptr<PulseTestClient> _Client;
    std::vector<Report> _Reports;
    float _Marker = 0;
};

TEST_F(PulseSystemVolumeTest, AFreshDatabaseReadsAsFullVolumeAndIsLeftAlone)
{
    auto volume = Connect();
    ASSERT_TRUE(volume);
    EXPECT_EQ(volume->SystemSource(), PulseVolumeSource::StreamRestore);
    EXPECT_EQ(volume->GetVolume(AudioStreamType::System), 1.0f);
    EXPECT_FALSE(volume->IsMuted(AudioStreamType::System));
    // Setting what it already has, and unmuting what is not muted, write nothing.
    volume->SetVolume(AudioStreamType::System, 1.0f, VolumeReport::Yes);
    volume->Unmute(AudioStreamType::System, VolumeReport::Yes);
    AwaitOwnChanges();
    // Any write would have created the entry, so its absence shows that neither call above sent
    // one.
    EXPECT_FALSE(_Client->ReadEntry(EVENT_ENTRY).exists);
    EXPECT_TRUE(ReportsBeforeMarker().empty());
}

TEST_F(PulseSystemVolumeTest, AStoredEntryIsReadAsItsLoudestChannel)
{
    struct Case {
        std::vector<pa_volume_t> volumes;
        bool muted;
        float expected;
    };
    // Channels at 0.2 and 0.6 read as 0.6, and the mute is a separate flag that does not pull the
    // level to 0.
    const Case cases[] = {
        { { Pulse(0.25f) }, false, Reported(0.25f) },
        { { Pulse(0.2f), Pulse(0.6f) }, true, Reported(0.6f) },
        // Above full volume reads as full: the scale ends at 1.
        { { PA_VOLUME_NORM * 3 / 2, PA_VOLUME_NORM }, false, 1.0f },
    };
    for (const auto& testCase : cases) {
        ASSERT_TRUE(_Client->WriteEntry(EVENT_ENTRY, testCase.volumes, testCase.muted));
        // A new service for each case, because the value under test is the one read while
        // connecting.
        auto volume = Connect();
        ASSERT_TRUE(volume);
        EXPECT_FLOAT_EQ(volume->GetVolume(AudioStreamType::System), testCase.expected);
        EXPECT_EQ(volume->IsMuted(AudioStreamType::System), testCase.muted);
    }
}

TEST_F(PulseSystemVolumeTest, AnOwnChangeReachesTheServerAndReportsOnlyWhenAsked)
{
    auto volume = Connect();
    ASSERT_TRUE(volume);

    volume->SetVolume(AudioStreamType::System, 0.4f, VolumeReport::No);
    // The new level is readable at once, before the server has taken it, and exactly as given
    // instead of rounded through server units.
    EXPECT_EQ(volume->GetVolume(AudioStreamType::System), 0.4f);
    AwaitOwnChanges();
    auto entry = _Client->ReadEntry(EVENT_ENTRY);
    ASSERT_TRUE(entry.exists);
    EXPECT_EQ(Loudest(entry.volumes), Pulse(0.4f));
    EXPECT_FALSE(entry.muted);
    EXPECT_TRUE(ReportsBeforeMarker().empty()) << "the server's report of our own change came back";

    volume->SetVolume(AudioStreamType::System, 0.6f, VolumeReport::Yes);
    EXPECT_TRUE(_Reports.empty()) << "reported inside the call";
    AwaitOwnChanges();
    EXPECT_EQ(Loudest(_Client->ReadEntry(EVENT_ENTRY).volumes), Pulse(0.6f));
    auto reports = ReportsBeforeMarker();
    // One report, the one asked for; the server's notice of the same change must not add a second.
    // It carries 0.6 itself, not the value converted there and back.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].volume, 0.6f);
    EXPECT_EQ(reports[0].stream, AudioStreamType::System);
    EXPECT_EQ(reports[0].thread, std::this_thread::get_id());
}

TEST_F(PulseSystemVolumeTest, AnOwnChangeKeepsTheBalanceOfTheStoredChannels)
{
    ASSERT_TRUE(_Client->WriteEntry(EVENT_ENTRY, { Pulse(0.2f), Pulse(0.4f) }, false));
    auto volume = Connect();
    ASSERT_TRUE(volume);
    volume->SetVolume(AudioStreamType::System, 0.8f, VolumeReport::No);
    AwaitOwnChanges();
    auto entry = _Client->ReadEntry(EVENT_ENTRY);
    ASSERT_EQ(entry.volumes.size(), 2u);
    // The loudest channel takes the new level and the other keeps its ratio: 0.4 to 0.8 is a
    // doubling, so 0.2 becomes 0.4.
    EXPECT_EQ(entry.volumes[1], Pulse(0.8f));
    // Scaling in whole server units rounds, hence the tolerance of 2 units where full volume is
    // 65536.
    EXPECT_NEAR(entry.volumes[0], Pulse(0.4f), 2);
}

TEST_F(PulseSystemVolumeTest, ADragOfManyChangesNeverComesBack)
{
    auto volume = Connect();
    ASSERT_TRUE(volume);
    // A slider drag: one change a frame, while the server's reports of the earlier ones arrive.
    for (int step = 1; step <= 40; ++step) {
        // Levels climb from 0.02 to 0.8, each different from the one before.
        volume->SetVolume(AudioStreamType::System, step / 50.0f, VolumeReport::No);
        // Draining between changes gives a late server report its chance to overwrite a newer
        // value, which is the failure this test looks for.
        _Queue.Drain();
        std::this_thread::sleep_for(1ms);
    }
    AwaitOwnChanges();
    EXPECT_TRUE(ReportsBeforeMarker().empty()) << "a stale read moved the value back";
    EXPECT_EQ(volume->GetVolume(AudioStreamType::System), 40 / 50.0f);
    EXPECT_EQ(Loudest(_Client->ReadEntry(EVENT_ENTRY).volumes), Pulse(40 / 50.0f));
}

TEST_F(PulseSystemVolumeTest, AnOutsideChangeArrivesOnTheMainThread)
{
    auto volume = Connect();
    ASSERT_TRUE(volume);
    ASSERT_TRUE(_Client->WriteEntry(EVENT_ENTRY, { Pulse(0.1f), Pulse(0.3f) }, false));
    ASSERT_TRUE(DrainUntil([&] { return !_Reports.empty(); }));
    // One write gives one report, at the loudest channel: 0.1 and 0.3 arrive as 0.3.
    ASSERT_EQ(_Reports.size(), 1u);
    EXPECT_EQ(_Reports[0].volume, Reported(0.3f));
    EXPECT_EQ(_Reports[0].stream, AudioStreamType::System);
    EXPECT_EQ(_Reports[0].thread, std::this_thread::get_id());
    EXPECT_EQ(volume->GetVolume(AudioStreamType::System), Reported(0.3f));
    // Emptied so that the marker check below sees only what the mute causes.
    _Reports.clear();

    // A mute alone changes no volume and is not reported, but is known.
    ASSERT_TRUE(_Client->WriteEntry(EVENT_ENTRY, { Pulse(0.1f), Pulse(0.3f) }, true));
    EXPECT_TRUE(DrainUntil([&] { return volume->IsMuted(AudioStreamType::System); }));
    EXPECT_TRUE(ReportsBeforeMarker().empty());
}

TEST_F(PulseSystemVolumeTest, UnmuteClearsTheServersMuteAndKeepsTheLevel)
{
    for (auto report : { VolumeReport::No, VolumeReport::Yes }) {
        // Written before connecting, so the service starts out muted and this write is not among
        // its reports.
        ASSERT_TRUE(_Client->WriteEntry(EVENT_ENTRY, { Pulse(0.5f), Pulse(0.5f) }, true));
        auto volume = Connect();
        ASSERT_TRUE(volume);
        ASSERT_TRUE(volume->IsMuted(AudioStreamType::System));
        volume->Unmute(AudioStreamType::System, report);
        // The mute is lifted locally at once; the server's copy is checked after the wait.
        EXPECT_FALSE(volume->IsMuted(AudioStreamType::System));
        AwaitOwnChanges();
        auto entry = _Client->ReadEntry(EVENT_ENTRY);
        EXPECT_FALSE(entry.muted);
        EXPECT_EQ(Loudest(entry.volumes), Pulse(0.5f));
        auto reports = ReportsBeforeMarker();
        // With Yes an unmute is reported although the level stays the same, since what is heard
        // changes.
        ASSERT_EQ(reports.size(), report == VolumeReport::Yes ? 1u : 0u);
        if (!reports.empty()) {
            // This level was read from the server, so it is the converted value, unlike the exact
            // one after an own SetVolume.
            EXPECT_EQ(reports[0].volume, Reported(0.5f));
            EXPECT_EQ(reports[0].stream, AudioStreamType::System);
        }
    }
}

TEST_F(PulseSystemVolumeTest, MasterIsTheDefaultOutputDevice)
{
    auto volume = Connect();
    ASSERT_TRUE(volume);
    // The volume keys of a desktop change the device: reported as Master, the system sounds stay.
    ASSERT_TRUE(_Client->SetSinkVolume(SINK, { Pulse(0.2f), Pulse(0.4f) }));
    ASSERT_TRUE(DrainUntil([&] { return !_Reports.empty(); }));
    EXPECT_EQ(_Reports[0].volume, Reported(0.4f));
    EXPECT_EQ(_Reports[0].stream, AudioStreamType::Master);
    // The system sounds have their own stored level, which a device change leaves at 1.
    EXPECT_EQ(volume->GetVolume(AudioStreamType::System), 1.0f);

    volume->SetVolume(AudioStreamType::Master, 0.8f, VolumeReport::No);
    AwaitOwnChanges();
    auto sink = _Client->ReadSink(SINK);
    ASSERT_EQ(sink.volumes.size(), 2u);
    // Balance is kept on the device too: raising the loudest from 0.4 to 0.8 doubles 0.2 to 0.4.
    EXPECT_NEAR(sink.volumes[0], Pulse(0.4f), 2);
    EXPECT_EQ(sink.volumes[1], Pulse(0.8f));
    EXPECT_FALSE(_Client->ReadEntry(EVENT_ENTRY).exists);
}

TEST_F(PulseSystemVolumeTest, TheDefaultDeviceServesWhereStreamRestoreCannot)
{
    // Asked for explicitly, because this daemon offers stream restore and the link would otherwise
    // choose that.
    auto volume = Connect(PulseVolumeSource::DefaultSink);
    ASSERT_TRUE(volume);
    EXPECT_EQ(volume->SystemSource(), PulseVolumeSource::DefaultSink);

    volume->SetVolume(AudioStreamType::System, 0.35f, VolumeReport::No);
    AwaitOwnChanges();
    EXPECT_EQ(Loudest(_Client->ReadSink(SINK).volumes), Pulse(0.35f));
    EXPECT_FALSE(_Client->ReadEntry(EVENT_ENTRY).exists);

    // Another program: pactl, a separate process.
    auto command = "pactl -s '" + _Daemon->Server() + "' set-sink-volume " + SINK + " 45%";
    // Zero means that the shell found pactl and that pactl succeeded.
    ASSERT_EQ(std::system(command.c_str()), 0);
    ASSERT_TRUE(DrainUntil([&] { return !_Reports.empty(); }));
    ASSERT_EQ(_Reports.size(), 1u) << "our own change came back";
    // 45% of 65536 is 29491.2, which has to become a whole unit; one unit is about 0.000015, well
    // within the tolerance.
    EXPECT_NEAR(_Reports[0].volume, 0.45f, 1e-4);
    EXPECT_EQ(_Reports[0].stream, AudioStreamType::System);
    EXPECT_EQ(_Reports[0].thread, std::this_thread::get_id());

    // With this source the System mute is the device's own mute, in both directions.
    ASSERT_TRUE(_Client->SetSinkMute(SINK, true));
    ASSERT_TRUE(DrainUntil([&] { return volume->IsMuted(AudioStreamType::System); }));
    volume->Unmute(AudioStreamType::System, VolumeReport::No);
    AwaitOwnChanges();
    EXPECT_FALSE(_Client->ReadSink(SINK).muted);
}

TEST(PulseSystemVolumeChoice, TheDeviceServesWhereEntriesAreNotReported)
{
    struct Case {
        const char* serverName;
        bool hasStreamRestore;
        PulseVolumeSource expected;
    };
    // Having stream restore is not enough: the second row has it, but its server name sends System
    // to the device.
    const Case cases[] = {
        { "pulseaudio", true, PulseVolumeSource::StreamRestore },
        { "PulseAudio (on PipeWire 0.3.65)", true, PulseVolumeSource::DefaultSink },
        { "pulseaudio", false, PulseVolumeSource::DefaultSink },
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(PulseVolumeLink::ChooseSource(testCase.serverName, testCase.hasStreamRestore), testCase.expected) << testCase.serverName;
}

TEST_F(PulseSystemVolumeTest, AServerWithoutStreamRestoreUsesTheDevice)
{
    // SetUp's daemon has stream restore, so both are replaced, the client first while its server
    // still runs.
    _Client.reset();
    _Daemon.reset();
    StartDaemon({ .streamRestore = false });
    auto volume = Connect();
    ASSERT_TRUE(volume);
    EXPECT_EQ(volume->SystemSource(), PulseVolumeSource::DefaultSink);
    volume->SetVolume(AudioStreamType::System, 0.5f, VolumeReport::No);
    AwaitOwnChanges();
    EXPECT_EQ(Loudest(_Client->ReadSink(SINK).volumes), Pulse(0.5f));
}

TEST_F(PulseSystemVolumeTest, ALostServerLeavesTheVolumeInTheProcess)
{
    // In place before connecting, so a warning from that step would also show up in the list
    // compared below.
    CaptureLog log;
    auto volume = Connect();
    ASSERT_TRUE(volume);
    _Client.reset();
    _Daemon->Stop();
    // The loss is noticed through the queue, so the wait has to drain.
    ASSERT_TRUE(DrainUntil([&] { return !volume->IsConnected(); }));
    EXPECT_EQ(log.Texts(LogLevel::Warning), std::vector<std::string> { "System volume: lost the sound server; keeping the volume in this process" });

    volume->SetVolume(AudioStreamType::System, 0.3f, VolumeReport::Yes);
    EXPECT_EQ(volume->GetVolume(AudioStreamType::System), 0.3f);
    _Queue.Drain();
    // The report still travels through the queue, though no server is there to answer.
    ASSERT_EQ(_Reports.size(), 1u);
    EXPECT_EQ(_Reports[0].volume, 0.3f);
    // Still the one from the loss: changing the level afterwards adds no further warning.
    EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 1u);
}

TEST_F(PulseSystemVolumeTest, ReportsLeftInTheQueueOutliveNothing)
{
    auto volume = Connect();
    ASSERT_TRUE(volume);
    volume->SetVolume(AudioStreamType::System, 0.2f, VolumeReport::Yes);
    // Not AwaitOwnChanges, which would drain: the report has to be still queued when the service
    // goes.
    ASSERT_TRUE(_Queue.WaitForIdle(3s));
    volume.reset();
    // The queued report now belongs to a destroyed service and must be dropped, not run on freed
    // memory.
    _Queue.Drain();
    EXPECT_TRUE(_Reports.empty());
}

TEST(PulseVolumeScale, ServerUnitsMapToTheZeroToOneScale)
{
    EXPECT_EQ(PulseSystemVolume::ToPulseVolume(0.0f), PA_VOLUME_MUTED);
    EXPECT_EQ(PulseSystemVolume::ToPulseVolume(1.0f), PA_VOLUME_NORM);
    // The scale is linear in server units, not PulseAudio's cubic mapping to amplitude. Halves and
    // quarters of PA_VOLUME_NORM are exact, so no tolerance is needed.
    EXPECT_EQ(PulseSystemVolume::ToPulseVolume(0.5f), PA_VOLUME_NORM / 2);
    // Levels past full are clamped in both directions: 2.0 becomes PA_VOLUME_NORM, and twice
    // PA_VOLUME_NORM becomes 1.
    EXPECT_EQ(PulseSystemVolume::ToPulseVolume(2.0f), PA_VOLUME_NORM);
    EXPECT_EQ(PulseSystemVolume::FromPulseVolume(PA_VOLUME_NORM * 2), 1.0f);
    EXPECT_EQ(PulseSystemVolume::FromPulseVolume(PA_VOLUME_NORM / 4), 0.25f);
}

}
}
