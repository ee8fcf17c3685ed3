#pragma once

#include "platform/core/main_thread_queue.h"
#include "platform/kinds/media_player.h"
#include "platform/backends/mpv/private_file.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct mpv_handle;
struct mpv_event_end_file;
struct mpv_event_property;
struct mpv_event_log_message;

namespace orvane {

class MpvFrameRenderer;
struct MpvLibrary;

// How the playback of one media ended, as mpv reports it.
enum class MpvEnd {
    Finished,
    Stopped,
    Failed,
    // A stream's server was refused: its certificate could not be verified.
    Untrusted,
};

// One mpv core with its video renderer and an event thread. It translates mpv's events into calls
// of a Listener, posted to the main thread; commands are sent from the main thread. Every media is
// one mpv playlist entry: the entry number tells a report of the current media from a late report
// of one that was replaced or stopped.
class MpvEngine {
public:
    struct Options {
        // mpv's audio output driver ("null" plays silently); empty for mpv's default.
        std::string audioOutput;
        // Whether mpv may resolve web pages (video-sharing watch pages) through its stream
        // resolver hook, where one is installed.
        bool resolveWebPages = true;
        // The certificates a stream's server must chain to (PEM text): the HTTP client's bundle.
        // Empty for the system store. Certificates are verified always.
        std::string trustedCertificates;
        // mpv's own clock stands still (paused, untimed, no audio): the picture moves only by
        // Step and Seek, each holding the virtual clock until its picture and position are in.
        bool stepped = false;
    };

    // Called on the main thread, from the queue, while the `alive` handle given to Start lives.
    class Listener {
    public:
        virtual ~Listener() = default;
        // `frameMs` is the time between two pictures (0 when mpv does not know it).
        virtual void OnEngineOpened(std::int64_t entry, int width, int height, std::int64_t lengthMs, double frameMs) = 0;
        virtual void OnEngineEnded(std::int64_t entry, MpvEnd end, std::string error) = 0;
        // A web address turned out to be a playlist; its first item now plays as `toEntry`.
        virtual void OnEngineRedirected(std::int64_t fromEntry, std::int64_t toEntry) = 0;
        virtual void OnEnginePosition(std::int64_t entry, std::int64_t positionMs) = 0;
        virtual void OnEngineLength(std::int64_t entry, std::int64_t lengthMs) = 0;
        virtual void OnEngineFrame() = 0;
    };

    // Starts mpv; null, after logging, when it cannot start. Work posted for the listener after
    // `alive` expired is dropped, so the listener may go before its posted work has run.
    static std::unique_ptr<MpvEngine> Start(const Options& options, MainThreadQueue& queue, Listener& listener,
        std::weak_ptr<void> alive);
    ~MpvEngine();
    MpvEngine(const MpvEngine&) = delete;
    MpvEngine& operator=(const MpvEngine&) = delete;

    // Loads `target` (a file path or an address), in place of whatever plays. Returns its entry
    // number, or 0 when mpv refused the command. Until the media has opened or failed, a work
    // ticket holds the virtual clock, so its answer lands on the same frame every run.
    std::int64_t Open(const std::string& target, bool paused);
    void Stop();
    void SetPaused(bool paused);
    void Seek(std::int64_t positionMs);
    // Stepped engines: shows the next picture of the paused media.
    void Step();
    // Empties the picture; frames of the media that played so far are dropped from now on.
    void ClearPicture();
    std::shared_ptr<const VideoFrame> CurrentFrame() const;

private:
    MpvEngine(const MpvLibrary& mpv, mpv_handle* handle, std::optional<PrivateFile> caFile, bool stepped, MainThreadQueue& queue,
        Listener& listener, std::weak_ptr<void> alive);
    void _Run();
    void _OnFileLoaded();
    void _OnEndFile(const mpv_event_end_file& end);
    // Notes a stream refused for its certificate, which mpv reports only in its log.
    void _NoteTlsRefusal(const mpv_event_log_message& message);
    // Reports the failed ends held back, each as refused or failed by what the log told.
    void _ReportFailedEnds();
    void _OnPropertyChange(std::uint64_t property, const mpv_event_property& change);
    // Hands `work` to the listener on the main thread, completing the entry's ticket if it has one.
    void _Deliver(std::int64_t entry, std::function<void(Listener&)> work);
    void _Post(std::function<void(Listener&)> work);
    void _Command(std::initializer_list<const char*> arguments);
    // Stepped engines: holds the virtual clock until a new picture and a new position have been
    // handed to the main thread (or the media ended).
    void _HoldForPicture();
    void _EndPictureHold(std::int64_t entry);
    void _NotePicture(bool frame, bool position);

    const MpvLibrary& _Mpv;
    mpv_handle* _Handle;
    // mpv reads CAs from a file only; it must stay while mpv may open a stream.
    std::optional<PrivateFile> _CaFile;
    MainThreadQueue& _Queue;
    Listener& _Listener;
    std::weak_ptr<void> _Alive;
    std::unique_ptr<MpvFrameRenderer> _Renderer;

    // Guards the tickets, so that the event thread sees a ticket as soon as its entry exists.
    std::mutex _Mutex;
    std::map<std::int64_t, WorkTicket> _Opening;
    struct PictureHold {
        std::int64_t entry = 0;
        WorkTicket ticket;
        bool frameSeen = false;
        bool positionSeen = false;
    };
    std::optional<PictureHold> _PictureHold;

    // Main thread only.
    std::int64_t _LatestEntry = 0;
    const bool _Stepped;
    // Event thread only.
    std::int64_t _StartedEntry = 0;
    std::int64_t _LoadedEntry = 0;
    std::int64_t _UntrustedEntry = 0;
    struct FailedEnd {
        std::int64_t entry = 0;
        int error = 0;
    };
    std::vector<FailedEnd> _FailedEnds;
    int _VideoWidth = 0;
    int _VideoHeight = 0;

    std::atomic<bool> _Quitting { false };
    std::thread _EventThread;
};

}
