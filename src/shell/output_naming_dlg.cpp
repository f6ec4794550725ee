// The output file of the dialog: its extension follows the chosen format, a chooser can name it,
// and Start hands it to the run, which opens it with the first keyword put into its name.
#include "io/file_chooser.h"
#include "io/output_naming.h"
#include "platform/file_system.h"
#include "shell/collect_dlg.h"
#include "text/code_page.h"

namespace {

// Position of the last folder separator, or -1. On this system "\" is an ordinary character of
// a file name.
int LastSeparator(const CString& path) {
    return path.ReverseFind('/');
}

}  // namespace

void CCollectDlg::UpdateOutputExtension() {
    const char* extension = IsDlgButtonChecked(IDC_RADIO_TXT) ? ".txt" : ".csv";
    // A typed path with characters code page 936 lacks stays as typed, for Start to refuse.
    if (!m_surface.IsTextExact(IDC_EDIT_OUTPUTPATH)) return;
    const CString path = GetDlgItemText(IDC_EDIT_OUTPUTPATH);
    const int dot = path.ReverseFind('.');
    // Only a dot of the file's own name counts; a dot of a folder name is left alone.
    if (dot < 0 || dot < LastSeparator(path)) return;
    SetDlgItemText(IDC_EDIT_OUTPUTPATH, path.Left(dot) + extension);
}

CString CCollectDlg::ChooseOutputFile() {
    FileChooserRequest request;
    request.save = true;
    // The file is appended to, never replaced, so choosing an existing one needs no warning.
    request.confirmOverwrite = false;
    const bool asText = IsDlgButtonChecked(IDC_RADIO_TXT) != 0;
    request.filterDescription = asText ? Gbk("文本文件(*.txt)") : Gbk("CSV文件(*.csv)");
    request.pattern = asText ? "*.txt" : "*.csv";
    request.defaultExtension = asText ? "txt" : "csv";
    const CString current = GetDlgItemText(IDC_EDIT_OUTPUTPATH);
    request.initialName = FsPath(FileNameOf(current));
    // Until an output file has been chosen, the chooser opens where the field points.
    CString folder = m_desktop.outputFolder.IsEmpty() ? FolderOf(current) : m_desktop.outputFolder;
    const CString path = ChoosePathIn(m_surface, request, folder);
    if (!path.IsEmpty()) m_desktop.outputFolder = folder;
    return path;
}

void CCollectDlg::OnBrowseOutputPath() {
    const CString path = ChooseOutputFile();
    if (!path.IsEmpty()) SetDlgItemText(IDC_EDIT_OUTPUTPATH, path);
}

bool CCollectDlg::PrepareRunOutput(OutputSettings* output) {
    output->enabled = IsDlgButtonChecked(IDC_CHK_SAVETOFILE) != 0;
    output->asText = IsDlgButtonChecked(IDC_RADIO_TXT) != 0;
    if (!output->enabled) return true;
    // As the file chooser does: a file is never made under a name with "?" for characters.
    if (!m_surface.IsTextExact(IDC_EDIT_OUTPUTPATH)) {
        m_surface.ShowMessage(UnusablePathMessage(GetDlgItemText(IDC_EDIT_OUTPUTPATH)));
        return false;
    }
    output->pathTemplate = FsPath(GetDlgItemText(IDC_EDIT_OUTPUTPATH));
    return true;
}
