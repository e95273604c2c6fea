/*
 * Holds the tables that say which frames exist and how each sheet is made, and places finished
 * frames on a sheet. A drawing function receives a Sheet and asks for a frame size; the matching
 * rows of uses() are parsed into frame numbers, each is drawn in its own small canvas, and that
 * canvas is pasted at the spot computed from the sheet width. Frame numbers therefore mean
 * something only together with a frame size and a sheet width. The tables are constant, and the
 * state that changes is the Sheet's canvas.
 */
#include "Sheets.h"

#include <cstdlib>
#include <stdexcept>

namespace art {

// Every frame the game draws, by sheet and frame size. The drawing code draws exactly these
// frames and the manifest records exactly these regions.
const std::vector<Use>& uses() {
  // Frame numbers count in a grid of their own row's size: on the 512-wide sheet 1, frame 7 is at
  // (448, 0) as 64x64 but at (384, 128) as 128x128. A shared row must fall inside a frame that is
  // drawn: on the 2048-wide sheet 33, 64x64 frame 96 starts at (0, 192), just where 512x64 frame
  // 12 does.
  static const std::vector<Use> table = {
      {0, 512, 512, "0"},
      {1, 64, 64, "0-20,24-29"},
      {1, 128, 128, "7-10,12,14,16,17,19-21,23-26,31"},
      {2, 64, 64, "2,3,6,7,11"},
      {3, 128, 128, "0-2"},
      {4, 128, 128, "0-6,16,20,21,23,32-37"},
      {6, 192, 192, "0-4,10-14,20-27,30-37,40-42,44-47,50-52,54-57,60-64,66,70-74,76"},
      {7, 192, 192, "0-4,10-14,20-27,30-37"},
      {8, 192, 192, "0-4,10-14,20-27,30-37,40,50"},
      {9, 192, 192, "0-4,10-14,20-27,30-37,40-42,50-52"},
      {10, 128, 160, "0-3"},
      {11, 192, 192, "0-13"},
      {12, 192, 192, "0,1,5-8,10-12,15-18,20-23"},
      {13, 192, 192, "0,1,5,6"},
      {14, 192, 192, "0-2,5-7,10,15"},
      {18, 192, 192, "0,11,12"},
      {19, 64, 64, "0,3,4,8"},
      {20, 32, 32, "24"},
      {20, 32, 64, "4,5"},
      {20, 64, 64, "0,1,3,8,9,13-23,28-31,144-151"},
      {20, 64, 128, "16,17"},
      {20, 128, 64, "5"},
      {20, 128, 128, "9,10,12-19,22,23,40-46,48-50"},
      {20, 192, 192, "10-14"},
      {20, 256, 64, "1,6,18,22"},
      {21, 512, 58, "0"},
      {22, 64, 64, "0-13,16-19,22"},
      {22, 128, 64, "10"},
      {22, 128, 128, "6"},
      {23, 64, 64, "4-7"},
      {23, 256, 32, "0,2,5,7"},
      {23, 256, 64, "2,4"},
      {24, 512, 64, "0"},
      {24, 64, 64, "8-10"},
      {24, 512, 128, "1"},
      {24, 64, 128, "16"},
      {25, 512, 384, "0,1"},
      {26, 512, 384, "0,1"},
      {27, 1024, 256, "0"},
      {28, 512, 256, "0,1"},
      {29, 128, 128, "0-9,16-25,32-41"},
      {29, 256, 128, "5,6"},
      {30, 128, 128, "0-50"},
      {31, 1024, 768, "0"},
      {32, 1024, 768, "0"},
      {33, 256, 64, "0-23,32,40,48"},
      {33, 512, 64, "12,14"},
      {33, 64, 64, "96", true},  // the left end of room row 12 is a plain highlight fill
      {34, 64, 64, "0-3"},
      {35, 512, 512, "0-3"},
      {35, 1024, 512, "2"},
      {36, 256, 256, "0,1"},
      {36, 512, 256, "1,2"},
      {37, 1024, 768, "0"},
      {38, 256, 64, "0-6,8-14,16-22"},
      {39, 512, 512, "0-4"},
      {40, 1024, 768, "0"},
      {41, 512, 512, "0-3"},
      {42, 256, 256, "0-2"},
      {43, 1024, 768, "0"},
      {44, 1024, 768, "0"},
      {45, 512, 512, "0-2"},
      {46, 1024, 768, "0"},
      {47, 64, 64, "0-15"},
      {48, 400, 512, "0-5"},
      {49, 64, 96, "0-3"},
      {50, 128, 128, "0"},
      {51, 64, 64, "0-8,10"},
      {53, 192, 192, "0"},
      {54, 384, 384, "0-3,5-8,10-12,15-17,20-23"},
      {54, 192, 192, "0", true},  // the Snake's head, the top-left quarter of its first frame
      {55, 256, 256, "0-6,8-12"},
      {56, 192, 192, "0-3,5-8,10-13,15,16"},
      {57, 256, 256, "0-5,8-13,16-18,20-22,24,28"},
      {58, 64, 64, "0-2,4-6"},
      {59, 574, 64, "0"},
      {60, 1024, 1024, "0-3"},
      {61, 192, 192, "0-2,10-12,20-22,30-32,40,41,51-54,60-62,70-72,80-82,90-92"},
      {63, 512, 512, "0"},
      {64, 128, 128, "0-5"},
      {64, 64, 64, "72-76,80-84,96,97,101,104,105,112,113,120,121"},
      {65, 256, 64, "0-3"},
      {66, 256, 64, "0-3"},
      {67, 192, 192, "0-3,5-8,10-12,15-17"},
      {68, 384, 384, "5-7"},
      {69, 128, 128, "1,2,17,18"},
  };
  return table;
}

// Each row sits at the index equal to its tex, with placeholder rows filling the unused ids, so
// check draw for nullptr before calling it. Sheet keeps a reference to its row, which stays valid
// because the table is static. Changing a width here changes the column count and so moves the
// frames.
const std::vector<SheetDef>& sheetDefs() {
  static const std::vector<SheetDef> table = {
      {0, "forestBackground.png", 512, 512, drawForestBackground},
      {1, "forestTiles.png", 512, 1024, drawForestTiles},
      {2, "keyCaps.png", 256, 256, drawKeyCaps},
      {3, "editorHandles.png", 512, 128, drawEditorHandles},
      {4, "levelObjects.png", 2048, 512, drawLevelObjects},
      {5, "unused05.png", 64, 64, nullptr},
      {6, "knight.png", 2048, 2048, drawHeroSheet},
      {7, "healer.png", 2048, 1024, drawHeroSheet},
      {8, "gunner.png", 2048, 2048, drawHeroSheet},
      {9, "mage.png", 2048, 2048, drawHeroSheet},
      {10, "classPortraits.png", 512, 256, drawPortraits},
      {11, "slime.png", 1024, 1024, drawSlime},
      {12, "burrower.png", 1024, 1024, drawBurrower},
      {13, "exploder.png", 1024, 512, drawExploder},
      {14, "drainer.png", 1024, 1024, drawDrainer},
      {15, "unused15.png", 64, 64, nullptr},
      {16, "unused16.png", 64, 64, nullptr},
      {17, "unused17.png", 64, 64, nullptr},
      {18, "targetBoard.png", 1024, 1024, drawTargetBoard},
      {19, "props.png", 256, 256, drawProps},
      {20, "effects.png", 1024, 1024, drawEffects},
      {21, "chatBox.png", 512, 64, drawChatBox},
      {22, "cursors.png", 256, 512, drawCursors},
      {23, "bars.png", 512, 256, drawBars},
      {24, "balanceBar.png", 512, 512, drawBalanceBar},
      {25, "screenGlow.png", 1024, 512, drawScreenGlow},
      {26, "screenFlash.png", 1024, 512, drawScreenFlash},
      {27, "hudPanel.png", 1024, 256, drawHudPanel},
      {28, "textPanels.png", 512, 512, drawTextPanels},
      {29, "damageDigits.png", 2048, 512, drawDigits},
      {30, "skillSlot.png", 1024, 1024, drawSkillSlot},
      {31, "roomListBackground.png", 1024, 1024, drawRoomListBackground},
      {32, "roomViewBackground.png", 1024, 1024, drawRoomViewBackground},
      {33, "lobbyButtons.png", 2048, 512, drawLobbyButtons},
      {34, "checkBox.png", 256, 64, drawCheckBox},
      {35, "dialogs.png", 2048, 1024, drawDialogs},
      {36, "overlays.png", 1024, 512, drawOverlays},
      {37, "mainMenuBackground.png", 1024, 1024, drawMainMenuBackground},
      {38, "menuButtons.png", 2048, 256, drawMenuButtons},
      {39, "pages.png", 2048, 1024, drawPages},
      {40, "black.png", 1024, 1024, drawBlack},
      {41, "browserPictures.png", 1024, 1024, drawBrowserPictures},
      {42, "levelPictures.png", 512, 512, drawLevelPictures},
      {43, "splash.png", 1024, 1024, drawSplash},
      {44, "logoSplash.png", 1024, 1024, drawLogoSplash},
      {45, "sequencePictures.png", 1024, 1024, drawSequencePictures},
      {46, "loading.png", 1024, 1024, drawLoadingPicture},
      {47, "skillIcons.png", 256, 256, drawSkillIcons},
      {48, "sidePictures.png", 2048, 1024, drawSidePictures},
      {49, "smallButtons.png", 256, 128, drawSmallButtons},
      {50, "inventorySlot.png", 128, 128, drawInventorySlot},
      {51, "itemIcons.png", 256, 256, drawItemIcons},
      {52, "unused52.png", 64, 64, nullptr},
      {53, "keeperPicture.png", 256, 256, drawKeeperPicture},
      {54, "snake.png", 2048, 2048, drawSnake},
      {55, "auras.png", 2048, 512, drawAuras},
      {56, "bigSlime.png", 1024, 1024, drawBigSlime},
      {57, "wolf.png", 2048, 1024, drawWolf},
      {58, "talentButtons.png", 256, 128, drawTalentButtons},
      {59, "ownRow.png", 1024, 64, drawOwnRow},
      {60, "driftLayer.png", 2048, 2048, drawDriftLayer},
      {61, "keeper.png", 2048, 2048, drawKeeper},
      {62, "unused62.png", 64, 64, nullptr},
      {63, "desertBackground.png", 512, 512, drawDesertBackground},
      {64, "desertTiles.png", 512, 1024, drawDesertTiles},
      {65, "drainBeam.png", 256, 256, drawDrainBeam},
      {66, "classTitles.png", 256, 256, drawClassTitles},
      {67, "hatchling.png", 1024, 1024, drawHatchling},
      {68, "keeperHold.png", 2048, 1024, drawKeeperHold},
      {69, "talentArrows.png", 2048, 256, drawTalentArrows},
  };
  return table;
}

// Keeps list order and duplicates: "0-2,5" gives 0, 1, 2, 5. An empty string gives an empty list,
// and a range that runs backwards adds nothing.
std::vector<int> parseFrames(const char* list) {
  std::vector<int> out;
  const char* p = list;
  while (*p) {
    char* end;
    long a = std::strtol(p, &end, 10);
    // No number could be read. Without the throw p would never advance and the loop would not end;
    // in "3x" the 3 is accepted and the x fails on the next round.
    if (end == p) throw std::runtime_error(std::string("bad frame list ") + list);
    long b = a;
    p = end;
    if (*p == '-') {
      // Starts past the dash, since strtol would read "-4" as a negative number and leave the
      // range 0-4 empty.
      b = std::strtol(p + 1, &end, 10);
      p = end;
    }
    for (long f = a; f <= b; ++f) out.push_back(int(f));
    if (*p == ',') ++p;
  }
  return out;
}

// Width left over after the last whole column stays unused: 400-wide frames on a 2048-wide sheet
// give 5 columns and 48 spare pixels, so frame 5 opens the second row. fw must not be zero, and
// the sheet height is not checked here.
Rect frameRect(int sheetW, int fw, int fh, int frame) {
  int cols = sheetW / fw;
  // A frame wider than the sheet gives no columns, and the % below would divide by zero; the
  // negative size marks the result as unusable.
  if (cols <= 0) return {0, 0, -1, -1};
  return {(frame % cols) * fw, (frame / cols) * fh, fw, fh};
}

// Joins all matching rows in table order and parses their text again on every call. Asking sheet
// 33 for 64x64 returns nothing, because its only row of that size is shared.
std::vector<int> Sheet::frames(int fw, int fh) const {
  std::vector<int> out;
  for (const Use& u : uses())
    if (u.tex == def.tex && u.w == fw && u.h == fh && !u.shared) {
      auto f = parseFrames(u.frames);
      out.insert(out.end(), f.begin(), f.end());
    }
  return out;
}

// fn must cope with every number that uses() lists for this size, as a frame added there arrives
// here without further changes.
void Sheet::each(int fw, int fh, const std::function<void(int, Canvas&)>& fn) {
  for (int f : frames(fw, fh)) one(fw, fh, f, [&](Canvas& c) { fn(f, c); });
}

void Sheet::one(int fw, int fh, int frame, const std::function<void(Canvas&)>& fn, bool mirror) {
  Rect r = frameRect(def.w, fw, fh, frame);
  // A fresh cell is transparent and has its own origin, so fn draws from (0, 0) whatever the frame
  // number. Pixels that over() finds outside the cell are dropped instead of spilling into the
  // next frame.
  Canvas cell(fw, fh);
  fn(cell);
  // Pasting blends, so drawing the same frame twice layers the second picture over the first.
  // Mirroring stays within the cell and does not move the frame.
  canvas.paste(cell, r.x, r.y, mirror);
}

}  // namespace art
