/*
 * Checks the network settings a user enters, giving the first problem as a code page 936 message,
 * or nothing when all pass. The checks run in a fixed order, so only the earliest failing field is
 * reported; each numeric bound is inclusive.
 */
#include "shell/network_settings.h"

#include "engine/url_parts.h"
#include "run/run_settings.h"
#include "shell/request_settings.h"
#include "text/ascii.h"
#include "text/code_page.h"

namespace {

constexpr size_t kMaxProxyBytes = 255;

// A user name or password: printable ASCII without the marks that end the part.
bool IsCredential(std::string_view text) {
    // Bytes up to and including space, DEL and every non-ASCII byte are refused; ':' between name
    // and password passes.
    for (unsigned char c : text)
        if (c <= 0x20 || c >= 0x7F || c == '@' || c == '/') return false;
    return true;
}

}  // namespace

bool IsProxySetting(std::string_view proxy) {
    if (proxy.empty()) return true;
    if (proxy.size() > kMaxProxyBytes) return false;
    if (const size_t scheme = proxy.find("://"); scheme != std::string_view::npos) {
        const std::string name = AsciiLowered(std::string(proxy.substr(0, scheme)));
        bool known = false;
        for (const char* s : {"http", "https", "socks4", "socks4a", "socks5", "socks5h"})
            known = known || name == s;
        if (!known) return false;
        proxy.remove_prefix(scheme + 3);
    }
    if (const size_t at = proxy.rfind('@'); at != std::string_view::npos) {
        if (!IsCredential(proxy.substr(0, at))) return false;
        proxy.remove_prefix(at + 1);
    }
    if (!proxy.empty() && proxy.back() == '/') proxy.remove_suffix(1);
    return IsHostAndPort(proxy);
}

std::optional<CString> NetworkSettingsProblem(const NetworkSettings& settings) {
    if (!IsUserAgentSetting(settings.userAgent))
        return Gbk("浏览器标识只能含可打印的英文字符，最长255个。");
    if (settings.searchIntervalMs < 0 || settings.searchIntervalMs > kMaxSearchIntervalMs)
        return Gbk("搜索间隔须在0到") + FormatText("%d", kMaxSearchIntervalMs) + Gbk("毫秒之间。");
    if (settings.pagesPerKeyword < 1 || settings.pagesPerKeyword > kMaxPagesPerKeyword)
        return Gbk("每个关键字的结果页数须在1到") + FormatText("%d", kMaxPagesPerKeyword) +
               Gbk("之间。");
    if (settings.bodyBudgetMiB < 1 || settings.bodyBudgetMiB > kMaxBodyBudgetMiB)
        return Gbk("网页内存上限须在1到") + FormatText("%d", kMaxBodyBudgetMiB) + Gbk("MiB之间。");
    if (!IsProxySetting(settings.proxy.view()))
        return Gbk("代理服务器地址无效：") + settings.proxy +
               Gbk("\r\n请填写“主机:端口”，例如 127.0.0.1:8080 或 http://proxy.example.com:3128；"
                   "留空则使用环境变量 http_proxy / https_proxy。");
    return std::nullopt;
}
