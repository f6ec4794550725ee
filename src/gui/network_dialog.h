// The 网络设置 dialog: how the program makes its requests. It shows settings and gives back what
// the user set; the dialog logic decides whether they can be used (CCollectDlg::
// ChangeNetworkSettings).
#pragma once

#include <QDialog>
#include <functional>
#include <optional>

#include "shell/network_settings.h"

class QComboBox;
class QLineEdit;
class QSpinBox;

namespace gui {

class NetworkDialog : public QDialog {
    Q_OBJECT

public:
    explicit NetworkDialog(const NetworkSettings& settings, QWidget* parent = nullptr);

    // The settings as the fields show them.
    NetworkSettings Settings() const;

    QComboBox* ProfileField() const { return m_profile; }
    QLineEdit* AgentField() const { return m_agent; }
    QSpinBox* IntervalField() const { return m_interval; }
    QLineEdit* CaFileField() const { return m_caFile; }
    QLineEdit* LogFileField() const { return m_logFile; }
    QSpinBox* BudgetField() const { return m_budget; }
    QSpinBox* PagesField() const { return m_pages; }
    QLineEdit* ProxyField() const { return m_proxy; }

    // Shows the dialog over `parent` with `settings`; what the user set on OK, nothing on Cancel.
    static std::optional<NetworkSettings> Edit(QWidget* parent, const NetworkSettings& settings);
    // Test hook: Edit calls `answer` with the dialog, unshown, and returns what it returns. An
    // empty function restores the real dialog.
    using Answer = std::function<std::optional<NetworkSettings>(NetworkDialog&)>;
    static void SetAnswerForTesting(Answer answer);

private:
    void AddFields();
    // A path field with a "..." button beside it that chooses the file.
    QWidget* PathRow(QLineEdit* field, bool save, const char* description, const char* pattern);

    QComboBox* m_profile;
    QLineEdit* m_agent;
    QSpinBox* m_interval;
    QLineEdit* m_caFile;
    QLineEdit* m_logFile;
    QSpinBox* m_budget;
    QLineEdit* m_proxy;
    QSpinBox* m_pages;
};

}  // namespace gui
