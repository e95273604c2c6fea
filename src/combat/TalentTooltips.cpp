/*
 * Turns a tooltip file into one coloured text per talent. Loading splits the file into raw blocks,
 * which are kept unchanged in TalentState, and each build renders them again with the levels of
 * the edited profile. Because the raw blocks survive, a level change only needs buildSkillTooltips
 * and no new file read.
 */
#include "combat/TalentTooltips.h"

#include <cstdio>
#include <sstream>
#include <string_view>

#include "combat/TalentState.h"
#include "engine/DataFile.h"

namespace {

constexpr std::string_view kMarker = "<custom";
constexpr size_t npos = std::string::npos;

// [start, end) of the word to colour in an options text, or nothing when the
// level colours nothing. A missing word or separator colours the whole text.
bool optionWord(const std::string& t, int level, size_t& start, size_t& end) {
    if (level < 1 || level > 3) return false;
    start = 0;
    end = t.size();
    // The slashes separate the values of levels 1, 2 and 3. In "5 / 10 / 15 damage" level 1 takes
    // the word before the first slash, level 2 gets [4, 6) for "10", and level 3 gets [9, 11) for
    // "15", stopping before "damage".
    size_t s1 = t.find('/');
    size_t s2 = s1 == npos ? npos : t.find('/', s1 + 1);
    if (level == 3) {
        if (s2 == npos) return true;
        size_t b = t.find_first_not_of(' ', s2 + 1);
        if (b == npos) return true;
        size_t e = t.find(' ', b);
        start = b;
        end = e == npos ? t.size() : e;
        return true;
    }
    size_t sep = level == 1 ? s1 : s2;
    if (sep == npos || sep == 0) return true;
    size_t last = t.find_last_not_of(' ', sep - 1);
    if (last == npos) return true;
    size_t e = last + 1;
    size_t space = t.rfind(' ', last);
    start = space == npos ? 0 : space + 1;
    end = e;
    return true;
}

void colourOptions(std::string& t, int level) {
    size_t start, end;
    if (!optionWord(t, level, start, end)) return;
    // Insert at the end first; inserting at the start would shift the end position.
    t.insert(end, kTooltipHighlightEnd);
    t.insert(start, kTooltipHighlight);
}

}  // namespace

std::vector<std::string> readTooltipBlocks(const std::string& fileText) {
    std::vector<std::string> blocks;
    std::istringstream in(fileText);
    std::string line, collected;
    bool inBlock = false;
    while (std::getline(in, line)) {
        // Files written on Windows keep their line ends in text mode there.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!inBlock) {
            if (line.find("<Skill") != npos) inBlock = true;
        } else if (line.find("</Skill") != npos) {
            // The opening and closing lines are not part of the block. After the move the string's
            // content is unspecified, so it must be cleared before the next block collects into
            // it.
            blocks.push_back(std::move(collected));
            collected.clear();
            inBlock = false;
        } else {
            collected += line;
            collected += '\n';
        }
    }
    return blocks;
}

std::string buildSkillTooltip(const std::string& raw, int level) {
    std::string out;
    size_t p = 0;
    // Every step moves p past the marker it found, so this always ends.
    while (p < raw.size()) {
        size_t m = raw.find(kMarker, p);
        if (m == npos) break;
        out.append(raw, p, m - p);
        size_t kindAt = m + kMarker.size();
        char kind = kindAt < raw.size() ? raw[kindAt] : '\0';
        if (kind == '1') {
            // "<custom1>" is 9 characters long and "<custom>" is 8; the clamp covers a marker cut
            // off at the end of the text.
            size_t start = std::min(m + 9, raw.size());
            size_t lastNl = raw.rfind('\n');
            // The passage runs to the last line break of the whole block, so further markers
            // inside it are copied as plain text. Without a line break after the marker the
            // passage is empty and the rest is copied uncoloured by the tail below.
            size_t end = (lastNl != npos && lastNl >= start) ? lastNl : start;
            std::string passage = raw.substr(start, end - start);
            if (level == 3) out += kTooltipHighlight + passage + kTooltipHighlightEnd;
            else out += passage;
            p = end;
        } else {
            size_t start = std::min(m + 8, raw.size());
            size_t nl = raw.find('\n', start);
            size_t end = nl == npos ? raw.size() : nl;
            std::string options = raw.substr(start, end - start);
            colourOptions(options, level);
            out += options;
            // Stops on the line break itself, which the next round or the tail copies.
            p = end;
        }
    }
    if (p < raw.size()) out.append(raw, p, npos);
    return out;
}

bool loadSkillTooltips(const std::string& path) {
    std::optional<std::string> text = readDataFile(path);
    if (!text) {
        std::printf("Skill tooltips: cannot open %s, keeping the current texts\n", dataPath(path).c_str());
        return false;
    }
    TalentState& s = talentState();
    // Reached only after the file was read, so a failed load leaves the old blocks in place. Too
    // few blocks are reported but still used.
    s.rawSkillTooltips = readTooltipBlocks(*text);
    if (s.rawSkillTooltips.size() < static_cast<size_t>(kTalentCount))
        std::printf("Skill tooltips: %s holds %zu of %d blocks\n", dataPath(path).c_str(), s.rawSkillTooltips.size(),
                    kTalentCount);
    buildSkillTooltips();
    return true;
}

// Block i belongs to profile index i, so the order of blocks in the file matters. Clearing the
// list invalidates references handed out earlier by skillTooltip.
void buildSkillTooltips() {
    TalentState& s = talentState();
    s.SkillTooltips.clear();
    for (int i = 0; i < kTalentCount; ++i) {
        if (i < static_cast<int>(s.rawSkillTooltips.size()))
            s.SkillTooltips.push_back(buildSkillTooltip(s.rawSkillTooltips[i], s.editedTalentProfile.levels[i]));
        else
            s.SkillTooltips.emplace_back();
    }
}

const std::string& skillTooltip(int profileIndex) {
    // Static, so that the returned reference outlives the call.
    static const std::string kEmpty;
    const TalentState& s = talentState();
    if (profileIndex < 0 || profileIndex >= static_cast<int>(s.SkillTooltips.size())) return kEmpty;
    return s.SkillTooltips[profileIndex];
}
