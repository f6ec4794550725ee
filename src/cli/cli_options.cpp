/*
 * Turns the arguments after the program name into a CliOptions, or into one line of error text for
 * the user. A table of OptionDef entries, built once, maps each long option name to a setter that
 * checks the value and stores it. ParseArguments walks the arguments and looks each name up. It
 * refuses a second use of an option that is not repeatable, takes the value after "=" or from the
 * next argument, and stops at the first setter error. Checks that need the whole command line run
 * after the loop. HelpLanguageFor picks the help language from the locale variables, and UsageText
 * returns the matching text.
 */
#include "cli/cli_options.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "engine/thread_count.h"
#include "run/setting_rules.h"
#include "text/code_page.h"

namespace {

using Setter = std::function<std::string(CliOptions&, const std::string&)>;

// Each setter returns an error text, or the empty text when the value was taken.
struct OptionDef {
    // Compared whole, "--" included, against the part of an argument before any "=".
    std::string name;
    // When false, ParseArguments refuses the option's second appearance before its setter runs.
    bool repeatable;
    // A non-empty return stops the parse and becomes ParsedArguments::error; a switch's setter is
    // called with the empty text.
    Setter set;
    bool takesValue = true;  // false: a switch, which takes no value
};

// Only the yes or no answer of GbkExact is used; the converted text is thrown away.
bool HasGbkForm(const std::string& utf8) {
    CString unused;
    return GbkExact(utf8, &unused);
}

// The path is stored even when empty, but the error then ends the parse, so the empty path is
// never acted on.
std::string SetKeywords(CliOptions& o, const std::string& v) {
    o.keywordFile = v;
    return v.empty() ? "--keywords 需要一个文件路径" : "";
}

std::string SetAddition(CliOptions& o, const std::string& v) {
    // An additional keyword is one line of the window's field: an empty word or a line break
    // would silently drop or split a word there.
    if (v.empty() || v.find_first_of("\r\n") != std::string::npos)
        return "--addition 不能为空，也不能含换行";
    // Additions keep the order given; a word given twice is stored twice.
    o.additions.push_back(v);
    return "";
}

// "baidu、google、bing、so360 或 sogou"
std::string EngineChoices() {
    // Joins the console names with "、" and puts " 或 " before the last one. With three engines a, b
    // and c, i=1 gives "、" (since 2 != 3) and i=2 gives " 或 " (since 3 == 3), for "a、b 或 c". A
    // single engine gets no separator.
    std::string text;
    const std::span<const EngineEntry> engines = Engines();
    for (size_t i = 0; i < engines.size(); ++i) {
        if (i > 0) text += i + 1 == engines.size() ? " 或 " : "、";
        text += engines[i].consoleName;
    }
    return text;
}

// The names of a list such as "baidu,google", cut at every comma (the full-width one too) and
// trimmed of spaces.
std::vector<std::string_view> ListItems(std::string_view list) {
    // Empty items are kept, so "baidu,,google" or a trailing comma hands an empty name to the
    // caller. A list with no comma yields exactly one item.
    std::vector<std::string_view> items;
    for (;;) {
        // Whichever comma comes first wins; when neither is found, std::min of the two npos values
        // is npos and the rest is the last item.
        const size_t comma = std::min(list.find(','), list.find("，"));
        std::string_view item = list.substr(0, comma);
        while (item.starts_with(' ')) item.remove_prefix(1);
        while (item.ends_with(' ')) item.remove_suffix(1);
        items.push_back(item);
        if (comma == std::string_view::npos) return items;
        // Skips the separator by its own byte length: in "baidu，google" list[5] is the first byte
        // of the full-width comma, not ',', so the whole multi-byte "，" is removed.
        list.remove_prefix(comma + (list[comma] == ',' ? 1 : std::string_view("，").size()));
    }
}

std::string SetEngine(CliOptions& o, const std::string& v) {
    // Each name must match a console name exactly after trimming. A kind already present is not
    // added again, so the order of first appearance is kept. Kinds from earlier --engine options
    // stay, because ParseArguments clears the default set only once.
    for (std::string_view name : ListItems(v)) {
        const EngineEntry* engine = FindEngineByConsoleName(std::string(name));
        // The message quotes the whole value, not just the bad name.
        if (!engine) return "--engine 只能是 " + EngineChoices() + "：" + v;
        if (std::find(o.engines.begin(), o.engines.end(), engine->kind) == o.engines.end())
            o.engines.push_back(engine->kind);
    }
    return "";
}

std::string SetRequestProfile(CliOptions& o, const std::string& v) {
    // Only names RequestProfileFromName accepts are taken; the stored profile is replaced, never
    // combined.
    const std::optional<RequestProfile> profile = RequestProfileFromName(v);
    if (!profile) return "--request-profile 只能是 browser 或 classic：" + v;
    o.profile = *profile;
    return "";
}

std::string SetUserAgent(CliOptions& o, const std::string& v) {
    // The empty value is refused before IsUserAgentSetting is asked, so an empty agent never
    // reaches the options; an empty userAgent therefore only ever means the default.
    if (v.empty() || !IsUserAgentSetting(v))
        return "--user-agent 须为1到255个可打印的ASCII字符：" + v;
    o.userAgent = v;
    return "";
}

std::string SetSearchInterval(CliOptions& o, const std::string& v) {
    // The range check and the parsing of the text are left to SearchIntervalFromText; the message
    // states the range it expects.
    const std::optional<int> interval = SearchIntervalFromText(v);
    if (!interval) return "--search-interval 须为 0 到 3600000 之间的整数（毫秒）：" + v;
    o.searchIntervalMs = *interval;
    return "";
}

// As with the interval, PagesPerKeywordFromText decides what text is acceptable.
std::string SetPages(CliOptions& o, const std::string& v) {
    const std::optional<int> pages = PagesPerKeywordFromText(v);
    if (!pages) return "--pages 须为 1 到 50 之间的整数：" + v;
    o.pagesPerKeyword = *pages;
    return "";
}

std::string SetCaFile(CliOptions& o, const std::string& v) {
    o.caFile = v;
    return v.empty() ? "--cacert 需要一个证书文件路径" : "";
}

std::string SetLogFile(CliOptions& o, const std::string& v) {
    o.logFile = v;
    return v.empty() ? "--log 需要一个文件路径" : "";
}

// The budget is in MiB; BodyBudgetFromText decides the accepted range.
std::string SetBodyBudget(CliOptions& o, const std::string& v) {
    const std::optional<int> budget = BodyBudgetFromText(v);
    if (!budget) return "--body-budget 须为 1 到 1048576 之间的整数（MiB）：" + v;
    o.bodyBudgetMiB = *budget;
    return "";
}

// For an engine whose console name is "bing" this gives "--bing-host".
std::string HostOptionName(const EngineEntry& engine) {
    return std::string("--") + engine.consoleName + "-host";
}

// The lambda captures the engine kind and the option name by value, so the setter can be kept in
// the static table. The value is checked as a CString, and a hosts entry is written only for a
// value IsHostSetting accepts.
Setter HostSetter(const EngineEntry& engine) {
    return
        [kind = engine.kind, name = HostOptionName(engine)](CliOptions& o, const std::string& v) {
            if (!IsHostSetting(CString(v))) return name + " 不是有效的主机名：" + v;
            o.hosts[kind] = v;
            return std::string();
        };
}

// Only the exact lowercase words are accepted; "next" turns on nextLevel, and "list" sets it back
// to false.
std::string SetMode(CliOptions& o, const std::string& v) {
    if (v != "list" && v != "next") return "--mode 只能是 list 或 next：" + v;
    o.nextLevel = v == "next";
    return "";
}

// At most four characters are read, so value stays at most 9999 and cannot overflow. Once a
// non-digit is seen, digits stays false and the sum stops growing. "0100" is taken as 100; "+5",
// "12a" and "" are refused. The bounds come from kMinWorkers and kMaxWorkers.
std::string SetThreads(CliOptions& o, const std::string& v) {
    int value = 0;
    bool digits = !v.empty() && v.size() <= 4;
    for (char c : v) {
        digits = digits && c >= '0' && c <= '9';
        if (digits) value = value * 10 + (c - '0');
    }
    if (!digits || value < kMinWorkers || value > kMaxWorkers)
        return "--threads 须为 1 到 1000 之间的整数：" + v;
    o.threads = value;
    return "";
}

// The path must be non-empty and must have an exact GBK form; only then is outputPath set.
std::string SetOutput(CliOptions& o, const std::string& v) {
    if (v.empty()) return "--output 需要一个文件路径";
    if (!HasGbkForm(v)) return "--output 的路径含有GBK编码无法表示的字符：" + v;
    o.outputPath = v;
    return "";
}

// Exact lowercase "txt" or "csv"; txt is stored as csv=false, which is also the default, so
// ParseArguments tracks separately whether --format was given.
std::string SetFormat(CliOptions& o, const std::string& v) {
    if (v != "txt" && v != "csv") return "--format 只能是 txt 或 csv：" + v;
    o.csv = v == "csv";
    return "";
}

std::string SetResume(CliOptions& o, const std::string& v) {
    o.resumeFile = v;
    return v.empty() ? "--resume 需要一个进度文件路径" : "";
}

std::string SetSaveProgress(CliOptions& o, const std::string& v) {
    o.saveProgressFile = v;
    return v.empty() ? "--save-progress 需要一个进度文件路径" : "";
}

// A switch: the value is ignored and the call always succeeds.
std::string SetJson(CliOptions& o, const std::string&) {
    o.json = true;
    return "";
}

// The result of ParseShard is stored even when it is empty; an empty optional is what turns into
// the error.
std::string SetShard(CliOptions& o, const std::string& v) {
    o.shard = ParseShard(v);
    return o.shard ? "" : "--shard 须为 I/N（0 ≤ I < N ≤ 1000000）：" + v;
}

// The options in the order --help lists them; one host option per engine of the table.
const std::vector<OptionDef>& Options() {
    // A function-local static, built once on first use (thread-safe since C++11). The engine host
    // options are appended after the fixed entries, in the order Engines() lists them.
    static const std::vector<OptionDef> options = [] {
        std::vector<OptionDef> list = {
            {"--keywords", false, SetKeywords},
            {"--addition", true, SetAddition},
            {"--engine", true, SetEngine},
            {"--mode", false, SetMode},
            {"--threads", false, SetThreads},
            {"--pages", false, SetPages},
            {"--output", false, SetOutput},
            {"--format", false, SetFormat},
            {"--resume", false, SetResume},
            {"--save-progress", false, SetSaveProgress},
            {"--request-profile", false, SetRequestProfile},
            {"--user-agent", false, SetUserAgent},
            {"--search-interval", false, SetSearchInterval},
            {"--cacert", false, SetCaFile},
            {"--log", false, SetLogFile},
            {"--body-budget", false, SetBodyBudget},
            {"--json", false, SetJson, false},
            {"--shard", false, SetShard},
        };
        // Host options take a value and are not repeatable, because takesValue keeps its default.
        for (const EngineEntry& engine : Engines())
            list.push_back({HostOptionName(engine), false, HostSetter(engine)});
        return list;
    }();
    return options;
}

// A linear search for an exact name: abbreviations and other spellings are never matched.
const OptionDef* FindOption(std::string_view name) {
    for (const OptionDef& option : Options())
        if (option.name == name) return &option;
    return nullptr;
}

// Checks that need the whole command line.
std::string CheckCombination(const CliOptions& o, bool formatGiven) {
    // Either a keyword file or a progress file must be named; with --resume alone, the keyword
    // file comes from the progress file.
    if (o.keywordFile.empty() && o.resumeFile.empty())
        return "请用 --keywords 给出关键字文件，或用 --resume 给出进度文件";
    // formatGiven is passed in because csv=false cannot tell an explicit "--format txt" from no
    // --format at all.
    if (formatGiven && o.outputPath.empty()) return "--format 只在给出 --output 时有用";
    return "";
}

std::string ChineseUsage() {
    return R"(用法: velmora-cli --keywords 文件 [选项]...
  或:  velmora-cli --resume 进度文件 [选项]...

从百度、谷歌香港、必应、360搜索、搜狗的搜索结果中采集电子邮件地址，和窗口程序用同一套逻辑、
同样的文件。不读也不写 Setting.ini，控制台运行不会改变窗口程序的设置。

选项:
  --keywords 文件        关键字文件，每行一个关键字（GBK、UTF-8 或 UTF-16）；去掉每行两端的
                         空格，忽略空行和重复的关键字（保留第一个）
  --addition 词          附加关键字，可多次给出；每个关键字单独搜索一遍，再与每个附加关键字
                         组合搜索一遍
  --engine 引擎[,引擎]...
                         搜索引擎：baidu（百度）、google（谷歌香港）、bing（必应）、
                         so360（360搜索）、sogou（搜狗）；默认只用百度；给出后替换默认值；
                         几个引擎用逗号隔开（如 baidu,google），或把选项给几次；
                         按上面的顺序搜索
  --mode list|next       list: 只从搜索引擎页面采集（默认）；next: 采集搜索结果及其下层页面
  --threads N            线程数，1 到 1000，默认 100
  --pages N              每个关键字（及每个附加组合）在每个搜索引擎上搜索的结果页数，1 到 50，
                         默认 8（窗口程序在“网络设置”中设置）
  --output 路径          把结果保存到这个文件（追加）；路径中的 #firstkeyword# 换成第一个关键字；
                         默认不保存到文件
  --format txt|csv       结果文件的格式：txt 每行一个地址（默认），csv 含ID、地址、标题和来源页面；
                         不改变 --output 的扩展名
  --resume 进度文件      恢复进度：读取进度文件所指的关键字文件，从保存的关键字接着搜索；
                         此时可以不给 --keywords；分片运行的进度文件同时恢复其分片
  --save-progress 文件   运行结束时（无论正常结束还是被中断）把进度保存到这个文件，文件名照原样，
                         不加扩展名；文件夹不存在、文件名太长、文件只读等保存不了的情况在运行前就拒绝
  --request-profile browser|classic
                         搜索请求的方式：browser（默认，和窗口程序相同）按各搜索引擎现在的网址
                         （https）和浏览器的方式请求：HTTP/1.1 或 HTTP/2、浏览器的请求头、压缩、
                         每个线程保持连接、本次运行内每个搜索引擎的 cookie、按搜索间隔放慢、
                         被拦截后暂停；classic 按旧式网址（http，百度每页100条、谷歌每页50条）
                         和旧式请求（HTTP/1.0，每页一个新连接，不放慢，不暂停）
  --baidu-host 主机      百度搜索的主机名，默认 www.baidu.com
  --google-host 主机     谷歌香港搜索的主机名，默认 www.google.com.hk
  --bing-host 主机       必应搜索的主机名，默认 cn.bing.com
  --so360-host 主机      360搜索的主机名，默认 www.so.com
  --sogou-host 主机      搜狗搜索的主机名，默认 www.sogou.com
  --user-agent 文字      browser 方式请求时的 User-Agent，默认是 Windows 上的 Chrome
  --search-interval 毫秒 browser 方式下同一个搜索引擎两次结果页请求之间至少间隔的毫秒数，
                         每次随机增减25%；默认 1000，0 表示不放慢。被拦截的搜索引擎暂停30秒，
                         连续被拦截时加倍，最多4分钟；连续5次被拦截后本次运行不再搜索它
  --cacert 文件          除系统的证书外再信任这个文件里的CA证书（PEM），用于检查TLS的代理等
  --log 文件             把每个请求记一行到这个文件（追加）：时间、搜索引擎或“链接”、网址、
                         结果或失败原因、HTTP状态、字节数、毫秒数
  --body-budget MiB      所有线程同时持有的页面内容最多占多少MiB，1 到 1048576，默认 1024；
                         超出时页面被截断，不等待
  --json                 每个找到的地址在标准输出上写成一个JSON对象（每行一个），代替TAB分隔的行；
                         最后一行是 {"summary": ...}，含各搜索引擎的结果页计数、地址总数和
                         受保护（未收集）的地址数
  --shard I/N            分片运行（0 ≤ I < N）：只搜索序号除以 N 余 I 的关键字（从0数起），
                         附加关键字、搜索引擎和页面照常；N 个分片合起来正好是一次完整的运行；
                         进度文件多一行 Shard=I/N，窗口程序不恢复这样的文件
  --version              显示版本（本程序、libcurl 和 iconv）
  -h, --help             显示本说明
  --help-en              显示英文说明（LANG=en_* 时 --help 也显示英文）

每个找到的地址在标准输出上占一行：ID、地址、页面标题、来源页面，以TAB分隔，UTF-8编码；
字段中的TAB、回车、换行变成空格，其他控制字符被去掉。--json 时为JSON对象，键为 id、address、
title、url、engine（搜索引擎，如 baidu）、keyword、addition（无附加关键字时为 null）、
page（"results" 搜索结果页，"linked" 下层页面）。
进度显示在标准错误上：终端上是一行实时刷新的状态，否则是逐行的记录；消息中的控制字符显示为转义
（如 \n、\x1b）。
运行结束时，在“共找到…”之后是一行“受保护的地址（未收集）：N”（网站用 Cloudflare 的邮箱保护
隐藏、本程序不解开的地址数），然后每个选用的搜索引擎在标准错误上占一行：
  <搜索引擎>：结果页 <请求数>，成功 <读到>，无结果 <数>，被拦截 <数>，无法识别 <数>，失败 <数>
按一次 Ctrl-C 停止（各线程做完手上的页面），再按一次中断正在进行的传输；
SIGTERM 和 SIGHUP 两者都做。
代理按 http_proxy、https_proxy、no_proxy 环境变量。

退出状态:
从上往下，第一条符合的为准：
  2    运行前就拒绝：参数错误，或窗口程序会拒绝开始的情况（关键字文件为空或无法读取、进度文件
       格式错误或被丢弃、结果文件无法打开、进度文件保存不了、CA证书文件读不了、请求日志文件
       写不了），并给出窗口程序显示的文字；读不了或写不了的文件（不存在、不是普通文件、超过1GiB、
       只读等）给出文件名和原因
  1    有结果未能写入结果文件（如磁盘已满，结束时给出条数、文件名和原因）、进度文件保存失败，
       或标准输出无法写入（被读取方关闭的除外）
  141  标准输出被读取方关闭（如 | head）：运行安静地结束，不再给出消息
  143  被 SIGTERM 结束（进度文件已保存）
  129  被 SIGHUP 结束（进度文件已保存）
  130  被 Ctrl-C 停止（进度文件已保存）
  3    请求了搜索结果页，但一页也没有读到：全部是无结果、被拦截、无法识别或失败（例如没有网络、
       被搜索引擎拦截）
  0    其他情况
)";
}

