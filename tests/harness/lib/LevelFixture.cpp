/*
 * Writes a small level file under data/map, relative to the working directory, and deletes it when
 * the fixture goes. The file must exist before the game loads that level, so a test builds the
 * fixture first and keeps it alive meanwhile.
 */
#include "harness/lib/LevelFixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "levels/LevelFile.h"

namespace harness {

FixtureZone zoneLineAt(float x, std::vector<FixtureSpawn> spawns) {
    return {{x, -200.0f}, {x, 200.0f}, std::move(spawns)};
}

FixtureLevel::FixtureLevel(int levelId, const std::vector<FixtureZone>& zones) : levelId_(levelId) {
    std::filesystem::create_directories("data/map");
    std::ostringstream f;
    for (float x : {-1200.0f, 1200.0f})
        for (float y : {-1200.0f, 1200.0f})
            f << "<OBSTACLES><X>" << x << "</X><Y>" << y
              << "</Y><T>1</T><W>64</W><H>64</H><F>27</F><BW>64</BW><BH>64</BH><OX>0</OX><OY>0</OY>"
                 "<S>1</S><Z>3</Z></OBSTACLES>\n";
    // Trigger objects are read by position: the tags' names do not matter.
    auto v = [&f](float value) { f << "<v>" << value << "</v>"; };
    // Each zone writes six numbers, then six more per spawn, so a zone with two spawns holds 18.
    // Changing the order or leaving one out shifts the meaning of those after it.
    for (const FixtureZone& z : zones) {
        f << "<TRIGGEROBJ>";
        for (float value : {z.start.x, z.start.y, z.end.x, z.end.y, 0.0f, 0.0f}) v(value);
        for (const FixtureSpawn& s : z.spawns) {
            v(s.x);
            v(s.y);
            v(static_cast<float>(s.kind));
            v(s.delay);
            v(static_cast<float>(s.affinity));
            v(static_cast<float>(s.drop));
        }
        f << "</TRIGGEROBJ>\n";
    }
    f << "<PLAYERPOS><X>0</X><Y>0</Y></PLAYERPOS>\n";
    // The temporary stream closes at the end of this statement, so the file is complete when the
    // constructor returns.
    std::ofstream(levelFileName(levelId)) << f.str();
}

FixtureLevel::~FixtureLevel() { std::filesystem::remove(levelFileName(levelId_)); }

}  // namespace harness
