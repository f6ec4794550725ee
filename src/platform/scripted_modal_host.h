// A ModalHost without a screen: file choosers and questions take queued answers, messages,
// questions and opened pages are recorded. Used by tests and benchmarks.
#pragma once

#include <deque>
#include <mutex>
#include <vector>

#include "platform/modal_host.h"

class ScriptedModalHost : public ModalHost {
public:
    void ShowMessage(const CString& text) override;
    // The next queued answer; 是 when none is queued.
    bool AskYesNo(const CString& text) override;
    std::optional<std::string> ChooseFile(const FileChooserRequest& request) override;
    bool OpenUrl(const CString& url) override;

    // The next file chooser returns this path; std::nullopt stands for Cancel.
    void QueueFileAnswer(std::optional<std::string> path);
    void QueueYesNoAnswer(bool yes);
    // Whether opening a page succeeds from now on (it does until told otherwise).
    void SetOpenUrlResult(bool ok);

    std::vector<CString> Messages() const;
    std::vector<CString> Questions() const;
    std::vector<FileChooserRequest> ChooserRequests() const;
    std::vector<CString> OpenedUrls() const;

private:
    mutable std::mutex m_mutex;
    std::deque<std::optional<std::string>> m_answers;
    std::vector<CString> m_messages;
    std::deque<bool> m_yesNoAnswers;
    std::vector<CString> m_questions;
    std::vector<FileChooserRequest> m_requests;
    std::vector<CString> m_opened;
    bool m_openOk = true;
};
