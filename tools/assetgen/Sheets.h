// The texture sheets: one table of every (texture, frame size, frames) the game draws, the sheet list,
// and the context a sheet's drawing code works in.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "Raster.h"
#include "Text.h"

namespace art {

// One use of a sheet: frames of size w x h. The frame list is text: "0-4,10,12-14".
// shared: the frames have no picture of their own, they lie inside a larger frame
// drawn to suit them (recorded in the manifest, not drawn separately).
struct Use {
  int tex, w, h;
  const char* frames;
  bool shared = false;
};

struct Sheet;
using DrawFn = void (*)(Sheet&);

struct SheetDef {
  int tex;
  const char* file;
  int w, h;
  DrawFn draw;  // nullptr: an unused id, left transparent
};

const std::vector<Use>& uses();
const std::vector<SheetDef>& sheetDefs();
std::vector<int> parseFrames(const char* list);

// Pixel rectangle of frame f of size fw x fh on a sheet sw wide (counted row by row from the top-left).
struct Rect {
  int x, y, w, h;
};
Rect frameRect(int sheetW, int fw, int fh, int frame);

struct Sheet {
  const SheetDef& def;
  const Font& font;
  Canvas canvas;
  Sheet(const SheetDef& d, const Font& f) : def(d), font(f), canvas(d.w, d.h) {}

  // Frames of this sheet used at size fw x fh (own pictures only).
  std::vector<int> frames(int fw, int fh) const;
  // Draws every used frame of size fw x fh: fn(frame, cell) draws into a cell canvas pasted at its place.
  void each(int fw, int fh, const std::function<void(int, Canvas&)>& fn);
  // Draws one frame of size fw x fh.
  void one(int fw, int fh, int frame, const std::function<void(Canvas&)>& fn, bool mirror = false);
  uint32_t seed() const { return 0x5EED0000u + uint32_t(def.tex) * 7919u; }
};

// Drawing code, by family.
void drawHeroSheet(Sheet& s);        // 6-9
void drawPortraits(Sheet& s);        // 10, 23 portraits
void drawSlime(Sheet& s);            // 11
void drawBurrower(Sheet& s);         // 12
void drawExploder(Sheet& s);         // 13
void drawDrainer(Sheet& s);          // 14
void drawTargetBoard(Sheet& s);      // 18
void drawBigSlime(Sheet& s);         // 56
void drawHatchling(Sheet& s);        // 67
void drawWolf(Sheet& s);             // 57
void drawSnake(Sheet& s);            // 54
void drawKeeper(Sheet& s);           // 61
void drawKeeperPicture(Sheet& s);    // 53
void drawKeeperHold(Sheet& s);       // 68
void drawForestBackground(Sheet& s); // 0
void drawDesertBackground(Sheet& s); // 63
void drawForestTiles(Sheet& s);      // 1
void drawDesertTiles(Sheet& s);      // 64
void drawDriftLayer(Sheet& s);       // 60
void drawLevelObjects(Sheet& s);     // 4
void drawProps(Sheet& s);            // 19
void drawEffects(Sheet& s);          // 20
void drawAuras(Sheet& s);            // 55
void drawScreenGlow(Sheet& s);       // 25
void drawScreenFlash(Sheet& s);      // 26
void drawDrainBeam(Sheet& s);        // 65
void drawKeyCaps(Sheet& s);          // 2
void drawEditorHandles(Sheet& s);    // 3
void drawChatBox(Sheet& s);          // 21
void drawCursors(Sheet& s);          // 22
void drawBars(Sheet& s);             // 23
void drawBalanceBar(Sheet& s);       // 24
void drawHudPanel(Sheet& s);         // 27
void drawTextPanels(Sheet& s);       // 28
void drawDigits(Sheet& s);           // 29
void drawSkillSlot(Sheet& s);        // 30
void drawRoomListBackground(Sheet& s);  // 31
void drawRoomViewBackground(Sheet& s);  // 32
void drawLobbyButtons(Sheet& s);     // 33
void drawCheckBox(Sheet& s);         // 34
void drawDialogs(Sheet& s);          // 35
void drawOverlays(Sheet& s);         // 36
void drawMainMenuBackground(Sheet& s);  // 37
void drawMenuButtons(Sheet& s);      // 38
void drawPages(Sheet& s);            // 39
void drawBlack(Sheet& s);            // 40
void drawBrowserPictures(Sheet& s);  // 41
void drawLevelPictures(Sheet& s);    // 42
void drawSplash(Sheet& s);           // 43
void drawLogoSplash(Sheet& s);       // 44
void drawSequencePictures(Sheet& s); // 45
void drawLoadingPicture(Sheet& s);   // 46
void drawSkillIcons(Sheet& s);       // 47
void drawSidePictures(Sheet& s);     // 48
void drawSmallButtons(Sheet& s);     // 49
void drawInventorySlot(Sheet& s);    // 50
void drawItemIcons(Sheet& s);        // 51
void drawTalentButtons(Sheet& s);    // 58
void drawOwnRow(Sheet& s);           // 59
void drawClassTitles(Sheet& s);      // 66
void drawTalentArrows(Sheet& s);     // 69

}  // namespace art
