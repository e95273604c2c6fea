#pragma once
// The editor's object catalogue, data/levels/LevelEditor.xml: one
// OBJPROPERTIES object per placeable prop or obstacle, ten values each,
// read by position (the key names do not matter).

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct ObjectProperty {
    int TextureID = 0;
    int FrameWidth = 0;
    int FrameHeight = 0;
    int FrameNum = 0;
    float AABBWidth = 0, AABBHeight = 0;
    float OffsetX = 0, OffsetY = 0;
    float Scale = 1;
    bool collidable = false;
    uint8_t itemType = 0;  // not in the file
};

inline const char* const kCatalogueFile = "./data/levels/LevelEditor.xml";
inline const char* const kCatalogueGroup = "OBJPROPERTIES";

// One entry from its values in file order; on failure `problem` says which
// value was wrong and the entry is nullopt.
struct CatalogueEntryParse {
    std::optional<ObjectProperty> entry;
    std::string problem;
};
CatalogueEntryParse parseCatalogueEntry(const std::vector<std::string>& values);

// The ten key/value texts the writer stores for an entry, in file order.
std::vector<std::pair<std::string, std::string>> catalogueEntryValues(const ObjectProperty& entry);

struct CatalogueRead {
    std::vector<ObjectProperty> entries;
    bool clean = false;  // the file was read and no entry was skipped
};
// Reads the file through the XML wrapper. A file that cannot be read gives
// one stdout line and no entries; each skipped entry gives one more.
CatalogueRead readCatalogue(const std::string& path = kCatalogueFile);
// Replaces the file (through the XML wrapper's safe save); false when it
// could not be written.
bool writeCatalogue(const std::vector<ObjectProperty>& entries, const std::string& path = kCatalogueFile);