std::string EnglishUsage() {
    return R"(Usage: velmora-cli --keywords FILE [OPTION]...
  or:  velmora-cli --resume PROGRESS_FILE [OPTION]...

Collect e-mail addresses from the results of Baidu, Google (Hong Kong), Bing, 360 Search and
Sogou, with the same logic and the same files as the window program. Setting.ini is neither read
nor written: a console run never changes the window program's settings.

Options:
  --keywords FILE        keyword file, one keyword per line (GBK, UTF-8 or UTF-16); spaces at
                         either end of a line are trimmed, and empty lines and repeated keywords
                         (after the first) are left out
  --addition WORD        additional keyword, may be given more than once; every keyword is
                         searched alone, then together with each additional keyword
  --engine ENGINE[,ENGINE]...
                         search engine: baidu, google (Google Hong Kong), bing, so360 (360
                         Search) or sogou; Baidu alone by default; when given it replaces the
                         default; several engines are separated by commas (baidu,google) or
                         given in several options; searched in the order above
  --mode list|next       list: results pages only (default); next: the results pages and every
                         page they link to
  --threads N            worker threads, 1 to 1000, default 100
  --pages N              results pages of each search (a keyword, alone or with an additional
                         keyword) on each engine, 1 to 50, default 8 (the window sets it in
                         its network settings)
  --output PATH          append the finds to this file; #firstkeyword# in the path becomes the
                         first keyword; by default no file is written
  --format txt|csv       format of the output file: txt, one address a line (default), or csv
                         with ID, address, title and source page; the extension of --output is
                         left as given
  --resume PROGRESS_FILE
                         restore progress: read the keyword file the progress file names and go
                         on from the keyword saved; --keywords may then be left out; the progress
                         file of a sharded run restores its shard too
  --save-progress FILE   when the run ends, however it ends, save the progress to this file,
                         under exactly this name; a path it could never be written to (a missing
                         folder, a name too long, a read-only file) is refused before the run
  --request-profile browser|classic
                         how search requests are made: browser (default, as in the window
                         program) asks each engine for its pages as it serves them today (https)
                         and as a browser asks: HTTP/1.1 or HTTP/2, a browser's headers,
                         compression, a kept connection per thread, each engine's cookies for the
                         run, pacing by the search interval and a pause after a block; classic
                         asks for the older pages (http, Baidu 100 and Google 50 results a page)
                         the older way (HTTP/1.0, a new connection a page, no pacing, no pause)
  --baidu-host HOST      host of Baidu search, default www.baidu.com
  --google-host HOST     host of Google Hong Kong search, default www.google.com.hk
  --bing-host HOST       host of Bing search, default cn.bing.com
  --so360-host HOST      host of 360 Search, default www.so.com
  --sogou-host HOST      host of Sogou search, default www.sogou.com
  --user-agent TEXT      the User-Agent of browser requests; by default Chrome on Windows
  --search-interval MS   in the browser profile, the least time between two results pages of one
                         engine, in milliseconds, each gap varied at random by 25% either way;
                         default 1000, 0 for no pacing. A blocked engine pauses 30 seconds,
                         doubling with each block in a row up to 4 minutes; after 5 blocks in a
                         row it is given up for the rest of the run
  --cacert FILE          also trust the CA certificates (PEM) of this file, beside the system's:
                         for a proxy that inspects TLS, say
  --log FILE             append one line per request to this file: time, engine or linked page,
                         URL, verdict or failure reason, HTTP status, bytes, milliseconds
  --body-budget MIB      the most page content all threads hold at once, in MiB, 1 to 1048576,
                         default 1024; a page beyond it is cut, never waited for
  --json                 write every find to standard output as one JSON object a line, in place
                         of the TAB-separated line; the last line is {"summary": ...}, with the
                         results-page counts of each engine, the total of finds and the number
                         of protected addresses not collected
  --shard I/N            run one shard (0 <= I < N): only the keywords whose index (from 0)
                         modulo N is I, with their additional keywords, engines and pages as
                         usual; N shards together make exactly one whole run; the progress file
                         gets a line Shard=I/N, and the window program does not restore it
  --version              show the versions of this program, libcurl and iconv
  -h, --help             show this help (in English when LANG is en_*)
  --help-en              show this help in English

Every find is one line on standard output: ID, address, page title, source page, TAB-separated,
in UTF-8; a TAB, CR or LF inside a field becomes a space and every other control character is
dropped. With --json it is a JSON object with the keys id, address, title, url, engine (such as
baidu), keyword, addition (null when none) and page ("results" for a results page, "linked" for
a page a result links to).
Progress goes to standard error: one live status line on a terminal, plain lines otherwise;
control characters in messages are shown as C escapes.
At the end of the run, after the count of finds, a line gives the addresses that sites hid with
Cloudflare's e-mail protection, which are counted and not collected ("受保护的地址（未收集）：N");
then each engine of the run gets one line on standard error, in a fixed form that scripts read
(its words are Chinese, as in --help): the results pages requested, read, without results,
blocked, unrecognised and failed.
The first Ctrl-C stops (each worker finishes its page), a second aborts transfers in flight;
SIGTERM and SIGHUP do both.
Proxies come from the environment variables http_proxy, https_proxy and no_proxy.

Exit status (the first of these that applies, from the top):
  2    refused before the run: bad arguments, or anything the window program would refuse to
       start with (an empty or unreadable keyword file, a malformed or discarded progress file,
       an output file that cannot be opened, a progress file that could not be saved, a CA file
       that cannot be read, a request log that cannot be written), with the window program's
       text; a file that cannot be read or written (missing, not a regular file, over 1 GiB,
       read-only) is named with the reason
  1    a find could not be written to the output file (a full disk: the end of the run gives the
       count, the file and the reason), the progress file could not be saved, or standard output
       could not be written (other than closed by its reader)
  141  standard output was closed by its reader (such as | head): the run ends quietly, with no
       message
  143  ended by SIGTERM (after the progress file is saved)
  129  ended by SIGHUP (after the progress file is saved)
  130  stopped by Ctrl-C (after the progress file is saved)
  3    results pages were requested and not one was read: all were no results, blocked,
       unrecognised or failed (no network, say, or an engine that blocks)
  0    otherwise
)";
}

}  // namespace

