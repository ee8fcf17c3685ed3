#pragma once

#include "screens/base_about_module.h"

namespace orvane {

class TextLabel;

// The About screen's first module: the app's information texts, set as they arrive (they may
// carry the labels' own tags).
class AboutInfoModule final : public BaseAboutModule {
public:
    AboutInfoModule(Services& services, Panel& canvas, ScrollView* scroller, TextLabel& title, TextLabel& overview,
        TextLabel& appTitle, TextLabel& appInfo);

    void Show() override;

    TextLabel& Title;
    TextLabel& Overview;
    TextLabel& AppTitle;
    TextLabel& AppInfo;
};

}
