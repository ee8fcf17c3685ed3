#pragma once

#include <functional>
#include <string>

namespace orvane {

// The app's data folder in the browser: a folder of the page's file system kept in IndexedDB
// (emscripten's IDBFS). The core writes its files there as on the desktop, each one atomically
// (a temporary file renamed over the old). A write of the file writer is stored at once, in one
// transaction of its own (Store); whatever else changed in the folder is copied to IndexedDB in
// one transaction now and then and when the page is hidden. Either way a file there is the old one
// or the new one, whole, and a failed copy (the quota is full, the page closed) keeps what was
// stored before.
class WebFileStore {
public:
    static constexpr const char* FOLDER = "/data";
    // How often the folder's other changes (the snapshot's seed, the pictures' cache) are copied to
    // IndexedDB, besides when the page is hidden.
    static constexpr int PERSIST_INTERVAL_MS = 2000;

    // Mounts the folder and fills it from IndexedDB; `onReady` runs once that is done (or failed:
    // then the folder starts empty, with a warning, and nothing stored is touched).
    static void Open(std::function<void()> onReady);
    // Copies the folder's changes to IndexedDB now.
    static void Persist();
    // Whether `path` lies in the folder.
    static bool Holds(const std::string& path);
    // Stores the file at `path` (or, when there is none, its absence) and the folders it lies in,
    // in one transaction started now. `onStored` gets "" once the transaction has completed, or
    // what went wrong; then the stored copy is the one before.
    static void Store(const std::string& path, std::function<void(const std::string& error)> onStored);

    // The page's answer to Open (see the bindings).
    static void _Opened(const std::string& error);
    static void _Stored(int id, const std::string& error);
};

}
