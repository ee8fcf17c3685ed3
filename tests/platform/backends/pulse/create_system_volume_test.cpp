/*
 * Checks which volume CreateSystemVolume hands out and what it logs: a local one with exactly one
 * warning when no sound server exists or it stays silent, a PulseSystemVolume without warnings
 * when one answers. Two tests choose the server through PULSE_SERVER, the mute-server test through
 * the options. The dynamic type of the returned pointer tells the outcome, and a CaptureLog
 * created before the call collects the warnings.
 */
#include "platform/backends/pulse/create_system_volume.h"

#include "platform/backends/local/local_system_volume.h"
#include "platform/core/log.h"
#include "platform/core/main_thread_queue.h"
#include "tests/platform/backends/pulse/pulse_daemon.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace orvane {
namespace {

using namespace std::chrono_literals;

// Points libpulse's own server choice somewhere for one test.
class ServerVariable {
public:
    explicit ServerVariable(const std::string& server)
    {
        // The value is copied before setenv, which may invalidate the pointer getenv returned. An
        // unset variable leaves `_Old` empty, which the destructor keeps apart from a variable set
        // to an empty text.
        if (const char* old = std::getenv("PULSE_SERVER"))
            _Old = old;
        setenv("PULSE_SERVER", server.c_str(), 1);
    }
    ~ServerVariable()
    {
        if (_Old)
            setenv("PULSE_SERVER", _Old->c_str(), 1);
        else
            unsetenv("PULSE_SERVER");
    }

private:
    std::optional<std::string> _Old;
};

TEST(CreateSystemVolume, NoServerGivesTheLocalVolumeWithOneWarning)
{
    // Nothing here creates this folder, so there is no socket to connect to.
    auto missing = std::filesystem::temp_directory_path() / "orvane-no-pulse" / "native";
    ServerVariable variable("unix:" + missing.string());
    CaptureLog log;
    MainThreadQueue queue;
    auto volume = CreateSystemVolume(queue);
    ASSERT_NE(dynamic_cast<LocalSystemVolume*>(volume.get()), nullptr);
    auto warnings = log.Texts(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    // rfind from position 0 matches only at the start, so this is a prefix test; the reason in the
    // middle of the text is left open.
    EXPECT_EQ(warnings[0].rfind("System volume: no sound server reachable", 0), 0u) << warnings[0];
    EXPECT_TRUE(warnings[0].ends_with("; keeping the volume in this process")) << warnings[0];
    EXPECT_EQ(volume->GetVolume(AudioStreamType::System), 1.0f);
}

TEST(CreateSystemVolume, AServerThatNeverAnswersIsGivenUpOnInTime)
{
    // A socket that takes connections into its backlog and never says a word.
    auto folder = std::filesystem::temp_directory_path() / ("orvane-mute-server-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    auto path = (folder / "native").string();
    int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // The address was zeroed and one byte is held back, so the copied path stays null-terminated.
    path.copy(address.sun_path, sizeof(address.sun_path) - 1);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(listen(listener, 4), 0);

    CaptureLog log;
    MainThreadQueue queue;
    PulseVolumeOptions options;
    options.server = "unix:" + path;
    options.connectLimit = 200ms;
    auto started = std::chrono::steady_clock::now();
    auto volume = CreateSystemVolume(queue, options);
    // Far below libpulse's own time-out: the limit is what ended the wait.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
    EXPECT_NE(dynamic_cast<LocalSystemVolume*>(volume.get()), nullptr);
    auto warnings = log.Texts(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("did not answer in time"), std::string::npos) << warnings[0];

    close(listener);
    std::filesystem::remove_all(folder);
}

TEST(CreateSystemVolume, AReachableServerGivesItsVolume)
{
    std::string error;
    auto daemon = testing::PulseDaemon::Start({}, error);
    ASSERT_TRUE(daemon) << error;
    // The daemon is declared before the volume, so it is destroyed later and outlives the
    // connection.
    ServerVariable variable(daemon->Server());
    CaptureLog log;
    MainThreadQueue queue;
    auto volume = CreateSystemVolume(queue);
    auto* pulse = dynamic_cast<PulseSystemVolume*>(volume.get());
    ASSERT_NE(pulse, nullptr);
    EXPECT_EQ(pulse->SystemSource(), PulseVolumeSource::StreamRestore);
    EXPECT_TRUE(log.Texts(LogLevel::Warning).empty());
}

}
}
