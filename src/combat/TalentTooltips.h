#pragma once
// Skill tooltips: text blocks between "<Skill" and "</Skill" lines, one per
// talent in profile order, in which "<custom>" options and "<custom1>" level-3
// passages are coloured for the talent's level in the edited profile.

#include <string>
#include <vector>

constexpr const char* kTooltipHighlight = "@0xFFFFC028@";
constexpr const char* kTooltipHighlightEnd = "@/@";

// The blocks of a tooltip file's text, in order; unclosed blocks are dropped.
std::vector<std::string> readTooltipBlocks(const std::string& fileText);
// One tooltip from its raw block for a talent level (1..3 colour; any other
// level leaves the options plain).
std::string buildSkillTooltip(const std::string& raw, int level);

// Read the file's blocks into rawSkillTooltips (emptied first) and build.
// False when the file cannot be opened (the lists are left as they were).
bool loadSkillTooltips(const std::string& path);
// Rebuild all 16 SkillTooltips from the first 16 raw blocks with the levels of
// the edited profile; talents without a block get an empty text.
void buildSkillTooltips();
// The built text of a talent (profile index 0..15), empty for anything else.
const std::string& skillTooltip(int profileIndex);
