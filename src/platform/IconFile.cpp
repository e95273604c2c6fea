/*
 * Reads a Windows icon file and returns the image whose width is nearest the wanted size.
 * loadIconFile brings the whole file into memory; decodeIcon picks a directory entry and gives
 * back either its PNG bytes, still encoded, or a bitmap's pixels as top-down RGBA. Input that
 * fails a check gives nullopt.
 */
#include "platform/IconFile.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace plat {

namespace {

uint32_t le16(const std::vector<uint8_t>& b, size_t at) { return b[at] | (b[at + 1] << 8); }
uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
    // The top byte is cast first because shifting a promoted int by 24 could reach its sign bit.
    // Callers make sure that the bytes exist.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

constexpr size_t kHeader = 6, kEntry = 16, kBitmapHeader = 40;

}  // namespace

std::optional<IconImage> decodeIcon(const std::vector<uint8_t>& file, int wantSize) {
    if (file.size() < kHeader || le16(file, 0) != 0 || le16(file, 2) != 1) return std::nullopt;
    size_t count = le16(file, 4);
    if (count == 0 || file.size() < kHeader + count * kEntry) return std::nullopt;

    // The entry nearest to the wanted size; the first of equals.
    size_t best = 0;
    int bestDistance = 1 << 30;
    for (size_t i = 0; i < count; ++i) {
        int w = file[kHeader + i * kEntry];
        // The width field is one byte, so 256 is stored as 0.
        if (w == 0) w = 256;
        int distance = std::abs(w - wantSize);
        if (distance < bestDistance) bestDistance = distance, best = i;
    }
    size_t entry = kHeader + best * kEntry;
    size_t size = le32(file, entry + 8), offset = le32(file, entry + 12);
    // The offset is tested first so that the subtraction cannot wrap. At least 8 bytes are needed
    // for the signature comparison below.
    if (offset > file.size() || size > file.size() - offset || size < 8) return std::nullopt;

    IconImage image;
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (std::equal(kPng, kPng + 8, file.begin() + offset)) {
        image.png.assign(file.begin() + offset, file.begin() + offset + size);
        return image;
    }

    // A bitmap entry: header, bottom-up BGRA rows, then the AND mask (unused
    // here, the alpha channel carries the shape).
    if (size < kBitmapHeader || le32(file, offset) < kBitmapHeader) return std::nullopt;
    int32_t w = static_cast<int32_t>(le32(file, offset + 4));
    // The stored height counts colour and mask rows together: a 32 pixel icon says 64.
    int32_t h2 = static_cast<int32_t>(le32(file, offset + 8));
    uint32_t bpp = le16(file, offset + 14), compression = le32(file, offset + 16);
    // The 256 limits also keep the pixel size at or below 256 * 256 * 4 = 262144 bytes.
    if (bpp != 32 || compression != 0 || w <= 0 || w > 256 || h2 <= 0 || h2 % 2 != 0 || h2 / 2 > 256)
        return std::nullopt;
    int h = h2 / 2;
    size_t pixels = offset + le32(file, offset);
    size_t needed = static_cast<size_t>(w) * h * 4;
    if (pixels > offset + size || needed > offset + size - pixels) return std::nullopt;

    image.width = w;
    image.height = h;
    image.rgba.resize(needed);
    for (int y = 0; y < h; ++y) {
        // Rows are flipped: with 32 rows, output row 0 comes from stored row 31.
        const uint8_t* src = &file[pixels + static_cast<size_t>(h - 1 - y) * w * 4];
        uint8_t* dst = &image.rgba[static_cast<size_t>(y) * w * 4];
        for (int x = 0; x < w; ++x, src += 4, dst += 4) {
            dst[0] = src[2];
            dst[1] = src[1];
            dst[2] = src[0];
            dst[3] = src[3];
        }
    }
    return image;
}

std::optional<IconImage> loadIconFile(const std::string& path, int wantSize) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return decodeIcon(bytes, wantSize);
}

}  // namespace plat
