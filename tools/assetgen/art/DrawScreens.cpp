// Full-screen pictures, menu art, level pictures and the picture-browser and story pictures.
#include <algorithm>

#include "Figure.h"
#include "Kit.h"
#include "Output.h"

namespace art {

namespace {

// Sky over rolling hills with pine trees, in the box (0,0)-(w,h) of the canvas.
void landscape(Canvas& c, float w, float h, Rgba skyTop, Rgba skyLow, Rgba hillFar, Rgba hillNear, uint32_t seed,
               bool pines) {
  // The sky runs from skyTop at row 0 towards skyLow at the bottom; the hills drawn next cover its
  // lower part.
  for (int y = 0; y < int(h); ++y)
    for (int x = 0; x < int(w); ++x) c.over(x, y, mix(skyTop, skyLow, y / h), 1);
  // Layers go from far to near and each fills its columns down to the bottom, so this order lets
  // near hills cover far ones. In a picture 768 high the ridges are based at rows 422, 522 and
  // 622, with swings of 92, 69 and 46.
  for (int layer = 0; layer < 3; ++layer) {
    Rgba col = mix(hillFar, hillNear, layer / 2.0f);
    float base = h * (0.55f + 0.13f * layer), amp = h * (0.12f - 0.03f * layer);
    for (int x = 0; x < int(w); ++x) {
      // Dividing by a third of the width makes the noise run over three units whatever the
      // picture's size, so small pictures get hills as broad in proportion as large ones.
      float top = base - amp * fbm(x / (w / 3.0f), layer * 7.0f, 1000, 3, seed + layer);
      for (int y = int(top); y < int(h); ++y) c.over(x, y, shade(col, 1 - 0.25f * (y - top) / h), 1);
      // Trees may stand only in every 23rd column, shifted by 7 per layer, and the hash drops some
      // of those. The spacing is in pixels: the far layer has 45 such columns at width 1024 but 12
      // at width 256.
      if (pines && x % 23 == (layer * 7) % 23 && hashUnit(x, layer, seed) > 0.35f) {
        // Nearer trees are taller: in a picture 512 high a hash of 0.5 gives about 44 pixels in
        // the far layer and 78 in the near one.
        float th = h * (0.06f + 0.05f * hashUnit(x, layer + 9, seed)) * (1 + layer * 0.4f);
        for (int k = 0; k < 3; ++k) {
          // Three overlapping triangles, narrower towards the tip. The lowest reaches 0.1 th below
          // the ridge so the tree does not float, and the highest ends 1.15 th above it.
          float yy = top - th * (0.25f + 0.3f * k), ww = th * (0.45f - 0.1f * k);
          polygon(c, {{x - ww, yy + th * 0.35f}, {float(x), yy - th * 0.3f}, {x + ww, yy + th * 0.35f}}, shade(col, 0.8f));
        }
      }
    }
  }
}

// The glow comes first so that it lies behind the letters, and it grows with the text: size 110
// gets a radius of 330.
void title(Canvas& c, const Font& f, const std::string& s, float x, float y, float px) {
  glow(c, {x, y}, px * 3, hex(0xFFE0A0, 0.25f));
  f.draw(c, s, x, y, px, hex(0xFFE6A8), 0, px / 14, hex(0x1A1008, 0.9f));
}

// Call this last, so that the picture's content does not paint over the gold line. h may be less
// than the canvas height when only the upper part is framed.
void frameBorder(Canvas& c, float w, float h) { roundRectLine(c, 4, 4, w - 4, h - 4, 14, 6, pal::gold); }

// Draws the four classes from left to right, so a later hero overlaps an earlier one when step is
// small. Class 0 takes pose 0 and the others pose 1.
void heroLine(Canvas& c, float x0, float y, float step, float scale) {
  for (int cls = 0; cls < 4; ++cls) heroFigure(c, cls, {x0 + cls * step, y}, scale, heroPose(cls, cls == 0 ? 0 : 1));
}

// m is the middle of the cluster's foot and the shards rise from it. At scale 1 they are 44, 62,
// 80, 62 and 44 high; each is 28 wide but only 26 from the next, so they join without gaps.
void crystals(Canvas& c, P m, float s) {
  glow(c, m, 120 * s, hex(0x80E0FF, 0.5f));
  for (int i = -2; i <= 2; ++i) {
    P b = m + P{i * 26 * s, 0};
    float hgt = (80 - 18 * std::abs(i)) * s, wd = 14 * s;
    polygon(c, {b + P{-wd, 0}, b + P{-wd * 0.6f, -hgt * 0.8f}, b + P{0, -hgt}, b + P{wd * 0.6f, -hgt * 0.8f}, b + P{wd, 0}},
            Linear{b - P{wd, 0}, b + P{wd, 0}, hex(0xA8F4FF), hex(0x2A6AC0)});
  }
}

// Sand hills are the same landscape without pines. The sun's glow is added afterwards, so it also
// brightens hill pixels within its radius.
void dunes(Canvas& c, float w, float h, uint32_t seed) {
  landscape(c, w, h, hex(0xF0A860), hex(0xFFE0A0), hex(0xD8A060), hex(0xC88A48), seed, false);
  glow(c, {w * 0.75f, h * 0.3f}, h * 0.2f, hex(0xFFF4D0, 0.9f));
}

}  // namespace

void drawRoomListBackground(Sheet& s) {
  s.one(1024, 768, 0, [&](Canvas& c) {
    backdrop(c, hex(0x1C2238), hex(0x0A0C16), 0.6f);
    // Drawn before the panel, whose fill is partly transparent, so the lines still show faintly
    // through it.
    for (int i = 0; i < 24; ++i) capsule(c, {0, 64.0f + i * 32}, {1024, 64.0f + i * 32}, 0.6f, hex(0xFFFFFF, 0.04f));
    // Behind the seven room rows (pixel rows 128 to 576) and above the Host and Back buttons.
    panel(c, 96, 112, 928, 592, 20, hex(0x202842, 0.85f), hex(0x0E111C, 0.9f), hex(0x8A7A50), 3);
    title(c, s.font, "Rooms", 512, 56, 56);
  });
}

void drawRoomViewBackground(Sheet& s) {
  s.one(1024, 768, 0, [&](Canvas& c) {
    backdrop(c, hex(0x24203A), hex(0x0C0A16), 0.6f);
    // Seeding from the sheet puts the motes in the same places on every run.
    Rng rng(s.seed());
    motes(c, rng, 60, hex(0xFFE0A0, 0.4f), 4, 14, 768);
    // Left: the four slot rows (centred on pixel rows 166 + 64 i); right: level picture and buttons.
    panel(c, 48, 120, 652, 412, 18, hex(0x262B46, 0.85f), hex(0x10121E, 0.9f), hex(0x8A7A50), 3);
    // The dividers at 198, 262 and 326 lie halfway between the slot centres 166, 230, 294 and 358;
    // move them together with the slots.
    for (int i = 1; i < 4; ++i) capsule(c, {64, 134.0f + 64 * i}, {636, 134.0f + 64 * i}, 1, hex(0xD9A93A, 0.35f));
    panel(c, 690, 56, 976, 730, 18, hex(0x262B46, 0.7f), hex(0x10121E, 0.8f), hex(0x8A7A50), 3);
    // 350 is the middle of the left panel, which spans 48 to 652, not of the screen.
    title(c, s.font, "Your party", 350, 70, 44);
  });
}

void drawMainMenuBackground(Sheet& s) {
  s.one(1024, 768, 0, [&](Canvas& c) {
    landscape(c, 1024, 768, hex(0x1A1030), hex(0xE8B888), hex(0x4A4A6A), hex(0x1E2A1E), s.seed(), true);
    // The shared bar's two sides: a dark moon and a bright sun.
    glow(c, {180, 170}, 160, hex(0x8A60D0, 0.5f));
    // The gradient's centre sits up and left of the disc's centre, which makes the flat circle
    // look like a lit ball. The moon at 180 and the sun at 844 are both 332 from the middle of the
    // screen.
    circle(c, {180, 170}, 60, Radial{{160, 150}, 80, hex(0x3A2A5A), hex(0x0E0818)});
    glow(c, {844, 170}, 170, hex(0xFFF4D0, 0.7f));
    circle(c, {844, 170}, 60, Radial{{830, 150}, 80, hex(0xFFFFFF), hex(0xF0E0B0)});
    heroLine(c, 640, 760, 100, 0.75f);  // below the side picture, right of the buttons
    title(c, s.font, "Tessarandel", 512, 100, 110);
  });
}

void drawBlack(Sheet& s) {
  // A corner radius of 0 lets the black reach right into the four corners.
  s.one(1024, 768, 0, [](Canvas& c) { roundRect(c, 0, 0, 1024, 768, 0, hex(0x000000)); });
}

void drawSplash(Sheet& s) {
  s.one(1024, 768, 0, [&](Canvas& c) {
    backdrop(c, hex(0x101018), hex(0x000000), 0.7f);
    // 384 is (1024 - 256) / 2, which centres the logo; a logo of another size needs another x, as
    // with 192 and 416 in drawLogoSplash.
    c.paste(drawLogo(256), 384, 200);
    s.font.draw(c, "A co-operative adventure for one to four heroes", 512, 560, 34, hex(0xD8D0C0));
  });
}

void drawLogoSplash(Sheet& s) {
  s.one(1024, 768, 0, [&](Canvas& c) {
    backdrop(c, hex(0x1A1428), hex(0x050308), 0.7f);
    glow(c, {512, 330}, 360, hex(0xFFE0A0, 0.25f));
    c.paste(drawLogo(192), 416, 150);
    title(c, s.font, "Tessarandel", 512, 480, 120);
  });
}

void drawLoadingPicture(Sheet& s) {
  s.one(1024, 768, 0, [&](Canvas& c) {
    landscape(c, 1024, 768, hex(0x05060C), hex(0x1A2030), hex(0x141A24), hex(0x080A0E), s.seed(), true);
    Rng rng(s.seed());
    motes(c, rng, 90, hex(0xC0FF90, 0.6f), 3, 8, 700);  // the game writes its loading lines over this
  });
}

void drawBrowserPictures(Sheet& s) {
  // Each frame adds its own offset to the sheet's seed, so the hills differ between pictures yet
  // stay the same from run to run. Frames from 3 up take the desert branch.
  s.each(512, 512, [&](int f, Canvas& c) {
    if (f == 0) {
      landscape(c, 512, 512, hex(0x3A5A9A), hex(0xC8E0F0), hex(0x6A8A6A), hex(0x2E5A26), s.seed(), true);
      heroLine(c, 80, 470, 118, 1.4f);
    } else if (f == 1) {
      landscape(c, 512, 512, hex(0x10301A), hex(0x5A8A5A), hex(0x2A4A2A), hex(0x10200E), s.seed() + 1, true);
      heroFigure(c, Knight, {180, 470}, 1.6f, heroPose(Knight, 2));
      heroFigure(c, Mage, {330, 470}, 1.6f, heroPose(Mage, 41));
    } else if (f == 2) {
      landscape(c, 512, 512, hex(0x101830), hex(0x405080), hex(0x303A5A), hex(0x141A2A), s.seed() + 2, true);
      crystals(c, {256, 400}, 1.6f);
      heroFigure(c, Healer, {110, 480}, 1.3f, heroPose(Healer, 3));
    } else {
      dunes(c, 512, 512, s.seed() + 3);
      heroFigure(c, Gunner, {256, 430}, 1.5f, heroPose(Gunner, 40));
    }
    frameBorder(c, 512, 512);
  });
}

// The sequence page's buttons stand at y -150 (rows 432 to 480 of a picture
// drawn at y 50); the picture ends above them.
constexpr int kSequenceClearRow = 420;

void drawSequencePictures(Sheet& s) {
  s.each(512, 512, [&](int f, Canvas& c) {
    if (f == 0) {  // the balance of BLACK and WHITE
      // A hard split at column 256; the glow and the logo, centred on that seam, go over it
      // afterwards.
      for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x) c.over(x, y, x < 256 ? hex(0x120C1C) : hex(0xF4F0E4), 1);
      glow(c, {256, 256}, 220, hex(0xFFD060, 0.4f));
      c.paste(drawLogo(192), 160, 160);
    } else if (f == 1) {  // the forest wakes
      landscape(c, 512, 512, hex(0x0A1A10), hex(0x3A6A3A), hex(0x1A3A1A), hex(0x0A1808), s.seed(), true);
      for (float x : {170.0f, 330.0f}) glow(c, {x, 260}, 30, hex(0xA0FF60, 0.9f));
    } else {  // the chase
      dunes(c, 512, 512, s.seed() + 2);
      // Row 395 keeps the heroes' anchor above kSequenceClearRow; whatever is drawn below that row
      // is wiped afterwards.
      heroLine(c, 60, 395, 70, 0.9f);
    }
    // The page's Next and OK buttons sit over the bottom of the picture:
    // that strip stays clear so they show.
    for (int y = kSequenceClearRow; y < 512; ++y)
      for (int x = 0; x < 512; ++x) std::fill_n(c.at(x, y), 4, 0.0f);
    // Framed after the wipe and only to the clear row, so the lower edge of the border survives.
    // The wipe itself must follow the drawing, since landscape fills to the last row.
    frameBorder(c, 512, kSequenceClearRow);
  });
}

