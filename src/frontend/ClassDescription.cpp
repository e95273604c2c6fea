/*
 * Supplies the description of a hero class and breaks text into lines that fit a given width. The
 * two functions do not call each other, but the descriptions contain newlines, which wrapText
 * treats as paragraph ends. Neither keeps any state between calls.
 */
#include "frontend/ClassDescription.h"

#include "engine/ScreenDraw.h"

const char* classDescription(int heroClass) {
    // The position in the table is the class number, from 0 for the knight to 3 for the mage.
    // Adjacent literals join into one string and only a comma ends an entry, so a lost comma would
    // merge two classes and leave fewer entries than the range check below expects.
    static constexpr const char* kTexts[] = {
        "The knight is a well armoured tank, capable of soaking up heavy damage. He keeps enemies at "
        "bay with his melee attacks and abilities.\n\n"
        "Sword Hook - Shoots a ranged grappling hook\n"
        "Dash Strike - Quickly charges towards a direction\n"
        "Massive Stomp - Stuns enemies in an area around him\n"
        "Protect the People - Increases the armor of the knight and his allies",
        "The healer specializes in support, using abilities to regenerate and sustain allies in "
        "combat.\n\n"
        "Innoculate - Shoots a dart that heals an ally or poisons an enemy\n"
        "Healing Blast - Heals a target, then grants a small regenerative aura near the target\n"
        "Shadow Heal - A bouncing heal that also damages nearby enemies\n"
        "Reverse Damage - Converts all damage dealt to target to healing instead",
        "The gunner deals heavy damage with powerful ranged attacks, although somewhat fragile.\n\n"
        "Piercing Shot - Fires a penetrating shot that cuts through enemies, damaging all in a line\n"
        "Explosive Round - Fires a large bullet that explodes, dealing damage in a large area.\n"
        "Rocket Jump - Shoots the ground, using the recoil to jump backwards\n"
        "Rapid Fire - Temporarily increases the movement and attack speeds",
        "The mage is a ranged caster, capable of invoking powerful spells to deal massive damage.\n\n"
        "Charged Lightning - Generates electric orbs that shield against damage, can be released to "
        "hit enemies\n"
        "Chain Nova - Summons an icy blast that bounces from enemy to enemy, slowing and damaging all "
        "in the area.\n"
        "Vortex - Creates a vortex on an enemy, damaging and drawing other enemies towards it\n"
        "Flame Overcharge - Channels and unleashes a fiery torrents towards nearby enemies",
    };
    // An unknown class gives an empty string rather than null, so the result can go straight into
    // a std::string.
    return heroClass >= 0 && heroClass <= 3 ? kTexts[heroClass] : "";
}

std::vector<std::string> wrapText(int font, const std::string& text, int width) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find('\n', start);
        const std::string paragraph =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string line;
        size_t p = 0;
        while (p < paragraph.size()) {
            size_t q = paragraph.find(' ', p);
            if (q == std::string::npos) q = paragraph.size();
            const std::string word = paragraph.substr(p, q - p);
            const std::string joined = line.empty() ? word : line + " " + word;
            // A line is broken only when it already holds something, so a single word wider than
            // the width gets its own line, uncut.
            if (!line.empty() && measureScreenText(font, joined) > width) {
                lines.push_back(line);
                line = word;
            } else {
                line = joined;
            }
            // Steps over one space only. A doubled space yields an empty word, which keeps the
            // extra space inside a line.
            p = q + 1;
        }
        // Pushed even when empty, so "\n\n" produces a blank line and an empty text returns one
        // empty line.
        lines.push_back(line);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}
