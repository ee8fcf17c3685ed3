/*
 * Runs a table of machine descriptions through GraphicsChoice::For and compares the Qt Quick
 * renderer it picks. Each row combines environment variables, access to a render node, the Qt
 * platform name and the X server's extension list. Neighbouring rows often differ in one fact,
 * which shows what that fact decides.
 */
#include "view/graphics_choice.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using Extensions = std::vector<std::string>;

// An explicit Qt variable wins over the other facts, but only when it is not empty:
// QT_QUICK_BACKEND set to "" still gives Software on a server without DRI.
TEST(GraphicsChoice, SoftwareOnlyWhereOpenGlWouldBeASoftwareRasterizer)
{
    // The facts are listed as variables, render node, platform and extensions. An empty extension
    // list means the server answered and named none, while nullopt means there is no answer: with
    // xcb and a render node the first gives Software, the second QtDefault.
    struct Case {
        const char* what;
        GraphicsFacts facts;
        QuickRenderer renderer;
    };
    // Either extension is enough to count as DRI. With DRI but no render node the answer is
    // Software, whereas NV-GLX without a render node keeps QtDefault.
    const Extensions xorgOnMesa { "DRI3", "DRI2" };
    const Case cases[] = {
        { "Xvfb: no DRI, even with a render node", { {}, true, "xcb", Extensions {} }, QuickRenderer::Software },
        { "Xvfb in a container without a GPU", { {}, false, "xcb", Extensions {} }, QuickRenderer::Software },
        { "Xorg on a Mesa GPU", { {}, true, "xcb", xorgOnMesa }, QuickRenderer::QtDefault },
        { "an older Xorg with DRI2 only", { {}, true, "xcb", Extensions { "DRI2" } }, QuickRenderer::QtDefault },
        { "a DRI3 server but no render node this process may open", { {}, false, "xcb", xorgOnMesa }, QuickRenderer::Software },
        { "NVIDIA's driver: no DRI, no render node", { {}, false, "xcb", Extensions { "NV-GLX" } }, QuickRenderer::QtDefault },
        { "the X server could not be asked", { {}, true, "xcb", std::nullopt }, QuickRenderer::QtDefault },
        { "Wayland on a GPU", { {}, true, "wayland", std::nullopt }, QuickRenderer::QtDefault },
        { "Wayland without a GPU", { {}, false, "wayland", std::nullopt }, QuickRenderer::Software },
        { "Mesa told to rasterize in software", { { { "LIBGL_ALWAYS_SOFTWARE", "1" } }, true, "xcb", xorgOnMesa }, QuickRenderer::Software },
        { "Mesa's yes in capitals", { { { "LIBGL_ALWAYS_SOFTWARE", "TRUE" } }, true, "xcb", xorgOnMesa }, QuickRenderer::Software },
        { "Mesa's no is not a yes", { { { "LIBGL_ALWAYS_SOFTWARE", "0" } }, true, "xcb", xorgOnMesa }, QuickRenderer::QtDefault },
        { "Mesa's Gallium driver is llvmpipe", { { { "GALLIUM_DRIVER", "llvmpipe" } }, true, "xcb", xorgOnMesa }, QuickRenderer::Software },
        { "Mesa's Gallium driver is a GPU's", { { { "GALLIUM_DRIVER", "radeonsi" } }, true, "xcb", xorgOnMesa }, QuickRenderer::QtDefault },
        { "the user chose Qt's renderer", { { { "QT_QUICK_BACKEND", "opengl" } }, false, "xcb", Extensions {} }, QuickRenderer::QtDefault },
        { "the user chose the RHI back-end", { { { "QSG_RHI_BACKEND", "opengl" } }, false, "xcb", Extensions {} }, QuickRenderer::QtDefault },
        { "the user's choice beats Mesa's variable", { { { "QMLSCENE_DEVICE", "rhi" }, { "LIBGL_ALWAYS_SOFTWARE", "1" } }, false, "xcb", Extensions {} }, QuickRenderer::QtDefault },
        { "an empty Qt variable is no choice", { { { "QT_QUICK_BACKEND", "" } }, false, "xcb", Extensions {} }, QuickRenderer::Software },
    };
    for (const auto& c : cases) {
        // The expectations below do not stop the loop, so the trace is what tells a failing row
        // from the others.
        SCOPED_TRACE(c.what);
        auto choice = GraphicsChoice::For(c.facts);
        EXPECT_EQ(choice.renderer, c.renderer);
        EXPECT_FALSE(choice.reason.empty());
    }
}

}
}
