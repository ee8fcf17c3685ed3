#pragma once

#include <atomic>
#include <string>
#include <string_view>

namespace orvane {

class AnalyticsService;

enum class ScreenClass : int { Home = 0, ConcertExperience = 1, About = 2, Gallery = 3 };
// The name sent as the screen group: "Home", never 0.
std::string ScreenClassName(ScreenClass screenClass);

// The name of the one parameter of an event.
struct AnalyticsProperty {
    static inline const std::string SCREEN_REQUEST = "screen_request";
    static inline const std::string WEBSITE_REQUEST = "website_request";
    static inline const std::string GALLERY_IMAGE_REQUEST = "gallery_image_request";
    static inline const std::string GALLERY_INFO_REQUEST = "gallery_info_request";
};

struct AnalyticsValue {
    static inline const std::string CONCERT_EXPERIENCE = "concert_experience";
    static inline const std::string CONCERT_VIDEO = "concert_video";
    static inline const std::string CLOSE_VIDEO = "close_video";
    static inline const std::string ABOUT = "about";
    static inline const std::string HOME = "home";
    static inline const std::string FILM = "film";
    static inline const std::string GALLERY = "gallery";
    static inline const std::string CREDITS = "credits";
    static inline const std::string GALLERY_IMAGE = "gallery_image";
    static inline const std::string GALLERY_IMAGE_INFO = "gallery_image_info";
};

// Reports the screens the user sees and the controls the user taps. Nothing is reported until the
// service's dependency check has succeeded; reports before that are dropped, not queued.
class AnalyticsController {
public:
    static inline const std::string CLICK_EVENT = "click";
    static inline const std::string SWIPE_EVENT = "swipe";

    explicit AnalyticsController(AnalyticsService& service)
        : _Service(service)
    {
    }

    void Init();
    void LogScreen(const std::string& screenName, const std::string& screenGroup);
    void LogEvent(const std::string& eventName, const std::string& type, const std::string& value);

    bool IsReady() const { return _FirebaseInitialized.load(); }

private:
    AnalyticsService& _Service;
    // Written once, from false to true, by the check's continuation on another thread.
    std::atomic<bool> _FirebaseInitialized { false };
};

}
