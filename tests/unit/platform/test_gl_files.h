#pragma once
// Small image and effect files the device tests write into the temp folder.

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

// An uncompressed 32-bit TGA, top row first; `pixel(x, y)` gives 0xAARRGGBB.
template <typename F>
std::string writeTga(const std::string& name, int w, int h, F pixel) {
    std::string path = (std::filesystem::temp_directory_path() / (name + std::to_string(getpid()) + ".tga")).string();
    std::ofstream out(path, std::ios::binary);
    unsigned char header[18] = {0, 0, 2};
    header[12] = static_cast<unsigned char>(w); header[13] = static_cast<unsigned char>(w >> 8);
    header[14] = static_cast<unsigned char>(h); header[15] = static_cast<unsigned char>(h >> 8);
    header[16] = 32; header[17] = 0x28;  // 8 alpha bits, top-left origin
    out.write(reinterpret_cast<char*>(header), 18);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t c = pixel(x, y);
            unsigned char bgra[4] = {static_cast<unsigned char>(c), static_cast<unsigned char>(c >> 8),
                                     static_cast<unsigned char>(c >> 16), static_cast<unsigned char>(c >> 24)};
            out.write(reinterpret_cast<char*>(bgra), 4);
        }
    return path;
}

inline std::string writeFile(const std::string& name, const std::string& text) {
    std::string path = (std::filesystem::temp_directory_path() / (name + std::to_string(getpid()))).string();
    std::ofstream(path) << text;
    return path;
}

// The game's tint effect: the frame times colour and alpha.
inline const char* const kTint =
    "param texture color_tex\n"
    "param float red = 1 vertex\nparam float green = 1 vertex\nparam float blue = 1 vertex\n"
    "param float alpha = 1 vertex\n"
    "@fragment\nvoid main() { fragColor = texture(color_tex, uv) * vec4(red, green, blue, alpha); }\n";
