/*
 * Init creates a fresh model, replacing any earlier one, and also initialises the content
 * controller it borrows.
 */
#include "app/data_controller.h"

#include "content/content_controller.h"
#include "content/content_model.h"

namespace orvane {

void DataController::Init(ContentController& contentController)
{
    _ContentModel = std::make_shared<ContentModel>();
    _ContentController = &contentController;
    contentController.Init();
}

}
