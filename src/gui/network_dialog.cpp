/*
 * Builds the 网络设置 form from a NetworkSettings value and reads a new value back from its fields.
 * The constructor creates each field already filled from the given settings and selects the
 * matching profile. AddFields then lays the fields out, and PathRow adds the file rows with their
 * browse buttons. Edit builds the dialog and passes it to the test answer when one is set;
 * otherwise it runs the dialog modally and returns Settings() only on OK. Paths pass between
 * filesystem bytes and QString through Qt's file-name encoding, in both directions.
 */
#include "gui/network_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "engine/fetch_page.h"
#include "gui/file_dialog.h"
#include "gui/shown_text.h"
#include "run/run_settings.h"
#include "shell/app_title.h"
#include "text/code_page.h"

namespace gui {
namespace {

// One answer shared by every Edit call for the life of the program; the default, an empty
// std::function, makes Edit show the real dialog.
NetworkDialog::Answer& TestAnswer() {
    static NetworkDialog::Answer answer;
    return answer;
}

struct ProfileEntry {
    RequestProfile profile;
    const char* caption;  // UTF-8
};

// The combo box lists the profiles in this order, and each item's data holds the profile's enum
// value, so Settings reads the profile back without relying on the item's position or caption.
constexpr ProfileEntry kProfiles[] = {
    {RequestProfile::kBrowser, "浏览器（browser）：像今天的浏览器一样请求"},
    {RequestProfile::kClassic, "经典（classic）：HTTP/1.0，旧式请求"},
};

// Notes show their text as it is, never as rich text, and wrap at the form's width instead of
// widening the dialog.
QLabel* NoteLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// A label whose letter takes the keyboard to `field`, also when the field shares its row with a
// button (the row itself takes no focus).
QLabel* BuddyLabel(const QString& text, QWidget* field) {
    auto* label = new QLabel(text, field->parentWidget());
    label->setBuddy(field);
    return label;
}

// The range is set before the value, so a stored value outside [low, high] is clamped into the
// range: an interval stored above kMaxSearchIntervalMs shows as kMaxSearchIntervalMs. With group
// separators off, 5000 shows as 5000, not 5,000.
QSpinBox* NumberField(int low, int high, int value, const QString& suffix, QWidget* parent) {
    auto* field = new QSpinBox(parent);
    field->setRange(low, high);
    field->setValue(value);
    field->setSuffix(suffix);
    field->setGroupSeparatorShown(false);
    return field;
}

// Decodes a path held as filesystem bytes into field text with Qt's local file-name decoding; an
// empty path gives an empty field, which shows the 不用 placeholder.
QString FromFs(const std::string& fsPath) {
    return QFile::decodeName(QByteArray(fsPath.data(), static_cast<qsizetype>(fsPath.size())));
}

// The reverse of FromFs, applied after trimming spaces typed around the path; a blank field gives
// an empty string.
std::string ToFs(const QString& path) {
    const QByteArray encoded = QFile::encodeName(path.trimmed());
    return std::string(encoded.constData(), static_cast<size_t>(encoded.size()));
}

}  // namespace

NetworkDialog::NetworkDialog(const NetworkSettings& settings, QWidget* parent)
    : QDialog(parent),
      m_profile(new QComboBox(this)),
      m_agent(new QLineEdit(QString::fromStdString(settings.userAgent), this)),
      m_interval(NumberField(0, kMaxSearchIntervalMs, settings.searchIntervalMs,
                             QStringLiteral(" 毫秒"), this)),
      m_caFile(new QLineEdit(FromFs(settings.caFile), this)),
      m_logFile(new QLineEdit(FromFs(settings.logFile), this)),
      m_budget(
          NumberField(1, kMaxBodyBudgetMiB, settings.bodyBudgetMiB, QStringLiteral(" MiB"), this)),
      m_proxy(new QLineEdit(ToQt(settings.proxy), this)),
      m_pages(NumberField(1, kMaxPagesPerKeyword, settings.pagesPerKeyword, QStringLiteral(" 页"),
                          this)) {
    setWindowTitle(QStringLiteral("网络设置 - ") + QString::fromUtf8(kAppTitle));
    // If no entry matches settings.requestProfile, the combo box keeps its first item, which
    // QComboBox makes current when it is added to an empty box.
    for (const ProfileEntry& entry : kProfiles) {
        m_profile->addItem(QString::fromUtf8(entry.caption), static_cast<int>(entry.profile));
        if (entry.profile == settings.requestProfile)
            m_profile->setCurrentIndex(m_profile->count() - 1);
    }
    AddFields();
}

void NetworkDialog::AddFields() {
    // The placeholder shows the same default that Settings stores when the field is left blank.
    // The cursor is put at the start so that a long identifier shows its beginning.
    m_agent->setPlaceholderText(QString::fromUtf8(kDefaultUserAgent));
    m_agent->setCursorPosition(0);
    m_proxy->setPlaceholderText(QStringLiteral("例如 127.0.0.1:8080"));
    m_proxy->setClearButtonEnabled(true);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("请求方式(&R)："), m_profile);
    form->addRow(QStringLiteral("浏览器标识(&A)："), m_agent);
    form->addRow(QStringLiteral("搜索间隔(&I)："), m_interval);
    form->addRow(QStringLiteral("每个关键字的结果页(&G)："), m_pages);
    form->addRow(QStringLiteral("代理服务器(&P)："), m_proxy);
    // The empty label keeps the note in the field column, directly under the proxy field it
    // explains.
    form->addRow(QString(),
                 NoteLabel(QStringLiteral("代理留空时使用环境变量 http_proxy / "
                                          "https_proxy（桌面的代理设置经由它们传给程序）。"),
                           this));
    // A plain text label given to addRow would be buddied to the row widget, which takes no focus,
    // so these rows get BuddyLabel.
    form->addRow(BuddyLabel(QStringLiteral("CA证书文件(&C)："), m_caFile),
                 PathRow(m_caFile, false, "证书文件(*.pem *.crt)", "*.pem *.crt"));
    form->addRow(BuddyLabel(QStringLiteral("请求日志文件(&L)："), m_logFile),
                 PathRow(m_logFile, true, "日志文件(*.log)", "*.log"));
    form->addRow(QStringLiteral("网页内存上限(&M)："), m_budget);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(NoteLabel(QStringLiteral("浏览器标识和搜索间隔只用于浏览器方式。"
                                               "修改在下次按“开始”时生效。"),
                                this));
    layout->addWidget(buttons);
}

