// The results list: numbered rows of finds and the address counter.
#include <utility>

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

// Emptying the list loses nothing when the finds are also in the output file; the user is told
// which is the case, once a run.
CString ListResetText(bool saving) {
    return saving ? Gbk("列表已满1000行并清空，全部结果都在结果文件中")
                  : Gbk("列表已满1000行并清空（结果未保存到文件）");
}

}  // namespace

void CCollectDlg::AddResultRow(const CString& address, const CString& title,
                               const CString& sourceUrl) {
    m_csList.Lock();
    bool firstReset = false;
    if (m_list.GetItemCount() >= kRowLimit) {
        m_list.DeleteAllItems();
        firstReset = !std::exchange(m_listResetTold, true);
    }
    ResultRow row;
    row.cells = {FormatText("%d", m_mailCount + 1), address, title, sourceUrl};
    m_list.AppendItem(std::move(row));
    ++m_mailCount;
    SetDlgItemInt(IDC_STATIC_MAILCOUNT, m_mailCount);
    const bool saving = m_saving;
    m_csList.Unlock();
    // The status lock is never taken while the list lock is held.
    if (firstReset) SetStatusText(0, ListResetText(saving));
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
