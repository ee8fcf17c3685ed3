/*
 * Checks that a volume change takes effect and is reported at the right moments, using a local
 * volume that holds its state in memory and a queue the test drains by hand. A change made through
 * SetVolume can be read back at once, while its report waits for Drain. A simulated outside change
 * waits for Drain in both respects. The fixture collects the reports as pairs of volume and
 * stream, so a test can compare the list before and after a drain.
 */
#include "platform/backends/local/local_system_volume.h"

#include "platform/core/log.h"
#include "platform/core/main_thread_queue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace orvane {
namespace {

using Report = std::pair<float, AudioStreamType>;

class LocalSystemVolumeTest : public ::testing::Test {
protected:
    LocalSystemVolumeTest()
    {
        _Volume.OnVolumeChanged.Subscribe([this](float volume, AudioStreamType stream) { _Reports.push_back({ volume, stream }); });
    }

    // Declared before _Volume, which is built on it and is therefore also destroyed before it.
    MainThreadQueue _Queue;
    LocalSystemVolume _Volume { _Queue };
    std::vector<Report> _Reports;
};

TEST_F(LocalSystemVolumeTest, StartsAtFullVolumeUnmuted)
{
    for (auto stream : { AudioStreamType::System, AudioStreamType::Master }) {
        EXPECT_EQ(_Volume.GetVolume(stream), 1.0f);
        EXPECT_FALSE(_Volume.IsMuted(stream));
    }
}

TEST_F(LocalSystemVolumeTest, AnOwnChangeIsReportedOnlyWhenAskedAndNeverInsideTheCall)
{
    _Volume.SetVolume(AudioStreamType::System, 0.4f, VolumeReport::No);
    EXPECT_EQ(_Volume.GetVolume(AudioStreamType::System), 0.4f);
    _Queue.Drain();
    EXPECT_TRUE(_Reports.empty());

    _Volume.SetVolume(AudioStreamType::System, 0.6f, VolumeReport::Yes);
    EXPECT_TRUE(_Reports.empty());
    _Queue.Drain();
    EXPECT_EQ(_Reports, (std::vector<Report> { { 0.6f, AudioStreamType::System } }));

    // The same value again changes nothing, so nothing is reported.
    _Reports.clear();
    _Volume.SetVolume(AudioStreamType::System, 0.6f, VolumeReport::Yes);
    _Queue.Drain();
    EXPECT_TRUE(_Reports.empty());
    // The changes to System left Master where it started: each of the two streams has its own
    // volume.
    EXPECT_EQ(_Volume.GetVolume(AudioStreamType::Master), 1.0f);
}

TEST_F(LocalSystemVolumeTest, AReportOvertakenByALaterChangeIsDropped)
{
    // Both kinds of report are overtaken here: the own change to 0.3 by 0.5, and the outside
    // change to 0.9 by 0.7. Had the outside change still been applied on the drain, the volume
    // would end at 0.9.
    _Volume.SetVolume(AudioStreamType::System, 0.3f, VolumeReport::Yes);
    _Volume.SetVolume(AudioStreamType::System, 0.5f, VolumeReport::No);
    _Volume.SimulateOutsideChange(0.9f);
    _Volume.SetVolume(AudioStreamType::System, 0.7f, VolumeReport::No);
    _Queue.Drain();
    EXPECT_TRUE(_Reports.empty());
    EXPECT_EQ(_Volume.GetVolume(AudioStreamType::System), 0.7f);
}

TEST_F(LocalSystemVolumeTest, ValuesOutsideTheScaleAreClampedAndNaNIsIgnored)
{
    struct Case {
        float value;
        float expected;
    };
    // The rows run in order on one object, so the 0.25 expected after NAN is the value the row
    // before it left.
    const Case cases[] = { { -0.5f, 0.0f }, { 1.5f, 1.0f }, { 0.25f, 0.25f }, { NAN, 0.25f } };
    CaptureLog log;
    for (const auto& testCase : cases) {
        _Volume.SetVolume(AudioStreamType::System, testCase.value, VolumeReport::No);
        EXPECT_EQ(_Volume.GetVolume(AudioStreamType::System), testCase.expected) << testCase.value;
    }
    EXPECT_EQ(log.Count("System volume: ignored a volume that is not a number"), 1u);
    _Volume.SimulateOutsideChange(NAN);
    _Queue.Drain();
    EXPECT_EQ(_Volume.GetVolume(AudioStreamType::System), 0.25f);
}

TEST_F(LocalSystemVolumeTest, AnOutsideChangeArrivesOnTheNextDrainWithItsStream)
{
    _Volume.SimulateOutsideChange(0.35f, AudioStreamType::Master);
    EXPECT_EQ(_Volume.GetVolume(AudioStreamType::Master), 1.0f);
    EXPECT_TRUE(_Reports.empty());
    _Queue.Drain();
    EXPECT_EQ(_Reports, (std::vector<Report> { { 0.35f, AudioStreamType::Master } }));
    EXPECT_EQ(_Volume.GetVolume(AudioStreamType::Master), 0.35f);

    // The stream already stands at 0.35, so the list keeps its one entry from the first change.
    _Volume.SimulateOutsideChange(0.35f, AudioStreamType::Master);
    _Queue.Drain();
    EXPECT_EQ(_Reports.size(), 1u);
}

TEST_F(LocalSystemVolumeTest, UnmuteReportsOnlyWhenItChangedSomething)
{
    _Volume.Unmute(AudioStreamType::System, VolumeReport::Yes);
    _Queue.Drain();
    EXPECT_TRUE(_Reports.empty());

    _Volume.SetVolume(AudioStreamType::System, 0.5f, VolumeReport::No);
    _Volume.SimulateOutsideMute(true);
    _Queue.Drain();
    ASSERT_TRUE(_Volume.IsMuted(AudioStreamType::System));
    EXPECT_TRUE(_Reports.empty()) << "a mute alone changes no volume";
    EXPECT_EQ(_Volume.GetVolume(AudioStreamType::System), 0.5f);

    // The volume stays 0.5 throughout, yet lifting the mute is reported, with that volume as its
    // value.
    _Volume.Unmute(AudioStreamType::System, VolumeReport::Yes);
    EXPECT_FALSE(_Volume.IsMuted(AudioStreamType::System));
    _Queue.Drain();
    EXPECT_EQ(_Reports, (std::vector<Report> { { 0.5f, AudioStreamType::System } }));
}

TEST(LocalSystemVolume, WorkLeftInTheQueueOutlivesNothing)
{
    MainThreadQueue queue;
    int reports = 0;
    {
        // Destroyed at the end of the inner block with three pieces of work still queued. Drain
        // counts all three as run, but none may reach the subscriber. The counter lives outside
        // the block, so a late call would show up in it.
        LocalSystemVolume volume(queue);
        volume.OnVolumeChanged.Subscribe([&](float, AudioStreamType) { ++reports; });
        volume.SetVolume(AudioStreamType::System, 0.2f, VolumeReport::Yes);
        volume.SimulateOutsideChange(0.8f);
        volume.SimulateOutsideMute(true);
    }
    EXPECT_EQ(queue.Drain(), 3u);
    EXPECT_EQ(reports, 0);
}

}
}
