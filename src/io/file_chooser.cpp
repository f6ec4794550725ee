/*
 * Turns a file chooser's answer into a code-page-936 path. ChoosePath936 asks the surface for a
 * file and adds a save chooser's default extension. It then hands the path to GivenPath936, which
 * either converts it exactly or shows the refusal message and returns the empty text. ChoosePathIn
 * both reads and updates a remembered folder around that call.
 */
#include "io/file_chooser.h"

#include "platform/file_system.h"
#include "text/code_page.h"

namespace {

// The extension is added only when the name after the last slash has no dot. "/tmp/a" becomes
// "/tmp/a.txt", while "/tmp/a.b" and a path ending in "/" are left alone.
void AddDefaultExtension(std::string& path, const CString& extension) {
    const size_t slash = path.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    if (extension.IsEmpty() || nameStart == path.size()) return;
    if (path.find('.', nameStart) == std::string::npos) path += "." + extension.str();
}

}  // namespace

CString ChoosePath936(const ControlSurface& surface, const FileChooserRequest& request) {
    std::optional<std::string> chosen = surface.ChooseFile(request);
    if (!chosen || chosen->empty()) return CString();
    if (request.save) AddDefaultExtension(*chosen, request.defaultExtension);
    return GivenPath936(surface, *chosen);
}

CString ChoosePathIn(const ControlSurface& surface, FileChooserRequest request, CString& folder) {
    if (!folder.IsEmpty()) request.initialFolder = FsPath(folder);
    CString path = ChoosePath936(surface, request);
    if (!path.IsEmpty()) folder = FolderOf(path);
    return path;
}

// "/" never occurs as the second byte of a code-page-936 character, so the last one found byte by
// byte separates folders.
CString FolderOf(const CString& path) {
    const size_t slash = path.view().rfind('/');
    if (slash == std::string_view::npos) return CString();
    // For "/a" the slash is at 0, so the folder is "/" rather than the empty text.
    return CString(path.view().substr(0, slash == 0 ? 1 : slash));
}

CString FileNameOf(const CString& path) {
    const size_t slash = path.view().rfind('/');
    return slash == std::string_view::npos ? path : CString(path.view().substr(slash + 1));
}

CString GivenPath936(const ControlSurface& surface, const std::string& fsPath) {
    CString path;
    if (!GbkExact(fsPath, &path)) {
        surface.ShowMessage(UnusablePathMessage(Gbk(fsPath)));
        return CString();
    }
    return path;
}

CString UnusablePathMessage(const CString& shownPath) {
    return Gbk("无法使用该路径，其中有GBK编码无法表示的字符：") + shownPath;
}
