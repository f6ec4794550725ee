/*
 * Normalizes link texts and classifies texts and URLs against fixed term tables to tell which kind
 * of contact-related page a link leads to. ContactText lowers letters, collapses blanks and strips
 * menu decorations; MatchContactText then tests that result against kTextTerms by each term's
 * scope. MatchContactUrl works apart from it: it takes the page-naming part of a URL, splits it
 * into ASCII words and requires every word to be a URL term or a filler. Lower ContactKind values
 * rank better in both, since both compare kinds with <.
 */
#include "engine/contact_terms.h"

#include <algorithm>
#include <vector>

#include "text/ascii.h"

namespace {

// How much of a text a term must cover: any substring, a run with no Latin letter on either side
// (HasWord), or the whole text; an exact match counts for every scope.
enum Scope { kAnywhere, kWord, kWhole };

struct TextTerm {
    // Lower case, because texts are compared bytewise after ContactText lowers them.
    std::string_view text;
    ContactKind kind;
    Scope scope;
};

using K = ContactKind;

// Each with the kind of page it leads to on the company sites that taught it.
constexpr TextTerm kTextTerms[] = {
    // Chinese (simplified and traditional) and Japanese.
    {"联系我们", K::kContact, kAnywhere},
    {"联系方式", K::kContact, kAnywhere},
    {"联系", K::kContact, kAnywhere},
    {"联络", K::kContact, kAnywhere},
    {"聯繫", K::kContact, kAnywhere},
    {"聯絡", K::kContact, kAnywhere},
    {"客服", K::kContact, kAnywhere},
    {"客户服务", K::kContact, kAnywhere},
    {"售后服务", K::kContact, kAnywhere},
    {"商务合作", K::kContact, kAnywhere},
    {"业务合作", K::kContact, kAnywhere},
    {"合作洽谈", K::kContact, kAnywhere},
    {"在线留言", K::kContact, kAnywhere},
    {"留言", K::kContact, kAnywhere},
    {"投诉", K::kContact, kAnywhere},
    {"お問い合わせ", K::kContact, kAnywhere},
    {"問い合わせ", K::kContact, kAnywhere},
    {"关于我们", K::kAbout, kAnywhere},
    {"關於我們", K::kAbout, kAnywhere},
    {"关于", K::kAbout, kWhole},
    {"關於", K::kAbout, kWhole},
    {"公司简介", K::kAbout, kAnywhere},
    {"公司簡介", K::kAbout, kAnywhere},
    {"公司介绍", K::kAbout, kAnywhere},
    {"企业简介", K::kAbout, kAnywhere},
    {"企业介绍", K::kAbout, kAnywhere},
    {"公司概况", K::kAbout, kAnywhere},
    {"企业概况", K::kAbout, kAnywhere},
    {"走进", K::kAbout, kAnywhere},
    {"会社概要", K::kAbout, kAnywhere},
    {"会社案内", K::kAbout, kAnywhere},
    {"招聘", K::kPeople, kAnywhere},
    {"招贤纳士", K::kPeople, kAnywhere},
    {"诚聘", K::kPeople, kAnywhere},
    {"加入我们", K::kPeople, kAnywhere},
    {"人力资源", K::kPeople, kAnywhere},
    {"团队", K::kPeople, kAnywhere},
    {"團隊", K::kPeople, kAnywhere},
    {"投资者关系", K::kPeople, kAnywhere},
    {"採用情報", K::kPeople, kAnywhere},
    // English.
    {"contact", K::kContact, kWord},
    {"contacts", K::kContact, kWord},
    {"contact us", K::kContact, kWord},
    {"get in touch", K::kContact, kWord},
    {"reach us", K::kContact, kWord},
    {"email us", K::kContact, kWord},
    {"write to us", K::kContact, kWord},
    {"customer service", K::kContact, kWord},
    {"enquiries", K::kContact, kWord},
    {"inquiry", K::kContact, kWord},
    {"legal notice", K::kContact, kWord},
    {"imprint", K::kContact, kWord},
    {"about", K::kAbout, kWord},
    {"about us", K::kAbout, kWord},
    {"who we are", K::kAbout, kWord},
    {"our company", K::kAbout, kWord},
    {"company profile", K::kAbout, kWord},
    {"company", K::kAbout, kWhole},
    {"our story", K::kAbout, kWord},
    {"team", K::kPeople, kWord},
    {"our team", K::kPeople, kWord},
    {"staff", K::kPeople, kWord},
    {"people", K::kPeople, kWhole},
    {"leadership", K::kPeople, kWord},
    {"management", K::kPeople, kWhole},
    {"careers", K::kPeople, kWord},
    {"career", K::kPeople, kWord},
    {"jobs", K::kPeople, kWord},
    {"join us", K::kPeople, kWord},
    {"work with us", K::kPeople, kWord},
    {"press", K::kPeople, kWhole},
    {"investor relations", K::kPeople, kWord},
    // German, French, Spanish, Italian, Portuguese, Dutch, Nordic, Polish, Czech, Russian.
    {"kontakt", K::kContact, kWord},
    {"impressum", K::kContact, kWord},
    {"nous contacter", K::kContact, kWord},
    {"contactez-nous", K::kContact, kWord},
    {"mentions légales", K::kContact, kWord},
    {"contacto", K::kContact, kWord},
    {"contáctenos", K::kContact, kWord},
    {"contactenos", K::kContact, kWord},
    {"contatti", K::kContact, kWord},
    {"contattaci", K::kContact, kWord},
    {"contato", K::kContact, kWord},
    {"fale conosco", K::kContact, kWord},
    {"kontakta oss", K::kContact, kWord},
    {"kontaktai", K::kContact, kWord},
    {"kontakty", K::kContact, kWord},
    {"контакты", K::kContact, kAnywhere},
    {"связаться", K::kContact, kAnywhere},
    {"über uns", K::kAbout, kWord},
    {"ueber uns", K::kAbout, kWord},
    {"unternehmen", K::kAbout, kWhole},
    {"à propos", K::kAbout, kWord},
    {"a propos", K::kAbout, kWord},
    {"qui sommes-nous", K::kAbout, kWord},
    {"quiénes somos", K::kAbout, kWord},
    {"quienes somos", K::kAbout, kWord},
    {"sobre nosotros", K::kAbout, kWord},
    {"sobre nós", K::kAbout, kWord},
    {"quem somos", K::kAbout, kWord},
    {"chi siamo", K::kAbout, kWord},
    {"over ons", K::kAbout, kWord},
    {"om oss", K::kAbout, kWord},
    {"om os", K::kAbout, kWord},
    {"o nas", K::kAbout, kWord},
    {"o nás", K::kAbout, kWord},
    {"о нас", K::kAbout, kAnywhere},
    {"о компании", K::kAbout, kAnywhere},
    {"karriere", K::kPeople, kWord},
    {"stellenangebote", K::kPeople, kWord},
    {"équipe", K::kPeople, kWord},
    {"carrières", K::kPeople, kWord},
    {"empleo", K::kPeople, kWord},
    {"lavora con noi", K::kPeople, kWord},
    {"vacatures", K::kPeople, kWord},
    {"команда", K::kPeople, kAnywhere},
    {"вакансии", K::kPeople, kAnywhere},
};

// Compared for equality with words from Words, which holds only lower-case ASCII letters and
// digits, so entries must be of that form to ever match.
struct UrlTerm {
    std::string_view word;
    ContactKind kind;
};

// Words of paths, English and the pinyin names and initials Chinese sites use. Whole words only:
// "contactless" is a product.
constexpr UrlTerm kUrlTerms[] = {
    {"contact", K::kContact},
    {"contacts", K::kContact},
    {"contactus", K::kContact},
    {"contacto", K::kContact},
    {"contactos", K::kContact},
    {"contatti", K::kContact},
    {"contato", K::kContact},
    {"kontakt", K::kContact},
    {"impressum", K::kContact},
    {"imprint", K::kContact},
    {"lianxi", K::kContact},
    {"lianxiwomen", K::kContact},
    {"lianxifangshi", K::kContact},
    {"lxwm", K::kContact},
    {"lxfs", K::kContact},
    {"kefu", K::kContact},
    {"liuyan", K::kContact},
    {"feedback", K::kContact},
    {"about", K::kAbout},
    {"aboutus", K::kAbout},
    {"ueber", K::kAbout},
    {"uberuns", K::kAbout},
    {"apropos", K::kAbout},
    {"guanyu", K::kAbout},
    {"guanyuwomen", K::kAbout},
    {"gywm", K::kAbout},
    {"gsjj", K::kAbout},
    {"qyjj", K::kAbout},
    {"jianjie", K::kAbout},
    {"team", K::kPeople},
    {"staff", K::kPeople},
    {"people", K::kPeople},
    {"careers", K::kPeople},
    {"career", K::kPeople},
    {"jobs", K::kPeople},
    {"joinus", K::kPeople},
    {"karriere", K::kPeople},
    {"zhaopin", K::kPeople},
    {"rczp", K::kPeople},
    {"zpxx", K::kPeople},
    {"leadership", K::kPeople},
};

// Words that may stand beside a term in a page's name ("contact-us.html", "about_our_company",
// "index.php?page=contact") without making it a page about something else ("about-torque").
constexpr std::string_view kFillerWords[] = {
    "us",  "our",   "the",    "me",   "info",    "information", "page", "form", "html",
    "htm", "shtml", "php",    "asp",  "aspx",    "jsp",         "do",   "en",   "cn",
    "zh",  "de",    "fr",     "es",   "company", "wm",          "id",   "m",    "a",
    "c",   "p",     "action", "view", "cat",     "catid",       "list", "show", "web"};

// A menu item is short; a text longer than this is a sentence or a headline.
constexpr size_t kMaxItemBytes = 48;

// Any byte of 0x80 or above counts as a letter, so a term directly beside a multibyte character,
// such as a Chinese one, is not a whole word; digits do not count, so "contact2" still matches.
bool IsLatinLetter(unsigned char c) {
    return (c >= 'a' && c <= 'z') || c >= 0x80;
}

// Marks are UTF-8 strings of one to three bytes; on a match at byte `at`, the mark's byte length
// goes to `length`.
bool IsDecoration(std::string_view text, size_t at, size_t& length) {
    static constexpr std::string_view kMarks[] = {
        " ",  "|",  "/",  "\\", ">",  "<",  "-", ":", ",", ".", "*",  "[",  "]",
        "(",  ")",  "»",  "«",  "›",  "‹",  "·", "•", "–", "—", "：", "，", "、",
        "【", "】", "（", "）", "》", "《", "★", "☆", "►", "▶", "→",  "｜"};
    for (std::string_view mark : kMarks)
        if (text.substr(at).starts_with(mark)) {
            length = mark.size();
            return true;
        }
    return false;
}

// The front is cut by repeated prefix matches; the back tries offsets of 1 to 3 bytes, the longest
// mark here, and cuts a mark only when it ends exactly at the text's end.
std::string_view WithoutDecorations(std::string_view text) {
    size_t length = 0;
    while (!text.empty() && IsDecoration(text, 0, length)) text.remove_prefix(length);
    bool cut = true;
    // Repeats until a pass cuts nothing: "contact | »" loses "»" (tried at 2 bytes back), then "
    // ", "|" and " ", leaving "contact".
    while (cut && !text.empty()) {
        cut = false;
        for (size_t back = 1; back <= std::min<size_t>(3, text.size()); ++back)
            if (IsDecoration(text, text.size() - back, length) && length == back) {
                text.remove_suffix(back);
                cut = true;
                break;
            }
    }
    return text;
}

// Whether `term` stands in `text` with no Latin letter right before or after it.
bool HasWord(std::string_view text, std::string_view term) {
    // Each occurrence is tried, so in "recontact contact" the first is refused for its 'e' and the
    // second matches.
    for (size_t at = text.find(term); at != std::string_view::npos; at = text.find(term, at + 1)) {
        const size_t end = at + term.size();
        const bool before = at > 0 && IsLatinLetter(static_cast<unsigned char>(text[at - 1]));
        const bool after =
            end < text.size() && IsLatinLetter(static_cast<unsigned char>(text[end]));
        if (!before && !after) return true;
    }
    return false;
}

// Splits at every byte that is not a-z or 0-9, running to size() inclusive so the last word is
// flushed; empty runs give nothing, so "contact-us.html" gives contact, us, html.
std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        const bool alnum = i < text.size() && ((text[i] >= 'a' && text[i] <= 'z') ||
                                               (text[i] >= '0' && text[i] <= '9'));
        if (alnum) continue;
        if (i > start) words.push_back(text.substr(start, i - start));
        start = i + 1;
    }
    return words;
}

