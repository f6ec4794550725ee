// A ModalHost without a screen: file choosers take queued answers, messages and opened pages are
// recorded. Used by tests and benchmarks.
#pragma once

#include <deque>
#include <mutex>
#include <vector>

#include "platform/modal_host.h"

class ScriptedModalHost : public ModalHost {
public:
    void ShowMessage(const CString& text) override;
    std::optional<std::string> ChooseFile(const FileChooserRequest& request) override;
    bool OpenUrl(const CString& url) override;

    // The next file chooser returns this path; std::nullopt stands for Cancel.
    void QueueFileAnswer(std::optional<std::string> path);
    // Whether opening a page succeeds from now on (it does until told otherwise).
    void SetOpenUrlResult(bool ok);

    std::vector<CString> Messages() const;
    std::vector<FileChooserRequest> ChooserRequests() const;
    std::vector<CString> OpenedUrls() const;

private:
    mutable std::mutex m_mutex;
    std::deque<std::optional<std::string>> m_answers;
    std::vector<CString> m_messages;
    std::vector<FileChooserRequest> m_requests;
    std::vector<CString> m_opened;
    bool m_openOk = true;
};
