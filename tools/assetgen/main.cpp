// assetgen-art: draws every texture sheet, the shader textures and the window icon into data/
// (run from the folder that holds data/). The output is the same bytes on every run.
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <thread>

#include "Output.h"
#include "Sheets.h"

#ifndef TS_ART_FONT
// A build may define its own path. The lettering is drawn with this font, so another font file
// changes the output.
#define TS_ART_FONT "/usr/share/fonts/truetype/crosextra/Carlito-Bold.ttf"
#endif

using namespace art;

namespace {

// v & (v - 1) clears the lowest set bit, so only a single-bit value gives 0: 256 & 255 is 0, but
// 384 & 383 is 256. Zero would pass that test too, hence v > 0.
bool powerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

// The table must fit the sheets: a frame outside its sheet is a fault of the table, not of the picture.
bool checkTables(std::ostream& err) {
  bool ok = true;
  const auto& defs = sheetDefs();
  for (size_t i = 0; i < defs.size(); ++i) {
    // The comma ties both actions to the if. Position and id must agree because the uses below
    // look up their sheet as defs[u.tex].
    if (defs[i].tex != int(i)) err << "sheet list out of order at " << i << "\n", ok = false;
    if (!powerOfTwo(defs[i].w) || !powerOfTwo(defs[i].h)) err << "sheet " << i << " is not power-of-two\n", ok = false;
  }
  for (const Use& u : uses()) {
    if (u.tex < 0 || u.tex >= int(defs.size())) {
      err << "use of unknown texture " << u.tex << "\n";
      ok = false;
      // Skips the frame checks, which would index defs out of range.
      continue;
    }
    const SheetDef& d = defs[u.tex];
    for (int f : parseFrames(u.frames)) {
      Rect r = frameRect(d.w, u.w, u.h, f);
      // frameRect is given only the sheet's width, so a frame number too high for the sheet shows
      // up here, as a rectangle past the bottom edge.
      if (r.w <= 0 || r.x + r.w > d.w || r.y + r.h > d.h) {
        err << "texture " << u.tex << " frame " << u.w << "x" << u.h << " #" << f << " lies outside its sheet\n";
        ok = false;
      }
    }
  }
  return ok;
}

// The list files are authored; they must name what the generator writes, in order.
bool checkList(const std::filesystem::path& root, const std::string& list, const std::vector<std::string>& expected,
               std::ostream& err) {
  std::ifstream in(root / "data/textures" / list);
  if (!in) {
    err << "cannot read data/textures/" << list << "\n";
    return false;
  }
  std::vector<std::string> names;
  // Names are split at white space, so a listed file name cannot contain a space.
  for (std::string n; in >> n;) names.push_back(n);
  if (names != expected) err << "data/textures/" << list << " does not list the generated files in order\n";
  return names == expected;
}

bool checkLists(const std::filesystem::path& root, std::ostream& err) {
  std::vector<std::string> sheets;
  for (const SheetDef& d : sheetDefs()) sheets.push_back(d.file);
  bool ok = checkList(root, "textures.txt", sheets, err);
  // checkList stands before && ok so that the second list is checked and reported even when the
  // first has failed.
  return checkList(root, "shaderTexture.txt", shaderTextureNames(), err) && ok;
}

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  fs::path root = argc > 1 ? fs::path(argv[1]) : fs::path(".");
  // Both checks come before any writing, so a bad table or list leaves the data folder as it was.
  if (!checkTables(std::cerr) || !checkLists(root, std::cerr)) return 1;
  try {
    fs::create_directories(root / "data/textures");
    Font font(TS_ART_FONT);
    const auto& defs = sheetDefs();
    std::atomic<size_t> next{0};
    std::mutex errMutex;
    std::string firstError;
    auto worker = [&] {
      // The atomic increment hands each index to exactly one worker, so no two threads draw or
      // write the same sheet.
      for (size_t i; (i = next++) < defs.size();) {
        try {
          Sheet s(defs[i], font);
          if (s.def.draw) s.def.draw(s);
          writePng(root / "data/textures" / s.def.file, s.canvas);
        } catch (const std::exception& e) {
          // An exception leaving a thread would end the program, so it is kept as text instead.
          // Only the first is stored, and the worker goes on with the next sheet.
          std::lock_guard<std::mutex> lock(errMutex);
          if (firstError.empty()) firstError = std::string(defs[i].file) + ": " + e.what();
        }
      }
    };
    // hardware_concurrency may return 0 when the count is unknown; the max still gives one worker.
    unsigned n = std::max(1u, std::min(16u, std::thread::hardware_concurrency()));
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < n; ++t) pool.emplace_back(worker);
    // After the joins no worker is left, so firstError can be read without the lock.
    for (auto& t : pool) t.join();
    // Thrown again on the main thread to reach the catch below, which skips the icon and the
    // manifest and returns 1.
    if (!firstError.empty()) throw std::runtime_error(firstError);

    writeShaderTextures(root / "data/textures");
    writeIcon(root);

    std::ostringstream m;
    m << "# TextureId file width height, then the frames the game draws: frame TextureId w h frame\n";
    for (const SheetDef& d : defs) m << "texture " << d.tex << " " << d.file << " " << d.w << " " << d.h << "\n";
    for (const Use& u : uses())
      for (int f : parseFrames(u.frames)) m << "frame " << u.tex << " " << u.w << " " << u.h << " " << f << "\n";
    std::string text = m.str();
    // Written last, so a run that failed earlier does not replace the manifest.
    writeFileAtomic(root / "data/textures/manifest.txt", std::vector<unsigned char>(text.begin(), text.end()));
  } catch (const std::exception& e) {
    std::cerr << "assetgen-art: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
