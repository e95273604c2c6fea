/*
 * Parses the texture manifest and tests whether a frame lies on a drawn part of its sheet.
 * checkFrame() gets the decoded image through a cache, lets frameBox() turn the frame number into
 * a rectangle, then checks the bounds and counts visible pixels. Problems come back as text, in
 * `error` or as the returned sentence, and an empty string means none was found.
 */
#include "harness/lib/SheetCheck.h"

#include <sstream>

#include "engine/DataFile.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#if __has_include(<stb/stb_image.h>)
#include <stb/stb_image.h>
#else
#include <stb_image.h>
#endif

TextureManifest loadManifest(const std::string& path) {
    TextureManifest m;
    auto text = readDataFile(path);
    if (!text) {
        m.error = "cannot read " + path;
        return m;
    }
    std::istringstream in(*text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (line.empty() || line[0] == '#') continue;
        std::istringstream ls(line);
        std::string kind;
        ls >> kind;
        if (kind == "texture") {
            int id;
            ManifestSheet s;
            if (ls >> id >> s.file >> s.width >> s.height) {
                m.sheets[id] = s;
                continue;
            }
        } else if (kind == "frame") {
            ManifestFrame f;
            if (ls >> f.texture >> f.width >> f.height >> f.frame) {
                std::string flag;
                if (ls >> flag) f.shared = flag == "shared";
                // The flag is optional, but a word other than "shared" makes the line a bad one.
                if (flag.empty() || f.shared) {
                    m.frames.push_back(f);
                    continue;
                }
            }
        }
        // Only the first bad line is reported; reading goes on, so later good lines still land in
        // the manifest.
        if (m.error.empty()) m.error = path + ": bad line " + std::to_string(lineNo);
    }
    return m;
}

FrameBox frameBox(int sheetWidth, int w, int h, int frame) {
    // The renderer rounds the size up to powers of two before it counts columns.
    int sw = 1;
    while (sw < sheetWidth) sw *= 2;
    // A sheet 300 wide counts as 512, which gives 8 columns of 64. Frame 10 at 64x64 is then
    // column 2, row 1, so its box starts at (128, 64).
    int columns = w > 0 ? sw / w : 0;
    if (columns == 0 || frame < 0) return {0, 0, -1, -1};
    return {(frame % columns) * w, (frame / columns) * h, w, h};
}

SheetChecker::SheetChecker(TextureManifest manifest, std::string dir)
    : manifest_(std::move(manifest)), dir_(std::move(dir)) {}

const SheetImage* SheetChecker::image(int texture) {
    auto it = images_.find(texture);
    if (it != images_.end()) return it->second.rgba.empty() ? nullptr : &it->second;
    // The entry is made before loading, so a failed load leaves an empty image behind and is not
    // tried again. Map entries keep their address, so pointers returned earlier stay valid as more
    // sheets load.
    SheetImage& img = images_[texture];
    auto sheet = manifest_.sheets.find(texture);
    if (sheet == manifest_.sheets.end()) return nullptr;
    auto bytes = readDataFile(dir_ + sheet->second.file);
    if (!bytes) return nullptr;
    int w, h, n;
    // The final 4 asks for RGBA whatever the file holds, which the size of the copy below and the
    // alpha lookup in checkFrame rely on.
    unsigned char* px = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes->data()),
                                              int(bytes->size()), &w, &h, &n, 4);
    if (!px) return nullptr;
    img.width = w;
    img.height = h;
    img.rgba.assign(px, px + size_t(w) * h * 4);
    stbi_image_free(px);
    return &img;
}

std::string SheetChecker::checkFrame(int texture, int w, int h, int frame) {
    std::ostringstream what;
    what << "texture " << texture << " frame " << frame << " (" << w << "x" << h << "): ";
    const SheetImage* img = image(texture);
    if (!img) return what.str() + "no sheet image";
    if (w <= 0 || h <= 0 || frame < 0) return what.str() + "not a frame";
    FrameBox box = frameBox(img->width, w, h, frame);
    if (box.w < 0) return what.str() + "wider than its sheet";
    int x0 = box.x, y0 = box.y;
    // Tested against the real size, not the rounded one: on a sheet 300 wide, frame 4 of width 64
    // spans 256 to 320 and is refused.
    if (x0 + w > img->width || y0 + h > img->height) return what.str() + "outside its sheet";
    // Drawn: at least 1% of the cell visibly covered.
    long drawn = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            if (img->rgba[(size_t(y) * img->width + x) * 4 + 3] >= 8) ++drawn;
    // In whole numbers, a 64x64 cell has 4096 pixels, so 40 visible ones (4000) count as blank and
    // 41 (4100) pass.
    if (drawn * 100 < long(w) * h) return what.str() + "blank cell";
    return "";
}
