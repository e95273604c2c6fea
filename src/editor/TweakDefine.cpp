/*
 * Turns the panel's option text into plain structs by scanning it from left to right.
 * parseTweakDefine splits off the target and hands the rest to parseTweakOptions, which cuts it
 * into keys and values; applyOption then converts each value and fills the matching slot. A value
 * that fails to convert leaves its slot as it was and puts the key in problems. No state is kept
 * between calls, and the results own copies of their text.
 */
#include "editor/TweakDefine.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace {

// The cast matters: isspace is undefined for a negative char, which is what bytes above 127 become
// where char is signed.
bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Returns a view into the caller's buffer, so the result must not outlive it.
std::string_view trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

std::optional<bool> parseBool(std::string_view v) {
    if (v == "true" || v == "1") return true;
    if (v == "false" || v == "0") return false;
    return std::nullopt;
}

std::optional<std::pair<int, int>> parsePair(std::string_view v) {
    std::string text(v);
    const char* s = text.c_str();
    char* end = nullptr;
    long a = std::strtol(s, &end, 10);
    if (end == s) return std::nullopt;
    const char* rest = end;
    long b = std::strtol(rest, &end, 10);
    // Both numbers must be present and only space may follow: '16 400' gives 16 and 400, while
    // '16' and '16 400 x' are rejected.
    if (end == rest || !trim(end).empty()) return std::nullopt;
    // strtol saturates on overflow, so this range test also drops huge numbers and keeps the casts
    // to int exact.
    if (a < -100000 || a > 100000 || b < -100000 || b > 100000) return std::nullopt;
    return std::pair<int, int>(static_cast<int>(a), static_cast<int>(b));
}

void applyOption(TweakOptions& o, std::string_view key, std::string_view value) {
    auto number = [&](std::optional<double>& slot) {
        if (auto n = parseTweakNumber(value)) slot = n;
        else o.problems.emplace_back(key);
    };
    auto flag = [&](std::optional<bool>& slot) {
        if (auto b = parseBool(value)) slot = b;
        else o.problems.emplace_back(key);
    };
    auto pair = [&](std::optional<std::pair<int, int>>& slot) {
        if (auto p = parsePair(value)) slot = p;
        else o.problems.emplace_back(key);
    };
    if (key == "group") o.group = std::string(value);
    else if (key == "label") o.label = std::string(value);
    else if (key == "enum") {
        if (auto items = parseTweakEnum(value)) o.enumItems = std::move(items);
        else o.problems.emplace_back(key);
    } else if (key == "min") number(o.min);
    else if (key == "max") number(o.max);
    else if (key == "step") number(o.step);
    else if (key == "visible") flag(o.visible);
    else if (key == "readonly") flag(o.readOnly);
    else if (key == "position") pair(o.position);
    else if (key == "size") pair(o.size);
    else o.problems.emplace_back(key);
}

}  // namespace

std::optional<double> parseTweakNumber(std::string_view text) {
    std::string s(trim(text));
    // '0.1f' loses its suffix here, since strtod would stop at the f and the whole-string test
    // below would fail.
    if (!s.empty() && (s.back() == 'f' || s.back() == 'F')) s.pop_back();
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (end != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Each round takes one 'number {text}' item off the front, so '0 {A}, 1 {B}' gives two items. The
// text between the braces is kept as written, spaces included. One bad item or a missing comma
// rejects the whole list, and empty input gives nullopt as well.
std::optional<std::vector<TweakEnumItem>> parseTweakEnum(std::string_view text) {
    std::vector<TweakEnumItem> items;
    std::string_view rest = trim(text);
    while (!rest.empty()) {
        size_t open = rest.find('{');
        size_t close = rest.find('}');
        if (open == std::string_view::npos || close == std::string_view::npos || close < open) return std::nullopt;
        std::string number(trim(rest.substr(0, open)));
        char* end = nullptr;
        long v = std::strtol(number.c_str(), &end, 10);
        if (number.empty() || end != number.c_str() + number.size() || v < -100000 || v > 100000)
            return std::nullopt;
        items.push_back({static_cast<int>(v), std::string(rest.substr(open + 1, close - open - 1))});
        rest = trim(rest.substr(close + 1));
        if (!rest.empty()) {
            if (rest.front() != ',') return std::nullopt;
            rest = trim(rest.substr(1));
        }
    }
    if (items.empty()) return std::nullopt;
    return items;
}

TweakOptions parseTweakOptions(std::string_view text) {
    TweakOptions o;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isSpace(text[i])) ++i;
        if (i >= text.size()) break;
        size_t keyStart = i;
        while (i < text.size() && text[i] != '=' && !isSpace(text[i])) ++i;
        std::string_view key = text.substr(keyStart, i - keyStart);
        while (i < text.size() && isSpace(text[i])) ++i;
        if (i >= text.size() || text[i] != '=') {
            // In 'visible group=X' this reports visible and goes on at group, because i already
            // stands on the next word.
            o.problems.emplace_back(key);  // a key without a value
            continue;
        }
        ++i;
        while (i < text.size() && isSpace(text[i])) ++i;
        std::string_view value;
        if (i < text.size() && (text[i] == '\'' || text[i] == '"' || text[i] == '`')) {
            char quote = text[i++];
            size_t close = text.find(quote, i);
            if (close == std::string_view::npos) {
                o.problems.emplace_back(key);  // unterminated: the rest is lost
                break;
            }
            value = text.substr(i, close - i);
            i = close + 1;
        } else {
            // An unquoted value ends at the first space, so a list such as '0 {A}, 1 {B}' has to
            // be quoted.
            size_t start = i;
            while (i < text.size() && !isSpace(text[i])) ++i;
            value = text.substr(start, i - start);
        }
        applyOption(o, key, value);
    }
    return o;
}

std::optional<TweakDefine> parseTweakDefine(std::string_view text) {
    std::string_view s = text;
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    size_t end = 0;
    while (end < s.size() && !isSpace(s[end])) ++end;
    std::string_view target = s.substr(0, end);
    // An '=' in the first word means the target was left out, as in 'min=0 max=3'.
    if (target.empty() || target.find('=') != std::string_view::npos) return std::nullopt;
    TweakDefine d;
    size_t slash = target.find('/');
    // Without a slash, npos serves as the length and the whole target becomes the bar.
    d.bar = std::string(target.substr(0, slash));
    if (slash != std::string_view::npos) {
        d.variable = std::string(target.substr(slash + 1));
        if (d.variable.empty()) return std::nullopt;
    }
    if (d.bar.empty()) return std::nullopt;
    d.options = parseTweakOptions(s.substr(end));
    return d;
}
