#pragma once

#include "screens/base_about_module.h"

namespace orvane {

class TextLabel;

// The credits: title and overview as they arrive, and the credits list converted from Markdown
// into rich text with its links.
class CreditsModule final : public BaseAboutModule {
public:
    CreditsModule(Services& services, Panel& canvas, ScrollView* scroller, TextLabel& title, TextLabel& overview,
        TextLabel& creditsList);

    void Show() override;

private:
    TextLabel& _Title;
    TextLabel& _Overview;
    TextLabel& _CreditsList;
};

}
