// The results list: numbered rows of finds, the address counter and the output file.
#include "shell/collect_dlg.h"
#include "text/ascii.h"
#include "text/code_page.h"

namespace {

constexpr int kRowLimit = 1000;

bool HasWebScheme(const CString& url) {
    for (std::string_view scheme : {"http://", "https://"})
        if (url.view().size() > scheme.size() && AsciiStartsWithNoCase(url.view(), scheme))
            return true;
    return false;
}

}  // namespace

void CCollectDlg::AddResultRow(const CString& address, const CString& title,
                               const CString& sourceUrl) {
    m_csList.Lock();
    if (m_list.GetItemCount() >= kRowLimit) m_list.DeleteAllItems();
    const int id = m_mailCount + 1;
    ResultRow row;
    row.cells = {FormatText("%d", id), address, title, sourceUrl};
    m_list.AppendItem(std::move(row));
    ++m_mailCount;
    SetDlgItemInt(IDC_STATIC_MAILCOUNT, m_mailCount);
    // The record goes to the output file in ID order, also after the list has been emptied.
    m_output.Write(id, address, title, sourceUrl);
    const bool firstWriteError = m_output.TakeFirstFailure();
    m_csList.Unlock();
    // The status lock is never taken while the list lock is held.
    if (firstWriteError) SetStatusText(0, Gbk("结果文件写入失败!"));
}

void CCollectDlg::OnResultDblClk(int* result) {
    if (result) *result = 0;
    const int row = m_list.GetSelectionMark();
    if (row < 0 || row >= m_list.GetItemCount()) return;
    const CString url = m_list.GetItemText(row, 3);
    if (HasWebScheme(url)) m_surface.OpenUrl(url);
}
