#pragma once
// Level files: data/map/level%d.xml, a flat sequence of group elements (one
// per object) whose child values are read by position. LevelFile fills an
// Environment from such a file and writes one back.

#include <cstdint>
#include <string>

class Environment;

// The file of a LevelId: 0 is the editor's own file.
std::string levelFileName(int levelId);

// Limits of what a level file may hold; a value past them skips its object.
constexpr float kLevelMaxCoordinate = 100000.0f;
constexpr float kLevelMaxScale = 1000.0f;
constexpr float kLevelMaxBox = 100000.0f;
constexpr int kLevelMaxTexture = 1023;
constexpr int kLevelMaxFrameSize = 4096;
constexpr int kLevelMaxFrame = 65535;

class LevelFile {
public:
    explicit LevelFile(Environment* env) : env_(env) {}

    // Fills the Environment, places the camera and sets the level bounds.
    // A file that cannot be opened or parsed changes nothing. Returns whether
    // the file was read.
    bool load(int levelId, bool withSprites);
    // Writes the Environment, the trap list and the player spawn; false when
    // the file could not be written (the old file then stays as it was).
    bool save(int levelId);

private:
    Environment* env_;
};
