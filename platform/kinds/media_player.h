#pragma once

#include "platform/core/event.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>

namespace orvane {

// One picture of the video for the view to draw: 4 bytes a pixel in the order B, G, R, A with alpha
// always 255 (QImage::Format_ARGB32 on a little-endian machine), rows `Stride()` bytes apart. An
// empty frame (no pixels) means "no picture": the view draws nothing, or black.
//
// Frames are immutable once handed out; a player publishes a new frame object for every picture,
// and `Serial()` grows with each one (clearing the picture counts), so a view can tell whether the
// frame it holds is still current by comparing serials.
class VideoFrame {
public:
    static constexpr std::size_t ROW_ALIGNMENT = 64;

    VideoFrame() = default;
    VideoFrame(int width, int height, std::uint64_t serial)
        : _Width(width > 0 && height > 0 ? width : 0)
        , _Height(width > 0 && height > 0 ? height : 0)
        , _Stride(static_cast<int>((static_cast<std::size_t>(_Width) * 4 + ROW_ALIGNMENT - 1) / ROW_ALIGNMENT * ROW_ALIGNMENT))
        , _Serial(serial)
    {
        if (ByteCount() > 0)
            _Pixels.reset(static_cast<std::uint8_t*>(::operator new(ByteCount(), std::align_val_t(ROW_ALIGNMENT))));
    }

    int Width() const { return _Width; }
    int Height() const { return _Height; }
    int Stride() const { return _Stride; }
    std::uint64_t Serial() const { return _Serial; }
    bool IsEmpty() const { return _Width == 0; }
    std::size_t ByteCount() const { return static_cast<std::size_t>(_Stride) * static_cast<std::size_t>(_Height); }
    const std::uint8_t* Pixels() const { return _Pixels.get(); }

    // For the producer, before the frame is handed out.
    std::uint8_t* MutablePixels() { return _Pixels.get(); }
    void SetSerial(std::uint64_t serial) { _Serial = serial; }

private:
    struct AlignedDelete {
        void operator()(std::uint8_t* pixels) const { ::operator delete(pixels, std::align_val_t(ROW_ALIGNMENT)); }
    };
    int _Width = 0;
    int _Height = 0;
    int _Stride = 0;
    std::uint64_t _Serial = 0;
    std::unique_ptr<std::uint8_t, AlignedDelete> _Pixels;
};

// Why a media could not be played; the error event carries it.
enum class MediaError {
    // The path is neither "file:///NAME" with a plain file name nor an http or https address.
    RejectedPath,
    // The media could not be opened or played: missing file, unreachable or unplayable address.
    OpenFailed,
    // A stream's server did not prove who it is: its certificate does not chain to a trusted CA,
    // or names another host.
    UntrustedServer,
    // The playback engine could not be started.
    EngineFailed,
};

inline std::string_view MediaErrorText(MediaError error)
{
    switch (error) {
    case MediaError::RejectedPath:
        return "path refused";
    case MediaError::OpenFailed:
        return "media could not be opened";
    case MediaError::UntrustedServer:
        return "the server's certificate is not trusted";
    case MediaError::EngineFailed:
        return "playback engine could not start";
    }
    return "unknown error";
}

// Plays one media at a time into a picture the view draws: a video shipped with the app, named
// "file:///NAME" (NAME is a file of the app's assets folder), or an http or https address, which may
// be a video-sharing site's watch page.
//
// Units: every time and length is in milliseconds, as a 64-bit integer.
//
// Threads: call it on the main thread only. Its events are raised on the main thread, from the
// main-thread queue's drain, never inside one of its own calls.
//
// Life of a media: SetPath names it; Prepare opens it paused and raises OnPrepared once it can
// play; Play starts it (opening it first when it is not open). Playback ends at the end of the
// media or by Stop; either way OnStopped is raised once for that media. A media that cannot be
// opened or played raises OnError instead, and no OnStopped.
class MediaPlayer {
public:
    virtual ~MediaPlayer() = default;

    // The media is open and ready to play; the video's width and height in pixels (0, 0 for a
    // media without video). Raised after every Prepare, and after a Play that had to open the media.
    Event<int, int> OnPrepared;
    // Playback of the media has ended: after Stop, and when it reached its end.
    Event<> OnStopped;
    // The playback position changed, in milliseconds. Raised while playing and after a seek.
    Event<std::int64_t> OnTimeChanged;
    // The media could not be opened or played (see MediaError); the player is then stopped.
    Event<MediaError> OnError;
    // CurrentFrame() has a new picture, or the picture was cleared.
    Event<> OnFrameChanged;

    // Names the media for the next Prepare or Play; what is playing goes on until then.
    virtual void SetPath(std::string path) = 0;
    virtual const std::string& Path() const = 0;

    // Opens the media at Path, paused; OnPrepared or OnError follows.
    virtual void Prepare() = 0;
    // Plays the open media, or opens the media at Path and plays it as soon as it is open.
    virtual void Play() = 0;
    virtual void Pause() = 0;
    // Ends playback and clears the picture (CurrentFrame() becomes empty at once). Raises OnStopped
    // when a media was open or opening; does nothing else when none was.
    virtual void Stop() = 0;

    // True from Play until Pause, Stop, the end of the media or an error; also while a media that
    // is to play is still opening.
    virtual bool IsPlaying() const = 0;
    // False until the first Prepare or Play has started the playback engine; from then on true.
    virtual bool HasPlaybackEngine() const = 0;

    // Length of the open media in milliseconds; 0 while unknown (nothing opened yet, a live
    // stream). Kept after the media stops until another media opens.
    virtual std::int64_t Length() const = 0;
    // The last position reported by OnTimeChanged, in milliseconds.
    virtual std::int64_t Time() const = 0;
    // Moves the open media to `milliseconds` (clamped at 0; at or past the length it ends the
    // media). While the media is opening the move waits for it to open; with no media open it does
    // nothing.
    virtual void SetTime(std::int64_t milliseconds) = 0;

    // The picture to draw, never null; empty before the first frame and after Stop.
    virtual std::shared_ptr<const VideoFrame> CurrentFrame() const = 0;
};

}
