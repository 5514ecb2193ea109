// Linked into the test binaries that create the embedded browser, with NavegadorSanitizado.cpp.
#include <QByteArray>
#include <QtGlobal>

namespace {

// The browser's processes run without their sandbox (tests may run as root) and without a GPU.
const bool kNavegadorPreparado = [] {
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    return true;
}();

} // namespace
