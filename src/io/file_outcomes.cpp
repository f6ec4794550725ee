/*
 * Builds the status and message texts from outcome values, counts and paths, each converted
 * through Gbk, while every decision stays with the callers.
 */
#include "io/file_outcomes.h"

#include "text/code_page.h"

CString ImportStatusText(const KeywordImportSummary& summary, int imported) {
    const CString text = Gbk("导入") + FormatText("%d", imported) + Gbk("关键字！");
    // An unreadable file shows the plain count. A readable file with no keywords is named, and the
    // counts in brackets appear only when an empty line or a repeat was left out.
    if (summary.unreadable) return text;
    if (summary.keywords == 0) return text + Gbk("（关键字文件为空：") + summary.path + Gbk("）");
    if (summary.emptyLines == 0 && summary.repeats == 0) return text;
    return text + Gbk("（忽略空行") + FormatText("%d", summary.emptyLines) + Gbk("个，重复") +
           FormatText("%d", summary.repeats) + Gbk("个）");
}

namespace {

CString Naming(CString text, const CString& path) {
    return path.IsEmpty() ? text : text + " " + path;
}

}  // namespace

CString SaveProgressText(SaveProgressOutcome outcome, const CString& path) {
    switch (outcome) {
        case SaveProgressOutcome::Saved:
            return Naming(Gbk("进度保存完成!"), path);
        case SaveProgressOutcome::NothingToSave:
            return Gbk("当前无进度可保存！");
        case SaveProgressOutcome::CannotWrite:
            // CannotWrite falls through to the failure text after the switch, which also answers
            // any value outside the enumerators.
            break;
    }
    return Gbk("进度保存失败!");
}

CString RestoreStatusText(RestoreOutcome outcome, const CString& path) {
    switch (outcome) {
        case RestoreOutcome::Restored:
            return Naming(Gbk("进度恢复完成!"), path);
        case RestoreOutcome::CannotRead:
            return Gbk("进度读取失败!");
        case RestoreOutcome::BadFormat:
            return Gbk("进度文件格式错误!");
        case RestoreOutcome::ShardedRun:
            return Gbk(
                "该进度文件属于分片的控制台运行（velmora-cli --shard），请用 velmora-cli "
                "--resume 恢复!");
        case RestoreOutcome::OtherShard:
            return Gbk("该进度文件不属于这个分片!");
        case RestoreOutcome::Discarded:
        case RestoreOutcome::KeywordsUnreadable:
            // Both share the discarded text: a file whose keywords cannot be read is discarded
            // like one without keywords.
            break;
    }
    return Gbk("该进度文件被丢弃!");
}

CString OutputFailurePlace(const CString& path, const std::string& reason) {
    return path + Gbk("（") + Gbk(reason) + Gbk("）");
}

CString OutputOpenFailureText(const CString& path, const std::string& reason) {
    return Gbk("无法打开结果文件：") + OutputFailurePlace(path, reason);
}

CString WriteFailureText(const CString& where) {
    return Gbk("结果文件写入失败：") + where;
}

CString UnwrittenRecordsText(int records) {
    return Gbk("有") + FormatText("%d", records) + Gbk("条结果未能写入结果文件");
}

CString StoppedSavedText(const CString& path) {
    return Gbk("已停止! 结果已保存到 ") + path;
}
