// The words by which a link says it leads to the page where a site gives its addresses: contact
// pages first, then pages about the company, then its people and jobs.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Best first. A site's home page ranks between kAbout and kPeople (see ContactLinks).
enum class ContactKind { kContact, kAbout, kHome, kPeople };

struct ContactMatch {
    ContactKind kind;
    bool whole;  // the text is the term itself (a menu item), not a longer text holding it
};

// A link text made comparable: ASCII, Latin-1 and basic Cyrillic letters in lower case, runs of blanks as one
// space, and the blanks and decorations menus put around items ("» 联系我们 |") taken off.
std::string ContactText(std::string_view text);

// The best kind a link text (as ContactText gives it) names. Chinese, Japanese and Cyrillic
// terms are found anywhere in the text; Latin ones only as whole words, and a few that are
// common in other senses ("关于", "company", "people") only as the whole text. Texts longer than
// a menu item (a headline that happens to hold "contact") name nothing.
std::optional<ContactMatch> MatchContactText(std::string_view text);

// The best kind the last meaningful segment of a URL's path (an "index.*" or "default.*" file
// passed over) and its query name, by their words ("contact-us", "about_us.html", "lxwm", a
// pinyin name), when every other word there is one that goes with such names ("us", "html",
// "page"); nothing for any other URL ("about-torque", "list.php?tid=3").
std::optional<ContactKind> MatchContactUrl(std::string_view url);
