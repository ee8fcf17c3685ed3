/*
 * Walks a scripted visit through Home, the About modules and the concert screen, and compares the
 * analytics reports that reached the demo's local service with a fixed list. The script runs to
 * its end first; the reports arrive separately, so the test then polls Received, which flattens
 * the collected events into lines in the order the service lists them.
 */
#include "driver/demo_content.h"
#include "driver/script_runner.h"
#include "scene/scene.h"
#include "tools/content-service/content_service.h"
#include "tests/support/demo_scene.h"
#include "tests/support/test_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

namespace orvane {
namespace {

namespace fs = std::filesystem;

// One line a report as the collect endpoint received it: "screen_view NAME | CLASS" or
// "click PARAMETER=VALUE".
std::vector<std::string> Received(const ContentService& service)
{
    std::vector<std::string> lines;
    for (auto& event : service.CollectedEvents()) {
        if (event.name == "screen_view") {
            lines.push_back("screen_view " + event.params.value("screen_name", "") + " | " + event.params.value("screen_class", ""));
            continue;
        }
        // Session id and engagement time are left out because they are not fixed values the list
        // could name. Each other parameter gives a line of its own, so an event with two would
        // give two lines. Strings are written without quotes, other values as JSON.
        for (auto& [key, value] : event.params.items())
            if (key != "session_id" && key != "engagement_time_msec")
                lines.push_back(event.name + " " + key + "=" + (value.is_string() ? value.get<std::string>() : value.dump()));
    }
    return lines;
}

TEST(AnalyticsWalk, HomeAboutAndTheConcertScreenAreReportedInOrder)
{
    auto demo = MakeDemoScene(TestFolder("analytics-walk"));
    // Must hold before the service is dereferenced below.
    ASSERT_TRUE(demo.service);
    auto& scene = demo.scene;
    auto& service = *demo.service;
    scene->Start();

    std::ostringstream out;
    ScriptRunner runner(*scene, out);
    std::istringstream script("wait 2\n"
                              "tap HomeState/AboutButton\nwait 3\n"
                              "tap AboutState/NavBar/Credits\nwait 1.5\n"
                              "tap AboutState/NavBar/Film\nwait 1.5\n"
                              "tap AboutState/NavBar/Gallery\nwait 4\n"
                              "tap AppStateController/BackButton\nwait 2.5\n"
                              "tap HomeState/ConcertButton\nwait 3\n");
    ASSERT_TRUE(runner.Run(script)) << out.str();

    // The single tap on the Home screen's About button accounts for both the "about" and the
    // "About" click. The modules report their own screen names under the class About. Going back
    // gives a screen view with no click before it.
    const std::vector<std::string> expected {
        "screen_view Home Screen | Home",
        "click screen_request=about",
        "click screen_request=About",
        "screen_view About Screen | About",
        "click screen_request=Credits",
        "screen_view Credits Screen | About",
        "click screen_request=Film",
        "screen_view Film Screen | About",
        "click screen_request=Gallery",
        "screen_view Gallery Screen | About",
        "screen_view Home Screen | Home",
        "click screen_request=concert_experience",
        "screen_view Concert Experience Start Screen | ConcertExperience",
    };
    // The reports travel on the client's own thread: wait, bounded, for all of them to arrive.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Stops as soon as enough lines are there or the time is up. The comparison after it covers
    // the whole list, so a missing, extra or misplaced report shows up with all the lines
    // received.
    while (Received(service).size() < expected.size() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(Received(service), expected);
}

}
}
