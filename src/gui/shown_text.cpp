/*
 * Converts texts between the core's code page 936 CString and Qt's QString, always by way of
 * UTF-8, and prepares texts for one-line display, tooltips and the multi-line edit.
 */
#include "gui/shown_text.h"

#include <QTextDocument>

#include "text/code_page.h"
#include "text/gbk.h"

namespace gui {

QString ToQt(const CString& text) {
    const std::string utf8 = Utf8(text);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

CString FromQt(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return Gbk(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
}

CString FromQt(const QString& text, bool* exact) {
    const QByteArray utf8 = text.toUtf8();
    const std::string_view view(utf8.constData(), static_cast<size_t>(utf8.size()));
    CString gbk;
    *exact = GbkExact(view, &gbk);
    // When GbkExact reports a loss, the result comes from Gbk instead of what GbkExact wrote into
    // gbk.
    return *exact ? gbk : Gbk(view);
}

QString ShownText(const CString& text) {
    const std::string& bytes = text.str();
    // The limit is applied to the code page 936 bytes before conversion, and a two-byte character
    // is never split.
    const size_t n = gbk::CutAtBoundary(bytes.data(), bytes.size(), kShownTextLimit);
    return OneLineText(CString(std::string_view(bytes.data(), n)));
}

QString OneLineText(const CString& text) {
    QString shown = ToQt(text);
    for (QChar& c : shown) {
        // Covers the C0 controls, including TAB, CR and LF, and DEL; every other character is
        // kept.
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) c = QLatin1Char(' ');
    }
    return shown;
}

QString PlainToolTip(const QString& text) {
    return text.isEmpty() ? QString() : Qt::convertFromPlainText(text);
}

QString EditTextToQt(const CString& text) {
    QString qt = ToQt(text);
    // EditTextFromQt turns each LF back into CR LF, so CR LF line breaks survive the round trip.
    qt.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return qt;
}

CString EditTextFromQt(const QString& text) {
    QString crlf = text;
    crlf.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return FromQt(crlf);
}

}  // namespace gui
