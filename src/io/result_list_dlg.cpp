// The results list: numbered rows of finds, the address counter and the output file.
#include <utility>

#include "shell/collect_dlg.h"
#include "text/ascii.h"
#include "text/code_page.h"

namespace {

bool HasWebScheme(const CString& url) {
    for (std::string_view scheme : {"http://", "https://"})
        if (url.view().size() > scheme.size() && AsciiStartsWithNoCase(url.view(), scheme))
            return true;
    return false;
}

}  // namespace

void CCollectDlg::AddResultRow(const CString& address, const CString& title,
                               const CString& sourceUrl, std::shared_ptr<const FindOrigin> origin) {
    // The row's texts are copied before the lock: workers that find at once wait for each other
    // only for the ID, the file and the list. The list keeps every row of every run.
    ResultRow row;
    row.cells = {CString(), address, title, sourceUrl};
    row.origin = std::move(origin);
    m_csList.Lock();
    const int id = m_mailCount + 1;
    // The record goes to the output file in ID order, before the row is shown: whenever the
    // process ends, every find shown was written first.
    if (!m_output.Write(id, address, title, sourceUrl)) ++m_unwrittenRecords;
    const bool firstWriteError = m_output.TakeFirstFailure();
    const CString place =
        firstWriteError ? OutputFailurePlace(m_output.Path(), m_output.FailureReason()) : CString();
    row.cells[0] = DecimalText(id);
    m_list.AppendItem(std::move(row));
    ++m_mailCount;
    SetDlgItemInt(IDC_STATIC_MAILCOUNT, m_mailCount);
    m_csList.Unlock();
    // The status lock is never taken while the list lock is held.
    if (!firstWriteError) return;
    m_csStatus.Lock();
    m_outputFailurePlace = place;
    m_csStatus.Unlock();
    SetStatusText(0, WriteFailureText(place));
}

OutputLoss CCollectDlg::LostOutput() {
    std::lock_guard<CCriticalSection> status(m_csStatus);
    return OutputLoss{m_unwrittenRecords.load(), m_outputFailurePlace};
}

CString CCollectDlg::WrittenOutput() {
    std::lock_guard<CCriticalSection> list(m_csList);
    return m_output.Written() > 0 ? m_output.Path() : CString();
}

void CCollectDlg::OnResultDblClk(int* result) {
    if (result) *result = 0;
    const int row = m_list.GetSelectionMark();
    if (row < 0 || row >= m_list.GetItemCount()) return;
    const CString url = m_list.GetItemText(row, 3);
    if (!HasWebScheme(url) || m_surface.OpenUrl(url)) return;
    // The address is shown so that it can be copied into a browser by hand.
    m_surface.ShowMessage(Gbk("无法打开浏览器。请复制下面的网址，在浏览器中打开：\r\n") + url);
}
