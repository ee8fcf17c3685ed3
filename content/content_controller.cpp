#include "content/content_controller.h"

#include "content/content_model.h"
#include "platform/frame_loop.h"
#include "platform/services.h"

namespace orvane {

ContentController::ContentController(Services& services)
    : _Services(services)
{
}

ContentController::~ContentController() = default;

void ContentController::Init()
{
    _Model->Init();
}

void ContentController::LoadManifest() { }

void ContentController::LoadGalleryManifest() { }

}
