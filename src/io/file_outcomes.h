// What reading and writing the keyword and progress files came to, as values. The front ends
// decide on these (the console's exit status, for one), and the texts the user sees are made from
// them here, in one place, so a reworded message changes no decision.
#pragma once

#include <string>

#include "text/cstring.h"

// A keyword file that cannot be read counts as one without keywords; LastReadFailure says why.
enum class ImportOutcome { Imported, NoKeywords, CannotRead };

enum class SaveProgressOutcome {
    Saved,
    NothingToSave,  // no keyword file has been imported or restored
    CannotWrite,
};

enum class RestoreOutcome {
    Restored,
    CannotRead,
    BadFormat,  // no header at the first byte, or no keyword file path
    Discarded,  // the index lies outside the keyword file's list
    // The keyword file it names cannot be read: discarded as a file without keywords is, and
    // LastReadFailure says why.
    KeywordsUnreadable,
    // It holds the position of one shard of a keyword list ("Shard=I/N"): only the console runs
    // shards, and a whole run would search the other shards' keywords too.
    ShardedRun,
    // It belongs to another shard than the one asked for, or to a whole run.
    OtherShard,
};

// Which progress files a restore takes: those of the dialog's own shard (the window's is the whole
// list), or any, whose shard the dialog then adopts (a console run resumed without --shard).
enum class ShardAdoption { Keep, Adopt };

// What an import found in its keyword file.
struct KeywordImportSummary {
    int keywords = 0;    // of the whole file
    int emptyLines = 0;  // lines left out as empty
    int repeats = 0;     // lines left out as repeats of a keyword before them
    CString path;
    bool unreadable = false;  // the file could not be read: it counts as one without keywords
};

// Status pane 0 after an import that took `imported` keywords (a shard's share, or all):
// "导入N关键字！", followed by "（忽略空行M个，重复K个）" when lines were left out; a file
// that was read and held no keyword is named: "导入0关键字！（关键字文件为空：PATH）".
CString ImportStatusText(const KeywordImportSummary& summary, int imported);

// Status pane 0 after a save, naming the file written when a path is given; for NothingToSave,
// the text of the message box shown instead.
CString SaveProgressText(SaveProgressOutcome outcome, const CString& path = CString());

// Status pane 0 after a restore; one that succeeded names the file when a path is given.
CString RestoreStatusText(RestoreOutcome outcome, const CString& path = CString());

// Records of a run that the output file did not take (a full disk), and where: the file's path
// and the system's reason for the first failed write, "PATH（REASON）".
struct OutputLoss {
    int records = 0;
    CString where;
};

// "PATH（REASON）" of a failed write; the reason is the system's text (UTF-8).
CString OutputFailurePlace(const CString& path, const std::string& reason);

// The message when Start cannot open the output file: "无法打开结果文件：PATH（REASON）".
CString OutputOpenFailureText(const CString& path, const std::string& reason);

// Status pane 0 at the first failed write of a run.
CString WriteFailureText(const CString& where);

// The count of records not written, as the end of a run shows it.
CString UnwrittenRecordsText(int records);
// Pane 0 at the end of a run whose output file took every find: "已停止! 结果已保存到 PATH".
CString StoppedSavedText(const CString& path);