void drawLevelPictures(Sheet& s) {
  s.each(256, 256, [&](int f, Canvas& c) {
    // Indexed by frame, so f must stay below 3: a further picture needs a name here as well as a
    // branch.
    const char* names[3] = {"First Encounter", "The Forest Crystals", "The Chase"};
    if (f == 0) {
      landscape(c, 256, 256, hex(0x5A8AD0), hex(0xD0E8F0), hex(0x7AA06A), hex(0x3A7A2C), s.seed(), true);
      ellipse(c, {150, 206}, 30, 22, Radial{{140, 196}, 36, hex(0xA8F080), hex(0x3A9A28)});
      circle(c, {160, 200}, 4, pal::ink);
      circle(c, {172, 200}, 4, pal::ink);
      heroFigure(c, Knight, {80, 236}, 0.8f, heroPose(Knight, 2));
    } else if (f == 1) {
      landscape(c, 256, 256, hex(0x101830), hex(0x405080), hex(0x303A5A), hex(0x141A2A), s.seed() + 1, true);
      crystals(c, {128, 220}, 0.9f);
    } else {
      dunes(c, 256, 256, s.seed() + 2);
      heroLine(c, 40, 236, 34, 0.45f);
      // The circles stand 5 apart with radii from 9 down to 5.1, so they merge into one tapering,
      // wavy body. The head comes after them to cover its front end.
      for (int i = 0; i < 14; ++i) circle(c, {170.0f + i * 5, 212 + 8 * std::sin(i * 0.7f)}, 9 - i * 0.3f, hex(0x3E8A3A));
      circle(c, {168, 208}, 12, hex(0x4E9A4A));
      circle(c, {164, 204}, 2.5f, hex(0xFFE040));
    }
    // The half-clear strip keeps the name readable over the picture. The text is placed at the
    // strip's middle, (128, 26), and fitted to 228 against a strip 240 wide.
    roundRect(c, 8, 8, 248, 44, 8, Solid{hex(0x000000, 0.5f)});
    s.font.draw(c, names[f], 128, 26, s.font.fit(names[f], 24, 228), hex(0xFFE6A8));
    frameBorder(c, 256, 256);
  });
}

