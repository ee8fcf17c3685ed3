#include "platform/backends/web/web_file_store.h"

#include "platform/core/log.h"

#include <emscripten.h>
#include <emscripten/bind.h>

#include <map>

namespace orvane {

namespace {

std::function<void()>& OnReady()
{
    static std::function<void()> onReady;
    return onReady;
}

// The stores in flight by id, answered by the page.
std::map<int, std::function<void(const std::string&)>>& Storing()
{
    static std::map<int, std::function<void(const std::string&)>> storing;
    return storing;
}

int nextStore = 1;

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
            IDBFS.getDB(path, (failure, db) => { if (!failure) Module['orvaneFileStoreDb'] = db; });
            setInterval(persist, persistMs);
            addEventListener('pagehide', persist);
            document.addEventListener('visibilitychange', () => { if (document.visibilityState === 'hidden') persist(); });
        }
        Module['orvaneFileStoreOpened'](error ? "" + (error.message || error.errno || error) : "");
    });
});

// One file (or its absence) and its folders into IndexedDB, as IDBFS keeps them (the path as the
// key; the time, the mode and for a file its bytes), in a transaction of its own started now: the
// browser commits it even if the page goes away right after this task.
EM_JS(void, orvane_file_store_put, (int id, const char* file, const char* folder), {
    const path = UTF8ToString(file);
    const mount = UTF8ToString(folder);
    let answered = false;
    const answer = (error) => {
        if (answered)
            return;
        answered = true;
        Module['orvaneFileStored'](id, error ? "" + (error.message || error.name || error) : "");
    };
    const db = Module['orvaneFileStoreDb'];
    if (!db)
        return answer('the storage is not open');
    let transaction;
    try {
        transaction = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
        const store = transaction.objectStore(IDBFS.DB_STORE_NAME);
        const names = path.slice(mount.length + 1).split('/');
        let at = mount;
        for (let i = 0; i + 1 < names.length; ++i) {
            at += '/' + names[i];
            const stat = FS.stat(at);
            store.put({ timestamp: stat.mtime, mode: stat.mode }, at);
        }
        let stat = null;
        try { stat = FS.stat(path); } catch (e) {}
        if (stat && FS.isFile(stat.mode))
            store.put({ timestamp: stat.mtime, mode: stat.mode, contents: FS.readFile(path) }, path);
        else
            store.delete(path);
    } catch (error) {
        if (transaction)
            try { transaction.abort(); } catch (e) {}
        return answer(error);
    }
    transaction.oncomplete = () => answer(null);
    transaction.onerror = (event) => { event.preventDefault(); answer(transaction.error || 'the transaction failed'); };
    transaction.onabort = () => answer(transaction.error || 'the transaction was aborted');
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

bool WebFileStore::Holds(const std::string& path)
{
    const std::string folder = std::string(FOLDER) + "/";
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0;
}

void WebFileStore::Store(const std::string& path, std::function<void(const std::string& error)> onStored)
{
    const int id = nextStore++;
    Storing()[id] = std::move(onStored);
    orvane_file_store_put(id, path.c_str(), FOLDER);
}

void WebFileStore::_Stored(int id, const std::string& error)
{
    auto found = Storing().find(id);
    if (found == Storing().end())
        return;
    auto onStored = std::move(found->second);
    Storing().erase(found);
    onStored(error);
}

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
    emscripten::function("orvaneFileStored", &WebFileStore::_Stored);
}

}
