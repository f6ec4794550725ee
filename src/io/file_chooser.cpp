#include "io/file_chooser.h"

#include "text/code_page.h"

namespace {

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
