/*
 * Fixes frame rate and orientation before the state controller's Init starts loading content.
 */
#include "app/orvane_app.h"

#include "app/app_state_controller.h"
#include "platform/core/device.h"

namespace orvane {

void OrvaneApp::Start()
{
    _Device.SetTargetFrameRate(60);
    _Device.SetOrientation(ScreenOrientation::Portrait);
    _AppStateController->Init(*this, *_ContentController);
}

}
