// A first start that reaches neither the content service nor a cache never dead-ends: it keeps
// trying, on the user's got-it, when the connectivity probe turns to connected, and on a capped
// back-off, until the content loads.

#include "tests/reliability/app_under_fault.h"

namespace orvane::reliability {
namespace {

constexpr std::string_view RETRY_LINE = "The content could not be loaded; trying again in ";

// Each failed load's announced wait, with the virtual time at which it was announced.
class RetryLog final : public LogSink {
public:
    explicit RetryLog(FrameLoop& loop)
        : _Loop(loop)
    {
        DebugLog::AddSink(*this);
    }
    ~RetryLog() override { DebugLog::RemoveSink(*this); }
    void Write(LogLevel, std::string_view text) override
    {
        if (text.starts_with(RETRY_LINE))
            retries.push_back({ _Loop.Time(), std::stoi(std::string(text.substr(RETRY_LINE.size()))) });
    }
    struct Retry {
        double time;
        int wait;
    };
    std::vector<Retry> retries;

private:
    FrameLoop& _Loop;
};

std::vector<int> Waits(const RetryLog& log)
{
    std::vector<int> waits;
    for (auto& retry : log.retries)
        waits.push_back(retry.wait);
    return waits;
}

// Each retry fails the announced wait after the failure before it (a failed load takes a moment).
void ExpectRetriesKeepTheirWaits(const RetryLog& log)
{
    for (std::size_t i = 1; i < log.retries.size(); ++i) {
        double gap = log.retries[i].time - log.retries[i - 1].time;
        EXPECT_GE(gap, log.retries[i - 1].wait - 0.01) << "retry " << i;
        EXPECT_LE(gap, log.retries[i - 1].wait + 1.0) << "retry " << i;
    }
}

// How the content is out of reach at the start, and how it comes back.
struct Outage {
    std::string name;
    std::function<void(LocalService&)> cut;
    bool networkOn = true;
    std::function<void(LocalService&, AppUnderFault&)> restore;
};

void PrintTo(const Outage& outage, std::ostream* out) { *out << outage.name; }

class FirstStartRecovery : public ::testing::TestWithParam<Outage> { };

TEST_P(FirstStartRecovery, GotItRetriesEveryTimeAndTheAppLoadsByItselfOnceTheProbeAnswers)
{
    LocalService local(SyntheticSpace::Make({ .galleryItems = 2, .imageSide = 8 }));
    ASSERT_TRUE(local.Started());
    auto folder = FreshFolder("first-start");
    {
        GetParam().cut(local);
        AppUnderFault app(local, folder, GetParam().networkOn);
        RetryLog retries(app.scene->Loop());
        app.Run("wait 1");
        ASSERT_TRUE(app.NoStateYet()) << app.State();
        EXPECT_TRUE(app.NoConnectionShown());

        // Each got-it tries again; a retry that fails at once brings the screen back, so the next
        // tap finds it.
        for (int tap = 0; tap < 3; ++tap) {
            app.Run("tap NoConnectionScreen/_GotItButton\nwait 1");
            EXPECT_EQ(retries.retries.size(), tap + 2u) << "tap " << tap;
            EXPECT_TRUE(app.NoConnectionShown()) << "tap " << tap;
            EXPECT_FLOAT_EQ(app.scene->Ui().Find("NoConnectionScreen/_Canvas")->GetPanel()->Alpha(), 1) << "tap " << tap;
        }
        // Untouched, the app goes on trying, each wait twice the one before.
        app.Run("wait 20");
        EXPECT_EQ(Waits(retries), (std::vector<int> { 2, 4, 8, 16, 32 }));
        EXPECT_TRUE(app.NoStateYet());

        // The probe notices the content back well before the next wait of 32 s ends.
        GetParam().restore(local, app);
        app.Run("wait 11");
        EXPECT_TRUE(app.AtHome()) << app.State() << "\n" << app.LogDigest();
        EXPECT_EQ(retries.retries.size(), 5u);
        EXPECT_TRUE(app.Logged("The connection is back; loading the content again"));
        app.Run("wait 1");
        EXPECT_FALSE(app.NoConnectionShown());
        EXPECT_EQ(CacheFiles(folder).size(), 2u);
        // Loaded, nothing tries again.
        local.service.ResetStats();
        app.Run("wait 70");
        EXPECT_EQ(local.service.Stats("entries").requests, 0);
    }
    fs::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(Outages, FirstStartRecovery,
    ::testing::Values(
        // content.base_url at a closed port; the probe asks the same stopped service.
        Outage { "ServiceStopped", [](LocalService& local) { local.service.Stop(); }, true,
            [](LocalService& local, AppUnderFault&) { ASSERT_NE(local.service.Start(), 0); } },
        Outage { "NetworkOff", [](LocalService&) { }, false, [](LocalService&, AppUnderFault& app) { app.Run("network on"); } }),
    [](const auto& info) { return info.param.name; });

// With the probe answering all along, the back-off alone brings the content in: 2, 4, 8 ... 60 s.
TEST(FirstStartBackOff, TheWaitsDoubleUpToAMinuteAndTheNextRetryLoadsOnceTheServiceAnswers)
{
    LocalService local(SyntheticSpace::Make({ .galleryItems = 2, .imageSide = 8 }));
    ASSERT_TRUE(local.Started());
    auto folder = FreshFolder("back-off");
    {
        local.service.SetFault("entries", Fault::Status(503));
        AppUnderFault app(local, folder, true);
        RetryLog retries(app.scene->Loop());
        app.Run("wait 200");
        EXPECT_EQ(Waits(retries), (std::vector<int> { 2, 4, 8, 16, 32, 60, 60, 60 }));
        ExpectRetriesKeepTheirWaits(retries);
        EXPECT_TRUE(app.NoStateYet());
        EXPECT_FALSE(app.Logged("The connection is back"));
        local.service.ClearFaults();
        app.Run("wait 61");
        EXPECT_TRUE(app.AtHome()) << app.State();
        EXPECT_EQ(retries.retries.size(), 8u);
    }
    fs::remove_all(folder);
}

// A refused token does not come right by trying again soon: an error names the setting, and the
// retries wait the longest at once.
TEST(FirstStartBackOff, ARefusedTokenIsAnErrorNamingTheSettingAndTheRetriesWaitTheLongest)
{
    LocalService local(SyntheticSpace::Make({ .galleryItems = 2, .imageSide = 8 }));
    ASSERT_TRUE(local.Started());
    auto folder = FreshFolder("refused-token");
    {
        local.service.SetFault("entries", Fault::Status(401));
        CaptureLog log;
        AppUnderFault app(local, folder, true);
        RetryLog retries(app.scene->Loop());
        app.Run("wait 130");
        EXPECT_EQ(Waits(retries), (std::vector<int> { 60, 60, 60 }));
        ExpectRetriesKeepTheirWaits(retries);
        auto errors = log.Texts(LogLevel::Error);
        EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [](auto& line) { return line.find("content.access_token") != std::string::npos; }))
            << app.LogDigest();
        local.service.ClearFaults();
        app.Run("wait 61");
        EXPECT_TRUE(app.AtHome()) << app.State();
    }
    fs::remove_all(folder);
}

// A got-it while a retry is under way does not start a second load beside it.
TEST(FirstStartBackOff, AGotItDuringALoadStartsNoSecondLoad)
{
    LocalService local(SyntheticSpace::Make({ .galleryItems = 2, .imageSide = 8 }));
    ASSERT_TRUE(local.Started());
    auto folder = FreshFolder("got-it-during-load");
    {
        local.service.SetFault("entries:aboutSections", Fault::Status(503).Times(1));
        AppUnderFault app(local, folder, true);
        app.Run("wait 1");
        ASSERT_TRUE(app.NoConnectionShown());
        local.service.ResetStats();
        // No frame runs between the two taps: the first one's request is still out at the second,
        // and the fading screen still takes taps.
        app.Run("tap NoConnectionScreen/_GotItButton\ntap NoConnectionScreen/_GotItButton\nwait 3");
        EXPECT_TRUE(app.AtHome()) << app.State();
        EXPECT_EQ(local.service.Stats("entries:aboutSections").requests, 1);
    }
    fs::remove_all(folder);
}

}
}