void drawSidePictures(Sheet& s) {
  s.each(400, 512, [&](int f, Canvas& c) {
    backdrop(c, hex(0x242A44), hex(0x0C0E18), 0.7f);
    P m{200, 256};
    glow(c, m, 190, hex(0xFFE0A0, 0.25f));
    const Rgba steel = hex(0xD0D8E4), gold = pal::gold;
    // Each case draws only its emblem; the backdrop and glow before the switch and the gold rim
    // after it are common to all frames.
    switch (f) {
      case 0:  // Play: crossed sword and staff over a shield
        // The shield goes first so the weapons lie on top, and the staff crosses over the sword
        // because it is drawn later.
        polygon(c, {{120, 150}, {280, 150}, {272, 280}, {200, 370}, {128, 280}}, hex(0xB33A2E));
        roundRectLine(c, 124, 152, 276, 300, 20, 6, gold);
        capsule(c, {110, 110}, {300, 400}, 9, steel);
        capsule(c, {290, 110}, {100, 400}, 7, hex(0x9A7040));
        glow(c, {290, 110}, 40, hex(0xFFF2A0, 0.9f));
        break;
      case 1:  // Tutorial: an open book
        polygon(c, {{60, 200}, {200, 230}, {200, 380}, {60, 350}}, hex(0xF0E6C8));
        polygon(c, {{340, 200}, {200, 230}, {200, 380}, {340, 350}}, hex(0xE6DAB8));
        // The lines drop 22 over 100 pixels towards the spine, close to the slope of the page
        // edges, so the writing seems to lie on the paper.
        for (int i = 0; i < 6; ++i) {
          capsule(c, {80, 230.0f + i * 20}, {180, 252.0f + i * 20}, 2, hex(0x6A5030, 0.7f));
          capsule(c, {220, 252.0f + i * 20}, {320, 230.0f + i * 20}, 2, hex(0x6A5030, 0.7f));
        }
        break;
      case 2:  // picture browser: a framed landscape
        roundRect(c, 90, 150, 310, 360, 8, gold);
        {
          // landscape paints from (0, 0), so the small view needs its own canvas. Pasted at (100,
          // 160), its 200 x 190 pixels leave a gold edge of 10 on each side.
          Canvas pic(200, 190);
          landscape(pic, 200, 190, hex(0x3A5A9A), hex(0xC8E0F0), hex(0x6A8A6A), hex(0x2E5A26), s.seed(), true);
          c.paste(pic, 100, 160);
        }
        break;
      case 3:  // Options: a gear
        polygon(c, starPoints(m, 110, 86, 10, 0), steel);
        // The hub has the backdrop's upper colour, so it reads as a hole through the gear.
        circle(c, m, 40, hex(0x242A44));
        ring(c, m, 70, 6, hex(0x9AA4B4));
        break;
      case 4:  // story: a scroll
        roundRect(c, 110, 130, 290, 390, 6, hex(0xEADBB0));
        // The rolls are centred on the sheet's top and bottom edges, 130 and 390, and hide them.
        capsule(c, {96, 130}, {304, 130}, 14, hex(0xC8A870));
        capsule(c, {96, 390}, {304, 390}, 14, hex(0xC8A870));
        for (int i = 0; i < 8; ++i) capsule(c, {136, 170.0f + i * 26}, {264, 170.0f + i * 26}, 3, hex(0x6A5030, 0.7f));
        break;
      case 5:  // Quit: a door ajar
        roundRect(c, 120, 120, 280, 400, 8, hex(0x2A1A10));
        // The leaf is 264 high at the left but 230 at its free edge, so it seems to swing away.
        // The light is centred at 262, in the gap between that edge at 240 and the frame at 280.
        polygon(c, {{130, 128}, {240, 150}, {240, 380}, {130, 392}}, hex(0x8A5A30));
        circle(c, {224, 270}, 8, gold);
        glow(c, {262, 260}, 80, hex(0xFFE8A0, 0.6f));
        break;
    }
    roundRectLine(c, 6, 6, 394, 506, 18, 5, gold);
  });
}

}  // namespace art