QWidget* NetworkDialog::PathRow(QLineEdit* field, bool save, const char* description,
                                const char* pattern) {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    // With no margins the field lines up with the form's other fields; the stretch of 1 gives the
    // field all the spare width, and the button keeps its own size.
    layout->setContentsMargins(0, 0, 0, 0);
    field->setPlaceholderText(QStringLiteral("不用"));
    field->setClearButtonEnabled(true);
    auto* browse = new QToolButton(row);
    browse->setText(QStringLiteral("..."));
    layout->addWidget(field, 1);
    layout->addWidget(browse);
    // The lambda holds the field and the two string literals passed from AddFields. The chooser
    // opens in the folder of the typed path, and a cancelled chooser leaves the field unchanged.
    connect(browse, &QToolButton::clicked, this, [this, field, save, description, pattern] {
        FileChooserRequest request;
        request.save = save;
        request.confirmOverwrite = false;  // the log is appended to
        request.filterDescription = Gbk(description);
        request.pattern = pattern;
        if (!field->text().trimmed().isEmpty())
            request.initialFolder = ToFs(QFileInfo(field->text().trimmed()).absolutePath());
        if (std::optional<QString> chosen = FileDialog::Choose(this, request))
            field->setText(*chosen);
    });
    return row;
}

// Nothing is validated here. The spin boxes already keep their values within range, a blank or
// all-space identifier becomes kDefaultUserAgent, and the path and proxy fields are trimmed before
// they are stored.
NetworkSettings NetworkDialog::Settings() const {
    NetworkSettings settings;
    settings.requestProfile = static_cast<RequestProfile>(m_profile->currentData().toInt());
    const QString agent = m_agent->text().trimmed();
    settings.userAgent = agent.isEmpty() ? std::string(kDefaultUserAgent) : agent.toStdString();
    settings.searchIntervalMs = m_interval->value();
    settings.caFile = ToFs(m_caFile->text());
    settings.logFile = ToFs(m_logFile->text());
    settings.bodyBudgetMiB = m_budget->value();
    settings.pagesPerKeyword = m_pages->value();
    settings.proxy = FromQt(m_proxy->text().trimmed());
    return settings;
}

std::optional<NetworkSettings> NetworkDialog::Edit(QWidget* parent,
                                                   const NetworkSettings& settings) {
    // The dialog is built before the hook is checked, so a test gets it filled from settings
    // exactly as a user would see it, and the hook's result is returned unchanged.
    NetworkDialog dialog(settings, parent);
    if (TestAnswer()) return TestAnswer()(dialog);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Settings();
}

void NetworkDialog::SetAnswerForTesting(Answer answer) {
    TestAnswer() = std::move(answer);
}

}  // namespace gui
