#pragma once
// Image files (PNG, JPEG, BMP, TGA) decoded to RGBA rows, top row first.

#include <cstdint>
#include <string>
#include <vector>

namespace plat::gl {

// False when the file cannot be read or decoded, or exceeds 8192 pixels a side.
bool decodeImageFile(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba);

}  // namespace plat::gl
