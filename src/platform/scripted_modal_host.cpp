/*
 * Records every message, question, file request and opened URL under one mutex, and answers
 * questions and file choosers from queues filled in advance, first in first out, so a test on
 * another thread can script replies and read back what was shown.
 */
#include "platform/scripted_modal_host.h"

void ScriptedModalHost::ShowMessage(const CString& text) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_messages.push_back(text);
}

bool ScriptedModalHost::AskYesNo(const CString& text) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_questions.push_back(text);
    // With no answer queued, every question is answered yes (true).
    if (m_yesNoAnswers.empty()) return true;
    const bool yes = m_yesNoAnswers.front();
    m_yesNoAnswers.pop_front();
    return yes;
}

void ScriptedModalHost::QueueYesNoAnswer(bool yes) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_yesNoAnswers.push_back(yes);
}

std::vector<CString> ScriptedModalHost::Questions() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_questions;
}

std::optional<std::string> ScriptedModalHost::ChooseFile(const FileChooserRequest& request) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_requests.push_back(request);
    // An empty queue returns std::nullopt, the same as a queued Cancel, so an unscripted chooser
    // reads as cancelled.
    if (m_answers.empty()) return std::nullopt;
    std::optional<std::string> answer = std::move(m_answers.front());
    m_answers.pop_front();
    return answer;
}

bool ScriptedModalHost::OpenUrl(const CString& url) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_opened.push_back(url);
    // The result set last by SetOpenUrlResult; the URL is recorded whether or not opening is
    // reported to succeed.
    return m_openOk;
}

void ScriptedModalHost::SetOpenUrlResult(bool ok) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_openOk = ok;
}

void ScriptedModalHost::QueueFileAnswer(std::optional<std::string> path) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_answers.push_back(std::move(path));
}

std::vector<CString> ScriptedModalHost::Messages() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_messages;
}

std::vector<FileChooserRequest> ScriptedModalHost::ChooserRequests() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

std::vector<CString> ScriptedModalHost::OpenedUrls() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_opened;
}
