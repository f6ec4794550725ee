#include "gui/network_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "gui/shown_text.h"
#include "shell/app_title.h"

namespace gui {
namespace {

NetworkDialog::Answer& TestAnswer() {
    static NetworkDialog::Answer answer;
    return answer;
}

struct ProfileEntry {
    RequestProfile profile;
    const char* caption;  // UTF-8
};

constexpr ProfileEntry kProfiles[] = {
    {RequestProfile::kBrowser, "浏览器（browser）：像今天的浏览器一样请求"},
    {RequestProfile::kClassic, "经典（classic）：HTTP/1.0，旧式请求"},
};

QLabel* NoteLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

}  // namespace

NetworkDialog::NetworkDialog(const NetworkSettings& settings, QWidget* parent)
    : QDialog(parent), m_profile(new QComboBox(this)), m_proxy(new QLineEdit(this)) {
    setWindowTitle(QStringLiteral("网络设置 - ") + QString::fromUtf8(kAppTitle));
    for (const ProfileEntry& entry : kProfiles) {
        m_profile->addItem(QString::fromUtf8(entry.caption), static_cast<int>(entry.profile));
        if (entry.profile == settings.requestProfile)
            m_profile->setCurrentIndex(m_profile->count() - 1);
    }
    m_proxy->setText(ToQt(settings.proxy));
    m_proxy->setPlaceholderText(QStringLiteral("例如 127.0.0.1:8080"));
    m_proxy->setClearButtonEnabled(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("请求方式(&R)："), m_profile);
    form->addRow(QStringLiteral("代理服务器(&P)："), m_proxy);
    form->addRow(QString(),
                 NoteLabel(QStringLiteral("代理留空时使用环境变量 http_proxy / "
                                          "https_proxy（桌面的代理设置经由它们传给程序）。"),
                           this));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(NoteLabel(QStringLiteral("修改在下次按“开始”时生效。"), this));
    layout->addWidget(buttons);
}

NetworkSettings NetworkDialog::Settings() const {
    NetworkSettings settings;
    settings.requestProfile = static_cast<RequestProfile>(m_profile->currentData().toInt());
    settings.proxy = FromQt(m_proxy->text().trimmed());
    return settings;
}

std::optional<NetworkSettings> NetworkDialog::Edit(QWidget* parent,
                                                   const NetworkSettings& settings) {
    NetworkDialog dialog(settings, parent);
    if (TestAnswer()) return TestAnswer()(dialog);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Settings();
}

void NetworkDialog::SetAnswerForTesting(Answer answer) {
    TestAnswer() = std::move(answer);
}

}  // namespace gui
