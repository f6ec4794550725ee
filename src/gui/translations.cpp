/*
 * Points at Qt's translation folder and installs the Simplified Chinese qtbase translator on the
 * application.
 */
#include "gui/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace gui {

QString QtTranslationsFolder() {
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

bool InstallChineseTranslations(QCoreApplication& app, const QString& folder) {
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    // The default locale changes even when the load below fails.
    QLocale::setDefault(chinese);
    // Parented to the application, so it lives as long as the application does.
    auto* translator = new QTranslator(&app);
    if (!translator->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

}  // namespace gui
