// Files the generator writes: PNG sheets, the shader textures and the window icon.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "Raster.h"

namespace art {

// Writes through a temporary file and a rename, so a reader never sees half a file.
void writeFileAtomic(const std::filesystem::path& path, const std::vector<unsigned char>& bytes);
std::vector<unsigned char> encodePng(const Canvas& c);
void writePng(const std::filesystem::path& path, const Canvas& c);
// The shader textures in slot order from slot 1, as shaderTexture.txt lists them.
const std::vector<std::string>& shaderTextureNames();
void writeShaderTextures(const std::filesystem::path& dir);
// root/logo.ico (one 32 x 32 32-bit DIB entry) and data/textures/logo.png.
void writeIcon(const std::filesystem::path& root);
Canvas drawLogo(int size);

}  // namespace art
