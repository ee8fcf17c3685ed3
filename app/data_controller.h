#pragma once

#include <memory>

namespace orvane {

class ContentController;
class ContentModel;

// Holds a content model of its own; start-up never initialises it, and the model in use is the
// content controller's.
class DataController {
public:
    ContentModel* Model() const { return _ContentModel.get(); }
    void Init(ContentController& contentController);

private:
    std::shared_ptr<ContentModel> _ContentModel;
    ContentController* _ContentController = nullptr;
};

}