// The first --help, -h, --help-en or --version wins, and the arguments after it are not read. An
// error in an earlier argument has already returned, so that error is reported instead of the
// help.
ParsedArguments ParseArguments(const std::vector<std::string>& args) {
    ParsedArguments result;
    CliOptions& o = result.options;
    // The table names of every option met so far; used both for the once-only rule and to find out
    // afterwards whether --format was given.
    std::vector<std::string> seen;
    // Set by the first --engine, so that only that one clears the default set.
    bool engineGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h" || arg == "--help-en") {
            o.help = true;
            o.helpEnglish = arg == "--help-en";
            return result;
        }
        if (arg == "--version") {
            o.version = true;
            return result;
        }
        // Only the first "=" splits the argument: "--threads=8" gives name "--threads" and value
        // "8", and "--user-agent=a=b" gives the value "a=b".
        const size_t eq = arg.find('=');
        const std::string name = arg.substr(0, eq);
        // Arguments not starting with "--" are never looked up. "-x" and a lone "-" are reported
        // as unknown options; "foo" is reported as an extra argument.
        const OptionDef* option = arg.starts_with("--") ? FindOption(name) : nullptr;
        if (!option) {
            result.error = (arg.starts_with("-") ? "未知选项：" : "多余的参数：") + arg;
            return result;
        }
        // The repeat check comes before the setter, so a second --threads is refused even when its
        // value would be valid.
        if (!option->repeatable &&
            std::find(seen.begin(), seen.end(), option->name) != seen.end()) {
            result.error = name + " 只能给出一次";
            return result;
        }
        seen.push_back(option->name);
        // A switch given with "=" (such as "--json=1") is refused even with an empty value after
        // the "=".
        if (!option->takesValue) {
            if (eq != std::string::npos) {
                result.error = name + " 不带值";
                return result;
            }
            // The setter's text is stored in error without returning, and the loop goes on.
            result.error = option->set(o, std::string());
            continue;
        }
        // Only a missing next argument is refused. "--threads=" passes the empty value on to the
        // setter, which then gives its own message.
        if (eq == std::string::npos && i + 1 >= args.size()) {
            result.error = name + " 后面缺少值";
            return result;
        }
        // The next argument is taken whatever it looks like, so "--output --json" uses "--json" as
        // the path.
        const std::string value = eq == std::string::npos ? args[++i] : arg.substr(eq + 1);
        // The first --engine empties the default set {kEngineBaidu}, so "--engine google" means
        // Google alone; later --engine options only add engines.
        if (option->name == "--engine" && !engineGiven) {
            engineGiven = true;  // the first --engine replaces the default set
            o.engines.clear();
        }
        result.error = option->set(o, value);
        if (!result.error.empty()) return result;
    }
    // Reached only when every argument was accepted; any error found inside the loop has already
    // been returned.
    const bool formatGiven = std::find(seen.begin(), seen.end(), "--format") != seen.end();
    result.error = CheckCombination(o, formatGiven);
    return result;
}

// Only the first variable that is set and not empty decides, even when it is not English:
// LC_ALL="C" with LANG="en_US.UTF-8" gives Chinese.
HelpLanguage HelpLanguageFor(const char* lcAll, const char* lcMessages, const char* lang) {
    for (const char* value : {lcAll, lcMessages, lang}) {
        if (!value || !*value) continue;
        const std::string_view locale(value);
        // "en" alone or "en" followed by "_", "." or "@" counts as English; "eng" or "english"
        // does not.
        const bool english = locale == "en" || locale.starts_with("en_") ||
                             locale.starts_with("en.") || locale.starts_with("en@");
        return english ? HelpLanguage::kEnglish : HelpLanguage::kChinese;
    }
    return HelpLanguage::kChinese;
}

// Any value other than kEnglish gives the Chinese text.
std::string UsageText(HelpLanguage language) {
    return language == HelpLanguage::kEnglish ? EnglishUsage() : ChineseUsage();
}
