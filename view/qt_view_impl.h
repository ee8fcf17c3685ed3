#pragma once

// The inside of QtView, for the app host and tests in this folder.

#include "view/element_mirror.h"
#include "view/element_parts.h"
#include "view/full_screen.h"
#include "view/image_library.h"
#include "platform/core/input_router.h"
#include "view/qt_view.h"
#include "view/window_input.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <array>
#include <memory>
#include <optional>

namespace orvane {

struct QtView::Impl {
    QtViewOptions options;
    std::unique_ptr<QQuickWindow> window;
    std::unique_ptr<QQmlEngine> engine;
    std::shared_ptr<ImageLibrary> images;
    std::unique_ptr<ElementParts> parts;
    // Owned by the window's content item.
    QQuickItem* stage = nullptr;
    std::unique_ptr<ElementMirror> mirror;
    // The scene's router, or the view's own (ownRouter) when it was given none.
    std::unique_ptr<InputRouter> ownRouter;
    InputRouter* router = nullptr;
    std::unique_ptr<WindowInput> input;
    // Set with QtViewOptions::fullScreenVideo, after the input (it sees the keys first).
    std::unique_ptr<FullScreen> fullScreen;

    UiTree* tree = nullptr;
    Device* device = nullptr;
    std::optional<std::uint64_t> syncedRevision;
    std::optional<std::array<qreal, 5>> stageLayout; // x, y, scale, width, height
    std::optional<int> appliedOrientation;
    QtViewStatistics statistics;
    std::function<void()> onAccessibleInput;
    // Callbacks handed to the core check this before they touch the view.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);

    // Window pixels (logical) to layout units and back.
    Vec2 ToLayout(QPointF windowPoint) const;
    QPointF ToWindow(Vec2 layoutPoint) const;
    // Fits the stage into the window, keeping its aspect; true when that moved it.
    bool LayoutStage();
    void ApplyDeviceSettings();
};

}
