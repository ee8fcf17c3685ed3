#pragma once

// What the gallery benchmarks share: photographs of a phone gallery's size and weight, the
// synthetic space that serves them, and frames at 60 Hz on the real clock.

#include "platform/core/frame_loop.h"
#include "tools/content-service/synthetic_space.h"

#include <turbojpeg.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <time.h>

namespace orvane::bench {

using Clock = std::chrono::steady_clock;

inline double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The middle value; of an even count, the mean of the two middle ones.
inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// An empty folder of its own for one run, `name` and a random number.
inline std::filesystem::path FreshFolder(const std::string& name)
{
    std::random_device seed;
    auto folder = std::filesystem::temp_directory_path() / (name + "-" + std::to_string(seed()));
    std::filesystem::create_directories(folder);
    return folder;
}

constexpr int PHOTO_WIDTH = 1600;
constexpr int PHOTO_HEIGHT = 900;

inline std::string ReadWholeFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// `count` distinct JPEGs of 1600x900: the demo's photographs in turn, each re-encoded (quality 92)
// with a grain of its own, so every asset is a file of a phone photo's size. The same every run.
inline std::vector<std::string> MakePhotos(const std::filesystem::path& demoFiles, int count)
{
    std::vector<std::filesystem::path> sources;
    for (const auto& file : std::filesystem::directory_iterator(demoFiles))
        if (file.path().extension() == ".jpg")
            sources.push_back(file.path());
    std::sort(sources.begin(), sources.end());
    std::vector<std::vector<unsigned char>> decoded;
    tjhandle decoder = tjInitDecompress();
    for (const auto& source : sources) {
        const std::string bytes = ReadWholeFile(source);
        int width = 0, height = 0, subsampling = 0, colourspace = 0;
        const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
        if (tjDecompressHeader3(decoder, data, bytes.size(), &width, &height, &subsampling, &colourspace) != 0
            || width != PHOTO_WIDTH || height != PHOTO_HEIGHT)
            continue;
        std::vector<unsigned char> pixels(std::size_t(width) * height * 3);
        if (tjDecompress2(decoder, data, bytes.size(), pixels.data(), width, 0, height, TJPF_RGB, 0) == 0)
            decoded.push_back(std::move(pixels));
    }
    tjDestroy(decoder);
    std::vector<std::string> photos;
    if (decoded.empty())
        return photos;
    tjhandle encoder = tjInitCompress();
    std::mt19937 grain(7);
    std::uniform_int_distribution<int> noise(-6, 6);
    for (int i = 0; i < count; ++i) {
        std::vector<unsigned char> pixels = decoded[std::size_t(i) % decoded.size()];
        for (auto& value : pixels)
            value = static_cast<unsigned char>(std::clamp(int(value) + noise(grain), 0, 255));
        unsigned char* encoded = nullptr;
        unsigned long size = 0;
        if (tjCompress2(encoder, pixels.data(), PHOTO_WIDTH, 0, PHOTO_HEIGHT, TJPF_RGB, &encoded, &size, TJSAMP_420, 92, 0) == 0)
            photos.emplace_back(reinterpret_cast<const char*>(encoded), size);
        tjFree(encoded);
    }
    tjDestroy(encoder);
    return photos;
}

// The synthetic space of photos.size() gallery items with their files replaced by the photographs.
inline ContentSpace MakePhotoSpace(const std::vector<std::string>& photos, int count)
{
    ContentSpace space = SyntheticSpace::Make({ count, 8, true });
    for (int number = 1; number <= count; ++number) {
        const std::string id = SyntheticSpace::AssetId(number);
        const std::string name = id + ".jpg";
        for (auto& asset : space.Assets) {
            if (asset["sys"]["id"] != id)
                continue;
            auto& file = asset["fields"]["file"];
            file["url"] = std::string(ContentSpace::BASE_PLACEHOLDER) + "/assets/" + name;
            file["fileName"] = name;
            file["contentType"] = "image/jpeg";
        }
        space.Files.erase(SyntheticSpace::FileName(number));
        space.Files[name] = SpaceFile { photos[std::size_t(number - 1)], 1709287200 };
    }
    return space;
}

// The main thread's own processor time: a frame's work without the time the machine's other
// processes took the core away from it.
inline double ThreadCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Runs 60 Hz frames on the real clock until `done`, each frame handed the real time since the
// previous one; records the longest time spent in a frame: `before` (work of the frame, such as a
// drag) and RunFrame. `after` looks at the frame's outcome and is not counted.
struct RealFrames {
    explicit RealFrames(FrameLoop& loop, std::chrono::seconds limit = std::chrono::seconds(180))
        : loop(loop)
        , limit(limit)
    {
    }
    bool RunUntil(const std::function<bool()>& done, const std::function<void()>& before = {}, const std::function<void()>& after = {})
    {
        const auto frame = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(FrameLoop::FRAME_SECONDS));
        const auto end = Clock::now() + limit;
        auto previous = Clock::now();
        auto nextFrame = previous;
        while (!done()) {
            if (Clock::now() > end)
                return false;
            nextFrame += frame;
            std::this_thread::sleep_until(nextFrame);
            const auto start = Clock::now();
            const double cpuStart = ThreadCpuMs();
            if (start - nextFrame > frame)
                nextFrame = start; // a frame overran: no burst of catch-up frames
            if (before)
                before();
            loop.RunFrame(std::chrono::duration<double>(start - previous).count());
            longest = std::max(longest, Clock::now() - start);
            longestCpuMs = std::max(longestCpuMs, ThreadCpuMs() - cpuStart);
            if (after)
                after();
            previous = start;
            ++frames;
        }
        return true;
    }
    FrameLoop& loop;
    std::chrono::seconds limit;
    Clock::duration longest {};
    double longestCpuMs = 0;
    int frames = 0;
};

}
