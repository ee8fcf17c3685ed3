#include "platform/backends/web/web_file_store.h"

#include "platform/core/log.h"

#include <emscripten.h>
#include <emscripten/bind.h>

namespace orvane {

namespace {

std::function<void()>& OnReady()
{
    static std::function<void()> onReady;
    return onReady;
}

EM_JS(void, orvane_file_store_open, (const char* folder, int persistMs), {
    const path = UTF8ToString(folder);
    try {
        FS.mkdir(path);
    } catch (e) {
    }
    FS.mount(IDBFS, {}, path);
    let syncing = false;
    let again = false;
    // Only a folder that changed is copied: the file system's writes, renames and removals under
    // it mark it (a copy compares every stored file, which a slow phone feels every few seconds).
    let changed = false;
    const inFolder = (name) => typeof name === 'string' && (name === path || name.startsWith(path + '/'));
    const watched = { write: (stream) => stream && stream.path, rename: (from) => from, unlink: (name) => name,
        rmdir: (name) => name, truncate: (name) => name };
    Object.keys(watched).forEach((operation) => {
        const original = FS[operation];
        const nameOf = watched[operation];
        FS[operation] = function() {
            if (inFolder(nameOf(arguments[0])) || (operation === 'rename' && inFolder(arguments[1])))
                changed = true;
            return original.apply(this, arguments);
        };
    });
    // One copy at a time: a change made during a copy is copied by the next one.
    const persist = () => {
        if (syncing) {
            again = true;
            return;
        }
        if (!changed)
            return;
        changed = false;
        syncing = true;
        FS.syncfs(false, (error) => {
            syncing = false;
            if (error) {
                // What was stored stays; the next copy tries again.
                changed = true;
                Module['orvaneFileStoreFailed']("" + (error.message || error.errno || error));
            }
            if (again) {
                again = false;
                persist();
            }
        });
    };
    Module['orvanePersistFiles'] = persist;
    FS.syncfs(true, (error) => {
        if (error) {
            // A copy of a folder that could not be read would delete what is stored.
            Module['orvanePersistFiles'] = () => {};
        } else {
            setInterval(persist, persistMs);
            addEventListener('pagehide', persist);
            document.addEventListener('visibilitychange', () => { if (document.visibilityState === 'hidden') persist(); });
        }
        Module['orvaneFileStoreOpened'](error ? "" + (error.message || error.errno || error) : "");
    });
});

EM_JS(void, orvane_file_store_persist, (), {
    if (Module['orvanePersistFiles'])
        Module['orvanePersistFiles']();
});

void Failed(const std::string& error)
{
    DebugLog::Warning("The data folder could not be saved to the browser's storage (" + error + "); what was stored before is kept");
}

}

void WebFileStore::Open(std::function<void()> onReady)
{
    OnReady() = std::move(onReady);
    orvane_file_store_open(FOLDER, PERSIST_INTERVAL_MS);
}

void WebFileStore::Persist() { orvane_file_store_persist(); }

void WebFileStore::_Opened(const std::string& error)
{
    if (!error.empty())
        DebugLog::Warning("The browser's storage could not be read (" + error + "); starting with an empty data folder, kept only in memory");
    if (auto onReady = std::move(OnReady()))
        onReady();
}

EMSCRIPTEN_BINDINGS(orvane_web_file_store)
{
    emscripten::function("orvaneFileStoreOpened", &WebFileStore::_Opened);
    emscripten::function("orvaneFileStoreFailed", &Failed);
}

}
