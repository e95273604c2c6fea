#pragma once
// A reader for .ico files: picks the entry closest to the wanted size and
// returns its pixels (32-bit bitmap entries) or its embedded PNG bytes.
// The file is outside input: every size and offset is checked.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace plat {

struct IconImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4, top row first (bitmap entries)
    std::vector<uint8_t> png;   // the entry as stored, when it is a PNG
};

std::optional<IconImage> decodeIcon(const std::vector<uint8_t>& file, int wantSize);
std::optional<IconImage> loadIconFile(const std::string& path, int wantSize);

}  // namespace plat
