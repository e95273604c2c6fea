/*
 * Turns the text of an objective list into a map from id to Objective, one line at a time. Each
 * line is split into views of the caller's text, the first word becomes the id, and the rest are
 * joined again with single spaces. Only that joined string is copied, so the map does not depend
 * on the text buffer afterwards.
 */
#include "levels/ObjectiveList.h"

#include <charconv>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ') ++i;
        const size_t start = i;
        while (i < line.size() && line[i] != ' ') ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

// The ptr check rejects a number with a tail such as "12a"; ec rejects an empty, non-numeric or
// overflowing word.
std::optional<int> wholeNumber(std::string_view word) {
    int value = 0;
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, value);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

}  // namespace

ObjectiveMap parseObjectiveList(std::string_view text, const std::string& source) {
    ObjectiveMap out;
    int lineNumber = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        ++lineNumber;
        // Without this, the carriage return of a CRLF file would stick to the last word.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::vector<std::string_view> w = words(line);
        if (w.size() < 2) continue;
        const std::optional<int> id = wholeNumber(w[0]);
        if (!id) {
            std::printf("%s line %d: the id is not a whole number, line skipped\n", source.c_str(), lineNumber);
            continue;
        }
        if (out.count(*id)) continue;  // the first line of an id wins
        std::string joined(w[1]);
        for (size_t i = 2; i < w.size(); ++i) (joined += ' ') += w[i];
        out[*id].text = std::move(joined);
    }
    return out;
}