// The part of a URL that names the page: its last path segment that is not an index file,
// and its query.
std::string UrlNamePart(std::string_view url) {
    // The fragment goes first so a '#' part never counts as path or query.
    url = url.substr(0, std::min(url.find('#'), url.size()));
    const size_t scheme = url.find("://");
    const size_t pathStart = url.find('/', scheme == std::string_view::npos ? 0 : scheme + 3);
    // A URL with no slash after its host, or a relative one with none at all, has no path and
    // names nothing.
    if (pathStart == std::string_view::npos) return {};
    const size_t queryStart = std::min(url.find('?', pathStart), url.size());
    std::string_view path = url.substr(pathStart, queryStart - pathStart);
    std::string name(url.substr(queryStart));
    while (!path.empty()) {
        const size_t slash = path.rfind('/');
        const std::string_view segment = path.substr(slash + 1);
        path = path.substr(0, slash);
        const std::string lower = AsciiLowered(std::string(segment));
        if (segment.empty() || lower.starts_with("index.") || lower.starts_with("default.") ||
            lower == "index" || lower == "default")
            continue;
        name += "/" + std::string(segment);
        break;
    }
    // Lowered so Words' a-z test also splits upper-case URLs.
    return AsciiLowered(std::move(name));
}

}  // namespace

