#include "screens/credits_module.h"

#include "analytics/analytics_controller.h"
#include "app/app_state_controller.h"
#include "content/content_controller.h"
#include "content/content_model.h"
#include "content/rich_text_converter.h"
#include "platform/core/log.h"
#include "platform/core/ui.h"

namespace orvane {

CreditsModule::CreditsModule(Services& services, Panel& canvas, ScrollView* scroller, TextLabel& title,
    TextLabel& overview, TextLabel& creditsList)
    : BaseAboutModule(services, canvas, scroller)
    , _Title(title)
    , _Overview(overview)
    , _CreditsList(creditsList)
{
}

void CreditsModule::Show()
{
    const auto& credits = _AppStateController->ContentController()->ContentModel().CreditsContent();
    CreditsFields fields = credits ? credits->Fields : CreditsFields {};
    _Title.SetText(fields.Title);
    _Overview.SetText(fields.CreditsOverview);
    DebugLog::Info(fields.CreditsList);
    // A list the unescape step refuses still goes through Markdown and the tag rewriting (the
    // converter warns), so the credits are shown rather than left out.
    auto converted = RichTextConverter::Convert(fields.CreditsList);
    DebugLog::Info(converted.Html);
    _CreditsList.SetText(converted.Text);
    BaseAboutModule::Show();
    _AppStateController->AnalyticsController()->LogScreen("Credits Screen", ScreenClassName(ScreenClass::About));
}

}
