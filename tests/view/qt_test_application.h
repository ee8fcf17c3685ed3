#pragma once

class QGuiApplication;

namespace orvane::test {

// The one QGuiApplication of the test binary, on the offscreen platform unless told otherwise.
QGuiApplication& QtApplication();

}