// Works on UTF-8 bytes: only the two-byte sequences tested below are rewritten, and every other
// byte goes through AsciiLower.
std::string ContactText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
            // A space is written only after a non-blank, so leading blanks vanish and runs become
            // one; a trailing one is left for WithoutDecorations, where " " is a mark.
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else if (c == 0xC2 && i + 1 < text.size() &&
                   static_cast<unsigned char>(text[i + 1]) == 0xA0) {
            if (!out.empty() && out.back() != ' ') out += ' ';  // no-break space
            ++i;
        } else if (c == 0xC3 && i + 1 < text.size()) {
            // Latin-1 capitals À to Þ (but ×) have their small letters 0x20 further on.
            auto next = static_cast<unsigned char>(text[i + 1]);
            // The second byte is shifted only within the capital range; C3 89 becomes C3 A9, while
            // 0x97 is passed over.
            if (next >= 0x80 && next <= 0x9E && next != 0x97) next += 0x20;
            out += static_cast<char>(c);
            out += static_cast<char>(next);
            ++i;
        } else if (c == 0xD0 && i + 1 < text.size() &&
                   static_cast<unsigned char>(text[i + 1]) >= 0x90 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0xAF) {
            // Cyrillic capitals А to Я: А to П become D0 B0..BF, Р to Я become D1 80..8F.
            const auto next = static_cast<unsigned char>(text[i + 1]);
            // Я is D0 AF, at or above 0xA0, so it becomes D1 8F; Б, D0 91, becomes D0 B1.
            out += static_cast<char>(next < 0xA0 ? 0xD0 : 0xD1);
            out += static_cast<char>(next < 0xA0 ? next + 0x20 : next - 0x20);
            ++i;
        } else {
            out += AsciiLower(static_cast<char>(c));
        }
    }
    // Copied because WithoutDecorations returns a view into `out`, which ends here.
    return std::string(WithoutDecorations(out));
}

