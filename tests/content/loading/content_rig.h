/*
 * Wires a content controller to a model, a file writer and an HTTP client, and turns its two
 * outcome events into the counters loaded and failures. Load starts a request, steps the virtual
 * clock until a counter moves, then waits for pending file writes, so a test can check model, log
 * and cache files as soon as it returns. Two rigs on one folder act as two starts of the app.
 */
#pragma once

#include "content/connection_utility.h"
#include "content/content_controller.h"
#include "content/gallery_images.h"
#include "content/content_model.h"
#include "content/file_utility.h"
#include "tests/support/test_file_writer.h"
#include "platform/core/device.h"
#include "platform/core/frame_loop.h"
#include "platform/core/log.h"
#include "platform/kinds/services.h"
#include "platform/core/settings.h"
#include "platform/core/tween.h"
#include "platform/core/ui_tree.h"
#include "tools/content-service/test_support.h"
#include "tests/support/whole_file.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace orvane {

// One run of the app's content loading against a local service over real HTTPS: the content
// controller with its model, on the virtual clock, with the cache files in `dataDir`.
struct ContentRig {
    ContentRig(LocalService& local, const std::filesystem::path& dataDir)
    {
        local.ApplyTo(settings);
        files = std::make_unique<FileUtility>(dataDir.string(), writer);
        http = local.MakeClient(queue);
        services = std::make_unique<Services>(Services { loop, tweener, ui, device, settings, *http });
        connection = std::make_unique<ConnectionUtility>(*services);
        controller = std::make_unique<ContentController>(*services, *files);
        controller->_Model = &model;
        controller->_ConnectionUtility = connection.get();
        controller->_GalleryImages = &images;
        controller->OnContentLoaded.Subscribe([this] { ++loaded; });
        controller->OnConnectionFailure.Subscribe([this] { ++failures; });
        controller->Init();
    }
    // Runs before the members are destroyed, so pending writes end while the writer and its queue
    // still exist.
    ~ContentRig() { files->WaitForPendingWrites(); }

    // Loads and runs frames until the load has ended one way or the other.
    void Load()
    {
        controller->LoadManifest();
        // At most 600 frames, so a load that never ends cannot hang the test. The counters are not
        // reset here: after a finished load, a second Load on the same rig advances no frames
        // unless the caller zeroes them first.
        for (int frame = 0; frame < 600 && loaded + failures == 0; ++frame)
            loop.Advance(FrameLoop::FRAME_SECONDS);
        files->WaitForPendingWrites();
    }

    // Members are destroyed in reverse order, so the controller goes before the objects it points
    // at. Keep each member below those it is built from.
    CaptureLog log;
    MainThreadQueue queue;
    TestFileWriter writer { queue };
    std::unique_ptr<FileUtility> files;
    FrameLoop loop { queue };
    Tweener tweener;
    UiTree ui;
    Device device { loop };
    Settings settings = Settings::Defaults();
    std::unique_ptr<CurlHttpClient> http;
    std::unique_ptr<Services> services;
    ContentModel model;
    GalleryImages images { model };
    std::unique_ptr<ConnectionUtility> connection;
    std::unique_ptr<ContentController> controller;
    int loaded = 0;
    int failures = 0;
};

}
