/*
 * Opens URLs through QDesktopServices unless a test hook, kept in a function-local static, is set.
 */
#include "gui/url_opener.h"

#include <QDesktopServices>

namespace gui {
namespace {

std::function<bool(const QUrl&)>& TestOpener() {
    static std::function<bool(const QUrl&)> opener;
    return opener;
}

}  // namespace

bool UrlOpener::Open(const QUrl& url) {
    // An empty std::function tests false, so clearing the hook restores the browser.
    if (TestOpener()) return TestOpener()(url);
    return QDesktopServices::openUrl(url);
}

void UrlOpener::SetForTesting(std::function<bool(const QUrl&)> opener) {
    TestOpener() = std::move(opener);
}

}  // namespace gui
