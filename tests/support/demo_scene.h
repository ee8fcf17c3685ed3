#pragma once

#include "driver/demo_content.h"
#include "scene/scene.h"
#include "tests/support/test_folder.h"

#include <filesystem>
#include <memory>

namespace orvane {

// The whole app on the demo space, which this process serves on 127.0.0.1: the scene and the
// service it reads (which also records what the scene sent). The service is null, with a warning,
// when it could not start. The scene holds the service until it has closed its connections.
struct DemoScene {
    // The data folder when the scene was made on one of its own; it goes after the scene.
    TestFolder folder;
    std::shared_ptr<ContentService> service;
    std::unique_ptr<Scene> scene;
};

// Made, not started. The cache files go to `dataDir`, taken as it is: a fresh TestFolder for a
// first start, the same folder again for a start on what an earlier run left. `options` holds what
// the test sets besides (settings); the folders and the service are filled in here.
inline DemoScene MakeDemoScene(const std::filesystem::path& dataDir, SceneOptions options = {})
{
    options.dataDir = dataDir;
    DemoScene demo;
    demo.service = ServeDemoContent(options, "demo");
    options.assetsDir = "assets";
    demo.scene = Scene::Create(std::move(options));
    return demo;
}

// The same on a fresh folder that the scene keeps: it goes with the DemoScene, after the scene.
inline DemoScene MakeDemoScene(TestFolder&& dataDir, SceneOptions options = {})
{
    DemoScene demo = MakeDemoScene(dataDir.Path(), std::move(options));
    demo.folder = std::move(dataDir);
    return demo;
}

}