std::optional<ContactMatch> MatchContactText(std::string_view text) {
    // The limit is in bytes of the normalized text, so 48 bytes hold only 16 CJK characters.
    if (text.empty() || text.size() > kMaxItemBytes) return std::nullopt;
    std::optional<ContactMatch> best;
    for (const TextTerm& term : kTextTerms) {
        // An exact match counts whatever the term's scope, which is the only way kWhole terms
        // match.
        const bool whole = text == term.text;
        const bool found =
            whole || (term.scope == kAnywhere && text.find(term.text) != std::string_view::npos) ||
            (term.scope == kWord && HasWord(text, term.text));
        if (!found) continue;
        const ContactMatch match{term.kind, whole};
        // A better kind always wins; within one kind a whole match replaces a partial one. For
        // "contact us", "contact" matches as a word first, then "contact us" whole replaces it.
        if (!best || match.kind < best->kind || (match.kind == best->kind && whole && !best->whole))
            best = match;
    }
    return best;
}

std::optional<ContactKind> MatchContactUrl(std::string_view url) {
    const std::string name = UrlNamePart(url);
    std::optional<ContactKind> best;
    // Every word must be a URL term or a filler; "about-torque" fails on "torque", and a name with
    // no words returns nothing, since `best` stays empty.
    for (std::string_view word : Words(name)) {
        const auto term = std::find_if(std::begin(kUrlTerms), std::end(kUrlTerms),
                                       [&](const UrlTerm& t) { return t.word == word; });
        if (term != std::end(kUrlTerms)) {
            if (!best || term->kind < *best) best = term->kind;
        } else if (std::find(std::begin(kFillerWords), std::end(kFillerWords), word) ==
                   std::end(kFillerWords)) {
            return std::nullopt;  // a word of something else
        }
    }
    // Nothing when only filler words appeared.
    return best;
}
