/*
 * Fills the four About labels from the content model each time the module is shown, then hands
 * over to the base fade and logs the screen. Init has to come first, since Show reaches the
 * content through the controller pointer it stores.
 */
#include "screens/about_info_module.h"

#include "analytics/analytics_controller.h"
#include "app/app_state_controller.h"
#include "content/content_controller.h"
#include "content/content_model.h"
#include "platform/core/ui.h"

namespace orvane {

AboutInfoModule::AboutInfoModule(Services& services, Panel& canvas, ScrollView* scroller, TextLabel& title,
    TextLabel& overview, TextLabel& appTitle, TextLabel& appInfo)
    : BaseAboutModule(services, canvas, scroller)
    , Title(title)
    , Overview(overview)
    , AppTitle(appTitle)
    , AppInfo(appInfo)
{
}

void AboutInfoModule::Show()
{
    const auto& about = _AppStateController->ContentController()->ContentModel().AboutContent();
    // A missing record leaves every label empty, as a missing field does.
    AboutFields fields = about ? about->Fields : AboutFields {};
    // Set before the base Show activates the panel, so the fade starts with the current texts.
    Title.SetText(fields.Title);
    Overview.SetText(fields.OverviewContent);
    AppTitle.SetText(fields.AppTitle);
    AppInfo.SetText(fields.AppInfo);
    BaseAboutModule::Show();
    _AppStateController->AnalyticsController()->LogScreen("About Screen", ScreenClassName(ScreenClass::About));
}

}
