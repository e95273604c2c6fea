/*
 * Decodes an image file in one step: the whole file is read into memory, and stb_image turns the
 * bytes into RGBA.
 */
#include "platform/sdl/GlImage.h"

#include <fstream>
#include <iterator>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
// Must stand before the stb_image include, which reads it to refuse larger sides.
#define STBI_MAX_DIMENSIONS 8192
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace plat::gl {

bool decodeImageFile(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The decoder takes the length as an int, which 1 << 30 still fits.
    if (bytes.empty() || bytes.size() > (1u << 30)) return false;
    int n = 0;
    unsigned char* pixels =
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &n, 4);
    if (!pixels) return false;
    // At 8192 x 8192 this is 268,435,456 bytes.
    rgba.assign(pixels, pixels + static_cast<size_t>(width) * height * 4);
    stbi_image_free(pixels);
    return width > 0 && height > 0;
}

}  // namespace plat::gl
