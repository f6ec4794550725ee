// One input file taken in by the dialog in a process whose address space may grow only by a given
// number of MiB once the dialog is ready: a machine without the memory the file needs, without
// allocating it. A process of its own, so that no free memory a test left behind serves it.
//   read_input HEADROOM_MIB keywords|progress|settings FILE [KEYWORDS_FIRST]
// KEYWORDS_FIRST is imported before the limit holds. Prints what came of it, one "name=value" a
// line (UTF-8): for a keyword or progress file the outcome (the number of ImportOutcome or
// RestoreOutcome), the reason given and the number of keywords the dialog holds; for a settings
// file the thread count loaded, after which a save is tried (the file shows what came of it).
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "shell/headless_dialog.h"
#include "shell/settings.h"
#include "support/dialog_options.h"
#include "text/code_page.h"

namespace {

// The bytes of address space this process holds (the first field of /proc/self/statm, in pages).
rlim_t AddressSpaceBytes() {
    unsigned long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%lu", &pages) != 1) pages = 0;
        std::fclose(statm);
    }
    return static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
}

void LimitGrowth(long headroomMib) {
    const rlim_t now = AddressSpaceBytes();
    struct rlimit limit {};
    limit.rlim_cur = limit.rlim_max = now + (static_cast<rlim_t>(headroomMib) << 20);
    if (now == 0 || setrlimit(RLIMIT_AS, &limit) != 0) {
        std::perror("read_input: setrlimit");
        std::exit(125);
    }
}

void Print(const char* name, const std::string& value) {
    std::printf("%s=%s\n", name, value.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fputs(
            "usage: read_input HEADROOM_MIB keywords|progress|settings FILE [KEYWORDS_FIRST]\n",
            stderr);
        return 2;
    }
    const long headroom = std::atol(argv[1]);
    const std::string kind = argv[2];
    const CString path(argv[3]);
    if (kind == "settings") {
        // Made without its first load, which would read the file before the limit holds.
        CCollectDlg dlg(WithSettingsFile(argv[3]));
        LimitGrowth(headroom);
        dlg.SetDlgItemText(IDC_EDIT_THREADCOUNT, "1");
        PersistSettings(dlg, false);
        Print("threads", Utf8(dlg.GetDlgItemText(IDC_EDIT_THREADCOUNT)));
        dlg.SetDlgItemText(IDC_EDIT_THREADCOUNT, "7");
        PersistSettings(dlg, true);
        return 0;
    }
    HeadlessDialog headless;
    CCollectDlg& dlg = headless.dlg;
    if (argc > 4) (void)dlg.ImportKeywordsFrom(CString(argv[4]));
    LimitGrowth(headroom);
    int outcome = -1;
    if (kind == "keywords") outcome = static_cast<int>(dlg.ImportKeywordsFrom(path));
    if (kind == "progress") outcome = static_cast<int>(dlg.RestoreProgressFrom(path));
    Print("outcome", std::to_string(outcome));
    Print("reason", dlg.LastReadFailure().reason);
    Print("keywords", std::to_string(dlg.KeywordCount()));
    return 0;
}
