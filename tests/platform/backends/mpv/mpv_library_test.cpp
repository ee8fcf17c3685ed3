/*
 * Checks that libmpv is opened at run time with a usable error when that fails, and that a player
 * puts off loading it until media is opened. The second test depends on state of the whole
 * process, so it skips itself if the library is already present.
 */
#include "platform/core/log.h"
#include "platform/core/main_thread_queue.h"
#include "platform/backends/mpv/create_media_player.h"
#include "platform/backends/mpv/mpv_library.h"

#include <gtest/gtest.h>

#include <chrono>
#include <dlfcn.h>
#include <string>

namespace orvane {
namespace {

using namespace std::chrono_literals;

bool LibmpvIsLoaded()
{
    // RTLD_NOLOAD gives a handle only if the library is already in the process, so asking does not
    // load it. A handle obtained this way still adds a reference, which the dlclose gives back.
    void* handle = dlopen(MpvLibrary::DefaultName().c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

TEST(MpvLibrary, LoadsLibmpvOrSaysWhyNot)
{
    struct Case {
        std::string name;
        bool loads;
        std::string reason;
    };
    for (const auto& [name, loads, reason] : {
             // The three cases are a library that loads, a name the loader cannot find, and a real
             // library that opens but lacks mpv's functions.
             Case { MpvLibrary::DefaultName(), true, "" },
             Case { "libmpv-not-installed.so.2", false, "libmpv-not-installed.so.2: cannot open shared object file" },
             Case { "libz.so.1", false, "it has no mpv_client_api_version" },
         }) {
        SCOPED_TRACE(name);
        std::string error;
        auto library = MpvLibrary::Load(name, error);
        EXPECT_EQ(library != nullptr, loads);
        EXPECT_NE(error.find(reason), std::string::npos) << error;
        if (library) {
            EXPECT_NE(library->RenderContextRender, nullptr);
        }
    }
}

// Run on its own (as CTest runs every case) this sees a process that has not touched mpv yet.
TEST(MpvLibrary, IsLoadedWhenTheFirstMediaOpensNotBefore)
{
    if (LibmpvIsLoaded())
        GTEST_SKIP() << "an earlier test of this process loaded libmpv";
    CaptureLog log;
    MainThreadQueue queue;
    MediaPlayerOptions options;
    options.assetsFolder = ORVANE_ASSETS_DIR;
    options.audioOutput = "null";
    auto player = CreateMediaPlayer(queue, options);
    player->SetPath("file:///star_field_fly_v03.mp4");
    EXPECT_FALSE(LibmpvIsLoaded()) << "a player that has opened nothing needs no libmpv";
    player->Prepare();
    // Checked right after Prepare with no drain between, so loading has to happen inside the call.
    EXPECT_TRUE(LibmpvIsLoaded());
    EXPECT_TRUE(player->HasPlaybackEngine());
}

}
}
