// Qt's own texts (the buttons of message boxes, the file dialogs) in Simplified Chinese, like the
// rest of the interface, whatever the system's locale.
#pragma once

#include <QString>

class QCoreApplication;

namespace gui {

// The folder Qt's translations are installed in.
QString QtTranslationsFolder();

// Loads Qt's Simplified Chinese translations from `folder` into the application and makes
// Simplified Chinese the default locale. False when they are missing there: Qt then speaks
// English, and nothing else changes.
bool InstallChineseTranslations(QCoreApplication& app, const QString& folder);

}  // namespace gui
