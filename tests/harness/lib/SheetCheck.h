// Checks texture frames against the generated sheets: a frame the game draws must lie inside
// its sheet and on a drawn cell.
#pragma once
#include <map>
#include <string>
#include <vector>

struct ManifestSheet {
    std::string file;
    int width = 0, height = 0;
};

struct ManifestFrame {
    int texture, width, height, frame;
    bool shared = false;  // lies inside a larger frame on purpose
};

struct TextureManifest {
    std::map<int, ManifestSheet> sheets;
    std::vector<ManifestFrame> frames;
    std::string error;  // empty when the file was read whole
};

// Reads data/textures/manifest.txt (or another path) through the data-file helper.
TextureManifest loadManifest(const std::string& path = "data/textures/manifest.txt");

struct SheetImage {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;  // straight alpha, row by row from the top-left
};

struct FrameBox {
    int x, y, w, h;
};
// Where frame `frame` of size w x h lies on a sheet `sheetWidth` wide (w x h of -1 when no column fits).
FrameBox frameBox(int sheetWidth, int w, int h, int frame);

class SheetChecker {
public:
    explicit SheetChecker(TextureManifest manifest, std::string dir = "data/textures/");
    // Empty when frame `frame` of size w x h on `texture` lies inside the sheet and is drawn;
    // otherwise a sentence saying what is wrong.
    std::string checkFrame(int texture, int w, int h, int frame);
    const SheetImage* image(int texture);
    const TextureManifest& manifest() const { return manifest_; }

private:
    TextureManifest manifest_;
    std::string dir_;
    std::map<int, SheetImage> images_;
};
