// What kind of page an engine answered with instead of its results, so that the user is told
// what stopped the run and what can be done about it.
#pragma once

enum class BlockKind : int {
    kNone = 0,
    kJavaScript,       // results only for a browser that runs the page's scripts
    kCaptcha,          // a captcha or security check to be solved by a person
    kAntispider,       // Sogou's antispider page
    kTurnstile,        // Cloudflare's Turnstile challenge
    kTooManyRequests,  // HTTP 429
    kOther,            // any other page that keeps the results back
};

inline constexpr int kBlockKinds = 7;  // kNone included

// "javascript", "captcha", "antispider", "turnstile", "http-429", "other"; "" for kNone.
const char* BlockKindName(BlockKind kind);

// As the user reads it: "JavaScript页", "验证码页", "反爬虫页", "Turnstile验证", "请求过多",
// "其他拦截页"; "" for kNone. UTF-8.
const char* BlockKindText(BlockKind kind);
