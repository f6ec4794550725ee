#include "engine/junk_rules.h"

#include <algorithm>
#include <string>

#include "text/ascii.h"

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The last word of `before`: what follows its last blank, quote or bracket (or other mark).
std::string_view LastToken(std::string_view before,
                           std::string_view marks = " \t\r\n\"'<>()[]{},;|") {
    const size_t cut = before.find_last_of(marks);
    return cut == std::string_view::npos ? before : before.substr(cut + 1);
}

// https://8c1f…@o451237.ingest.sentry.io/5, git+ssh://git@host/…, //user:pass@host: the part
// before "@" is the user of a URL's authority, which runs from "//" to the next "/", "?" or "#".
bool UrlUserInfo(const AddressSite& s) {
    if (s.local.find("//") != std::string_view::npos) return true;
    const std::string_view token = LastToken(s.before);
    const size_t slashes = token.rfind("//");
    if (slashes == std::string_view::npos) return false;
    return token.find_first_of("/?#", slashes + 2) == std::string_view::npos;
}

// git@github.com:owner/repo.git, root@server:~$, user@host:22: a login, followed by ":" and a
// path or a port.
bool LoginBeforePath(const AddressSite& s) {
    return s.after.size() >= 2 && s.after[0] == ':' && s.after.find_first_of(" \t\r\n", 1) != 1 &&
           s.after[1] != '<' && s.after[1] != '"' && s.after[1] != '\'';
}

// bootstrap@5.3.2, vue@3.4.21, wght@100..900, root@192.168.56.101: a package's or a font's
// version, or an address with a machine's IP address.
bool NumericHost(const AddressSite& s) {
    if (s.domainRun.empty() || !IsDigit(s.domainRun.front())) return false;
    return std::all_of(s.domainRun.begin(), s.domainRun.end(),
                       [](char c) { return IsDigit(c) || c == '.'; });
}

bool IsAssetExtension(std::string_view label) {
    static constexpr std::string_view kExtensions[] = {
        "apng", "avif", "bmp", "css",  "eot", "gif",  "heic", "ico",  "jpeg",  "jpg", "js",
        "json", "map",  "mjs", "mov",  "mp3", "mp4",  "ogg",  "otf",  "png",   "svg", "tif",
        "tiff", "ts",   "ttf", "wasm", "wav", "webm", "webp", "woff", "woff2", "zip"};
    for (std::string_view ext : kExtensions)
        if (AsciiEqualsNoCase(label, ext)) return true;
    return false;
}

// hero@2x.avif, logo@2x.png, icon@3x.8f3a1c.webp, sprite@1.5x.png: a file of a page's images,
// fonts, scripts or style sheets named for the screens it suits, whatever its extension or hash.
bool AssetFile(const AddressSite& s) {
    const std::string_view run = s.domainRun;
    const size_t lastDot = run.rfind('.');
    if (lastDot != std::string_view::npos && IsAssetExtension(run.substr(lastDot + 1))) return true;
    // A first label such as "2x" or "1.5x" (digits, then "x").
    size_t p = 0;
    while (p < run.size() && (IsDigit(run[p]) || (p > 0 && run[p] == '.'))) ++p;
    return p > 0 && p < run.size() && (run[p] == 'x' || run[p] == 'X') &&
           (p + 1 == run.size() || run[p + 1] == '.' || run[p + 1] == '-' || run[p + 1] == '_');
}

// @alice@mastodon.social: the handle of an account on another server, not an address.
bool FediverseHandle(const AddressSite& s) {
    return !s.before.empty() && s.before.back() == '@';
}

// someone@example.com: the domains kept for examples (their subdomains are real names in tests).
bool ExampleDomain(const AddressSite& s) {
    for (std::string_view d : {"example.com", "example.net", "example.org"})
        if (AsciiEqualsNoCase(s.asciiDomain, d)) return true;
    return false;
}

bool AllX(std::string_view s) {
    return s.size() >= 3 &&
           std::all_of(s.begin(), s.end(), [](char c) { return c == 'x' || c == 'X'; });
}

// you@domain.com in a form, zhangsan@163.com in a tip, xxx@xxx.com: sample addresses.
bool SampleAddress(const AddressSite& s) {
    static constexpr std::string_view kSamples[] = {
        "123456789@qq.com",    "123456@qq.com",      "abc@abc.com",         "email@domain.com",
        "email@email.com",     "lisi@163.com",       "name@company.com",    "name@domain.com",
        "name@email.com",      "someone@domain.com", "test@test.com",       "user@domain.com",
        "username@domain.com", "you@company.com",    "you@domain.com",      "you@email.com",
        "your@domain.com",     "your@email.com",     "yourname@domain.com", "yourname@email.com",
        "zhangsan@163.com",    "zhangsan@qq.com",    "zhangsan@126.com"};
    if (s.asciiDomain.empty()) return false;
    const std::string_view firstLabel = s.asciiDomain.substr(0, s.asciiDomain.find('.'));
    if (AllX(s.local) || AllX(firstLabel)) return true;
    const std::string address =
        AsciiLowered(std::string(s.local) + "@" + std::string(s.asciiDomain));
    return std::find(std::begin(kSamples), std::end(kSamples), address) != std::end(kSamples);
}

// data:font/woff2;base64,d09GMgAB…: letters of encoded data that happen to surround an "@".
bool Base64Data(const AddressSite& s) {
    return LastToken(s.before, " \t\r\n\"'<>()[]{}|").find(";base64,") != std::string_view::npos ||
           s.local.find(";base64,") != std::string_view::npos;
}

// z***g@163.com, 138****5678@qq.com: an address masked for display.
bool Masked(const AddressSite& s) {
    return (!s.before.empty() && s.before.back() == '*') ||
           s.local.find('*') != std::string_view::npos;
}

constexpr JunkRule kRules[] = {
    {"url-user-info", "dsn: \"https://8c1f4e5a2c9b4d7e@o451237.ingest.sentry.io/5\"",
     "https://tidewell.cn/contact?email=sales@tidewell.cn", UrlUserInfo},
    {"login-before-path", "git clone git@github.com:tidewell/app.git",
     "Email: git@tidewell.cn: any time", LoginBeforePath},
    {"numeric-host", "cdn.jsdelivr.net/npm/bootstrap@5.3.2/dist/css/bootstrap.min.css",
     "QQ邮箱 10001@163.com", NumericHost},
    {"asset-file", "<img srcset=\"/img/hero@2x.avif 2x\">", "hr@2xu.cn", AssetFile},
    {"fediverse-handle", "Follow us: @tidewell@mastodon.social", "Mail: tidewell@mastodon.social",
     FediverseHandle},
    {"example-domain", "e.g. someone@example.com", "someone@mail.example.com", ExampleDomain},
    {"sample-address", "<p>例如：zhangsan@163.com</p>", "zhangsan.li@163.com", SampleAddress},
    {"base64-data", "url(data:font/woff2;base64,d09GMgABAAAAAAm+info@tidewell.cn)",
     "url(/fonts/a.woff2) info@tidewell.cn", Base64Data},
    {"masked", "联系人：z***g@163.com", "联系人：zg@163.com", Masked},
};

}  // namespace

std::span<const JunkRule> JunkRules() {
    return kRules;
}

const JunkRule* JunkRuleFor(const AddressSite& site) {
    for (const JunkRule& rule : kRules)
        if (rule.matches(site)) return &rule;
    return nullptr;
}
