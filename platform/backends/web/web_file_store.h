#pragma once

#include <functional>
#include <string>

namespace orvane {

// The app's data folder in the browser: a folder of the page's file system kept in IndexedDB
// (emscripten's IDBFS). The core writes its files there as on the desktop, each one atomically
// (a temporary file renamed over the old); the store copies the folder's changes into IndexedDB in
// one transaction, so a file there is the old one or the new one, whole, and a failed copy (the
// quota is full, the page closed) keeps what was stored before.
class WebFileStore {
public:
    static constexpr const char* FOLDER = "/data";
    // How often the folder's changes are copied to IndexedDB, besides when the page is hidden.
    static constexpr int PERSIST_INTERVAL_MS = 2000;

    // Mounts the folder and fills it from IndexedDB; `onReady` runs once that is done (or failed:
    // then the folder starts empty, with a warning, and nothing stored is touched).
    static void Open(std::function<void()> onReady);
    // Copies the folder's changes to IndexedDB now.
    static void Persist();

    // The page's answer to Open (see the bindings).
    static void _Opened(const std::string& error);
};

}
