// Opens a page in the default browser, with a hook that lets tests see the page instead.
#pragma once

#include <QUrl>
#include <functional>

namespace gui {

class UrlOpener {
public:
    // Through QDesktopServices, or through the test hook when one is set. False when it failed.
    static bool Open(const QUrl& url);
    // Replaces the browser (an empty function restores it).
    static void SetForTesting(std::function<bool(const QUrl&)> opener);
};

}  // namespace gui
