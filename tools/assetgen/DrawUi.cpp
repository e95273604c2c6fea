// Interface sheets: key caps, handles, cursors, bars, panels, buttons, digits, slots and check boxes.
#include "Kit.h"

namespace art {

// Paints the interface sheets from code: each draw function takes a Sheet, turns a frame number
// into a picture and writes it through the canvas it is handed. Sheet::each runs a painter over
// frames of one cell size and Sheet::one paints a single numbered cell; some sheets mix sizes, so
// a frame number has meaning only together with the cell size of its call. Frame numbers often
// pack several choices, such as label and button state, which are split with / and %. Shapes are
// layered in order, mostly from shadow to body, rim and symbol.
static void keyCap(Canvas& c, const Font& f, const std::string& label, Rgba top, Rgba bottom, Rgba ink) {
  // The shadow reaches y 61 and the cap stops at 57, so it shows as a lip 4 units high below the
  // key.
  roundRect(c, 5, 7, 59, 61, 10, hex(0x05060A, 0.6f));
  roundRect(c, 4, 3, 60, 57, 10, Linear{{0, 3}, {0, 57}, top, bottom});
  roundRectLine(c, 5, 4, 59, 56, 9, 2, hex(0x000000, 0.5f));
  roundRect(c, 10, 7, 54, 46, 7, Solid{hex(0xFFFFFF, 0.10f)});
  // Callers that paint a symbol pass an empty label, which skips the text, and then draw over the
  // finished cap. The text centre at y 28 follows the raised face, not the middle of the cell.
  if (!label.empty()) f.draw(c, label, 32, 28, f.fit(label, 26, 44), ink, 0, 1.5f, hex(0x000000, 0.6f));
}

void drawKeyCaps(Sheet& s) {
  s.each(64, 64, [&](int f, Canvas& c) {
    switch (f) {
      case 2: keyCap(c, s.font, "Q W", hex(0x5A6590), hex(0x262C44), pal::ivory); break;
      case 3: keyCap(c, s.font, "E R", hex(0x5A6590), hex(0x262C44), pal::ivory); break;
      case 6:  // locked: a padlock
        keyCap(c, s.font, "", hex(0x3A3A40), hex(0x1A1A1E), pal::ivory);
        ring(c, {32, 24}, 9, 5, hex(0xB0B0B8));
        roundRect(c, 19, 26, 45, 46, 4, Linear{{0, 26}, {0, 46}, pal::gold, pal::goldDark});
        circle(c, {32, 34}, 3.5f, pal::ink);
        capsule(c, {32, 35}, {32, 41}, 1.5f, pal::ink);
        break;
      case 7:  // blocked while the bar leans BLACK
      case 11: {  // blocked while it leans WHITE
        bool white = f == 11;
        keyCap(c, s.font, "", hex(0x30303A), hex(0x15151A), pal::ivory);
        essenceDrop(c, {32, 32}, 11, white);
        capsule(c, {14, 48}, {50, 12}, 3.5f, hex(0xE03030, 0.9f));
        break;
      }
    }
  });
}

void drawEditorHandles(Sheet& s) {
  s.each(128, 128, [&](int f, Canvas& c) {
    P m{64, 64};
    if (f == 0) {  // start marker: pale, so the red tint reads
      glow(c, m, 60, hex(0xFFFFFF, 0.35f));
      ring(c, m, 40, 6, hex(0xF0F0F0));
      polygon(c, starPoints(m, 30, 13, 5), hex(0xFFFFFF));
      ring(c, m, 40, 1.5f, hex(0x404040, 0.6f));
    } else if (f == 1) {
      circle(c, m, 30, hex(0x2FB14A));
      ring(c, m, 30, 4, hex(0xE8FFE8));
      arrowHead(c, {68, 64}, 16, 0, hex(0xFFFFFF));
    } else {
      roundRect(c, 36, 36, 92, 92, 8, hex(0xC83A2E));
      roundRectLine(c, 36, 36, 92, 92, 8, 4, hex(0xFFE6E0));
      roundRect(c, 54, 54, 74, 74, 3, hex(0xFFFFFF));
    }
  });
}

void drawChatBox(Sheet& s) {
  s.one(512, 58, 0, [&](Canvas& c) {
    roundRect(c, 1, 1, 511, 57, 10, Linear{{0, 0}, {0, 58}, hex(0x101424, 0.78f), hex(0x05070F, 0.85f)});
    roundRectLine(c, 2, 2, 510, 56, 9, 2, hex(0x8C7A48, 0.9f));
    capsule(c, {14, 44}, {498, 44}, 0.8f, hex(0xFFFFFF, 0.15f));
  });
}

// A pointer whose tip sits at the cell centre (the sprite is drawn centred on the mouse).
static void pointer(Canvas& c, Rgba fill, Rgba rim) {
  // This outline and the inner one below are separate hand-set lists: move a point in one and the
  // other must follow, or the rim becomes uneven. The shadow is derived from this list and needs
  // no edit.
  std::vector<P> v{{32, 32}, {32, 58}, {38.5f, 52}, {43, 62}, {48, 60}, {43.5f, 50.5f}, {52, 50}};
  std::vector<P> o;
  for (P p : v) o.push_back(p + P{1.5f, 2});
  polygon(c, o, hex(0x000000, 0.45f));
  polygon(c, v, rim);
  std::vector<P> in{{34, 37}, {34, 54}, {39, 49}, {43.8f, 59}, {45.5f, 58.3f}, {41, 48.5f}, {47.5f, 48.2f}};
  polygon(c, in, fill);
}

void drawCursors(Sheet& s) {
  s.each(64, 64, [&](int f, Canvas& c) {
    P m{32, 32};
    if (f <= 3) {  // move marker: a ring closing onto the spot
      // Frames 0 to 3 become t 0 to 1, and the radius shrinks from 26 to 12: frame 1 has t = 1/3
      // and radius 21.3.
      float t = f / 3.0f;
      ellipse(c, m, 26 - 14 * t, (26 - 14 * t) * 0.55f, Solid{hex(0x40FF70, 0.15f)});
      c.fill(0, 0, 64, 64,
             [&](float x, float y) {
               // Dividing y by 0.55 turns the flattened ring into a circle, so a plain length can
               // measure it. The stretch also thins the line: its half-width is 2.2 at the sides
               // and about 1.2 at the top and bottom.
               float d = len(P{(x - 32), (y - 32) / 0.55f}) - (26 - 14 * t);
               return std::fabs(d) - 2.2f;
             },
             Solid{hex(0x70FF90, 1 - 0.5f * t)});
      arrowHead(c, {32, 22 - 8 * (1 - t)}, 8, kPi / 2, hex(0x70FF90, 1 - 0.4f * t));
    } else if (f == 4) {  // over an enemy: red crossed blade
      pointer(c, hex(0xFF5544), hex(0x3A0000));
      capsule(c, {40, 40}, {58, 58}, 2.5f, hex(0xE0E0E8));
      capsule(c, {36, 48}, {48, 36}, 2.5f, hex(0x8A5A20));
    } else if (f == 8) {  // over a hero: green
      pointer(c, hex(0x50E060), hex(0x003A08));
      roundRect(c, 44, 48, 60, 52, 1.5f, hex(0xFFFFFF));
      roundRect(c, 50, 42, 54, 58, 1.5f, hex(0xFFFFFF));
    } else if (f == 12) {
      pointer(c, pal::ivory, pal::ink);
    } else if (f == 13) {  // skill armed: crosshair
      ring(c, m, 16, 3, hex(0xFFD040));
      for (int i = 0; i < 4; ++i) {
        P d = rot(P{1, 0}, i * kPi / 2);
        capsule(c, m + d * 9, m + d * 26, 1.6f, hex(0xFFD040));
      }
      circle(c, m, 2.5f, hex(0xFF6030));
    } else if ((f >= 5 && f <= 7) || (f >= 9 && f <= 11)) {  // arrow buttons
      // Left arrows are 5 to 7 and right arrows 9 to 11, so f - 5 gives 0 to 2 or 4 to 6, and % 4
      // brings both to a state of 0, 1 or 2. Frame 8 between them belongs to a branch above.
      int state = (f - 5) % 4;
      bool right = f >= 9;
      Rgba top = state == 1 ? hex(0x6070A8) : state == 2 ? hex(0x20253C) : hex(0x3C4568);
      float push = state == 2 ? 2 : 0;
      // The shadow stays put while a pressed button moves down 2, to the same centre y of 34, so
      // the button hides it and looks pushed in.
      circle(c, {32, 34}, 27, hex(0x000000, 0.4f));
      circle(c, {32, 32 + push}, 27, Radial{{28, 24}, 34, top, hex(0x151828)});
      ring(c, {32, 32 + push}, 26, 3, state == 1 ? hex(0xFFD76A) : pal::gold);
      arrowHead(c, {32 + (right ? 3.0f : -3.0f), 32 + push}, 14, right ? 0 : kPi, pal::ivory);
    } else if (f >= 16 && f <= 19) {  // off-screen pointer to a teammate
      Rgba col = slotColour(f - 16);
      glow(c, m, 30, withAlpha(col, 0.5f));
      polygon(c, {{60, 32}, {14, 10}, {24, 32}, {14, 54}}, hex(0x000000, 0.8f));
      polygon(c, {{55, 32}, {18, 15}, {27, 32}, {18, 49}}, col);
    } else if (f == 22) {  // aim arrow head
      polygon(c, {{62, 32}, {8, 8}, {20, 32}, {8, 56}}, hex(0xFFE070, 0.95f));
      polygon(c, {{52, 32}, {16, 16}, {25, 32}, {16, 48}}, hex(0xFFF8D0, 0.9f));
    }
  });
  // Cell 10 is counted in 128 x 64 cells here and is not the arrow button painted as frame 10
  // above.
  s.one(128, 64, 10, [&](Canvas& c) {  // the aim shaft
    roundRect(c, 0, 24, 128, 40, 4, Linear{{0, 24}, {0, 40}, hex(0xFFF0A0, 0.85f), hex(0xD0A030, 0.85f)});
    capsule(c, {2, 29}, {126, 29}, 1.2f, hex(0xFFFFFF, 0.6f));
  });
  s.one(128, 128, 6, [&](Canvas& c) {  // the aim range circle
    circle(c, {64, 64}, 62, hex(0xFFE070, 0.10f));
    ring(c, {64, 64}, 61, 3, hex(0xFFE070, 0.85f));
    ring(c, {64, 64}, 56, 1, hex(0xFFE070, 0.35f));
  });
}

static void bar(Canvas& c, float x0, float y0, float x1, float y1, Rgba top, Rgba bottom, bool back) {
  // Just under half the height, so the ends are almost semicircles: y 4 to 28 gives 10.8. With
  // back set, top and bottom are ignored, which is why callers pass {}.
  float r = (y1 - y0) * 0.45f;
  if (back) {
    roundRect(c, x0, y0, x1, y1, r, Solid{hex(0x06070C, 0.85f)});
    roundRectLine(c, x0 + 1, y0 + 1, x1 - 1, y1 - 1, r, 2, hex(0x9A8A60));
  } else {
    roundRect(c, x0, y0, x1, y1, r, Linear{{0, y0}, {0, y1}, top, bottom});
    roundRect(c, x0 + r * 0.6f, y0 + 2, x1 - r * 0.6f, y0 + (y1 - y0) * 0.4f, r * 0.4f, Solid{hex(0xFFFFFF, 0.28f)});
  }
}

void drawBars(Sheet& s) {
  s.each(256, 32, [&](int f, Canvas& c) {
    if (f == 0 || f == 5) bar(c, 2, 4, 254, 28, {}, {}, true);
    // The fills start 3 units inside the backs on each side, so a fill laid over a back leaves its
    // border in view. Frames not tested here get nothing.
    if (f == 2) bar(c, 5, 7, 251, 25, hex(0x7CF07A), hex(0x1E8A2C), false);
    if (f == 7) bar(c, 5, 7, 251, 25, hex(0xFF7A60), hex(0xA01810), false);
  });
  s.each(256, 64, [&](int f, Canvas& c) {
    if (f == 2) bar(c, 2, 10, 254, 54, {}, {}, true);
    if (f == 4) bar(c, 6, 14, 250, 50, hex(0x8AF588), hex(0x1B7A28), false);
  });
  // The portraits share this sheet. For any texture number but 10, drawPortraits works in 64 x 64
  // cells and takes the class as f - 4, so class 0 is frame 4.
  drawPortraits(s);
}

void drawBalanceBar(Sheet& s) {
  s.one(512, 64, 0, [&](Canvas& c) {
    roundRect(c, 4, 10, 508, 54, 20, Solid{hex(0x000000, 0.5f)});
    roundRect(c, 10, 14, 502, 50, 16, Linear{{10, 0}, {502, 0}, hex(0x120E1A), hex(0xFAF8F0)});
    roundRect(c, 18, 17, 494, 28, 6, Solid{hex(0xFFFFFF, 0.18f)});
    roundRectLine(c, 8, 12, 504, 52, 18, 4, pal::gold);
    capsule(c, {256, 8}, {256, 56}, 2, pal::gold);
    essenceDrop(c, {26, 32}, 8, false);
    essenceDrop(c, {486, 32}, 8, true);
  });
  s.each(64, 64, [&](int f, Canvas& c) {  // pulsing marker
    // Frame 8 is the resting size and each later frame grows by 0.12: f = 10 gives 1.24 and a
    // half-height of 27.28 instead of 22. The body gradient stays fixed to the resting extent, y
    // 10 to 54.
    float k = 1 + 0.12f * (f - 8);
    glow(c, {32, 32}, 30 * k, hex(0xFFE070, 0.55f));
    std::vector<P> d{{32, 32 - 22 * k}, {32 + 13 * k, 32}, {32, 32 + 22 * k}, {32 - 13 * k, 32}};
    polygon(c, d, Linear{{0, 10}, {0, 54}, hex(0xFFF4C0), hex(0xC08A20)});
    std::vector<P> in{{32, 32 - 14 * k}, {32 + 7 * k, 32}, {32, 32 + 14 * k}, {32 - 7 * k, 32}};
    polygon(c, in, hex(0xFFFFFF, 0.5f));
  });
  s.one(512, 128, 1, [&](Canvas& c) {  // tutorial highlight around the bar
    // The absolute distance minus 5 turns a filled box into a band 5 units to each side of its
    // edge. The fainter box lies 8 further out with a half-width of 3, so it begins where the
    // first band ends.
    c.fill(0, 0, 512, 128, [](float x, float y) { return std::fabs(sdRoundBox({x, y}, 14, 24, 498, 104, 30)) - 5; },
           Solid{hex(0xFFE45A, 0.95f)});
    c.fill(0, 0, 512, 128, [](float x, float y) { return std::fabs(sdRoundBox({x, y}, 6, 16, 506, 112, 36)) - 3; },
           Solid{hex(0xFFE45A, 0.4f)});
  });
  s.one(64, 128, 16, [&](Canvas& c) {  // tutorial pointer down at the bar
    roundRect(c, 22, 6, 42, 80, 6, hex(0xFFE45A));
    polygon(c, {{32, 124}, {6, 78}, {58, 78}}, hex(0xFFE45A));
    roundRectLine(c, 22, 6, 42, 80, 6, 2, hex(0x7A5A10));
  });
}

void drawHudPanel(Sheet& s) {
  s.one(1024, 256, 0, [&](Canvas& c) {
    polygon(c, {{0, 256}, {0, 120}, {150, 120}, {210, 40}, {814, 40}, {874, 120}, {1024, 120}, {1024, 256}},
            Linear{{0, 40}, {0, 256}, hex(0x343B58), hex(0x10121C)});
    // Follows the top edge of the polygon 2 units lower, so the two point lists must change
    // together.
    polyLine(c, {{0, 122}, {150, 122}, {210, 42}, {814, 42}, {874, 122}, {1024, 122}}, 4, pal::gold);
    for (int i = 0; i < 4; ++i) {  // recesses for the four skill slots
      // Slots start at 282, 402, 522 and 642 and are 100 wide, so the row ends at 742 and is
      // centred on 512.
      float x = 282 + i * 120;
      roundRect(c, x, 70, x + 100, 170, 12, hex(0x07080E, 0.8f));
      roundRectLine(c, x, 70, x + 100, 170, 12, 2, hex(0x8A7A50));
    }
    roundRect(c, 30, 150, 160, 240, 10, hex(0x07080E, 0.6f));
    roundRect(c, 864, 150, 994, 240, 10, hex(0x07080E, 0.6f));
    for (int i = 0; i < 40; ++i) circle(c, {12.0f + i * 25.6f, 250}, 1.5f, hex(0xD9A93A, 0.4f));
  });
}

void drawTextPanels(Sheet& s) {
  s.each(512, 256, [&](int f, Canvas& c) {
    if (f == 0)
      panel(c, 6, 6, 506, 250, 16, hex(0x1E2438, 0.94f), hex(0x0C0E18, 0.96f), pal::gold, 3);
    else
      panel(c, 6, 6, 506, 250, 22, hex(0x2C2A3A, 0.92f), hex(0x141320, 0.95f), hex(0xB8A070), 4);
  });
}

// Hands back the colours through its reference parameters. style indexes the arrays unchecked, so
// it has to be 0, 1 or 2.
static void digitStyle(int style, Rgba& fill, Rgba& rim) {
  const uint32_t fills[3] = {0xFFE04A, 0x6CF56A, 0xFF4A3A};
  const uint32_t rims[3] = {0x5A2A00, 0x0A3A10, 0x3A0000};
  fill = hex(fills[style]);
  rim = hex(rims[style]);
}

void drawDigits(Sheet& s) {
  s.each(128, 128, [&](int f, Canvas& c) {
    Rgba fill, rim;
    // Sixteen frame numbers per style: f = 37 gives style 2 and digit 5. Only remainders 0 to 9
    // yield digits.
    digitStyle(f / 16, fill, rim);
    std::string d(1, char('0' + f % 16));
    s.font.draw(c, d, 64, 64, 110, fill, 0, 7, rim);
  });
  s.each(256, 128, [&](int f, Canvas& c) {
    Rgba fill, rim;
    digitStyle(f == 5 ? 0 : 2, fill, rim);
    std::string w = f == 5 ? "IMMUNE" : "BLOCKED";
    s.font.draw(c, w, 128, 64, s.font.fit(w, 72, 236), fill, 0, 6, rim);
  });
}

void drawSkillSlot(Sheet& s) {
  s.each(128, 128, [&](int f, Canvas& c) {
    if (f <= 48 && f > 0) {  // cooldown: a dark sweep covering f/48 of the slot, clockwise from the top
      float frac = f / 48.0f;
      c.fill(8, 8, 120, 120,
             [&](float x, float y) {
               // Swapping the usual atan2 arguments and negating y puts zero at the top and makes
               // the angle grow clockwise; the left half comes out negative and is moved up to
               // between pi and 2 pi.
               float a = std::atan2(x - 64, -(y - 64));
               if (a < 0) a += 2 * kPi;
               float inside = sdRoundBox({x, y}, 10, 10, 118, 118, 12);
               // The factor 300 turns a share of the full turn into something like a distance. For
               // f = 12 the limit is 0.75: a point at 0.875 gets 37.5 and, if inside the box, is
               // shaded, so the quarter from the left side to the top stays dark.
               float edge = (a / (2 * kPi) - (1 - frac)) * 300;  // covered where the angle is past 1 - frac
               return std::max(inside, -edge);
             },
             Solid{hex(0x000000, 0.62f)});
    }
    Rgba rim = f == 49 ? hex(0xFFFFFF) : f == 50 ? hex(0xFFD040) : pal::gold;
    // The rim and its glow come after the sweep, so the shade cannot dim them. Frames 49 and 50
    // skip the sweep and get the glow and a thicker rim.
    if (f >= 49) glowRing(c, {64, 64}, 56, 14, withAlpha(rim, 0.7f));
    roundRectLine(c, 8, 8, 120, 120, 14, f >= 49 ? 7 : 5, rim);
    roundRectLine(c, 13, 13, 115, 115, 10, 1.5f, hex(0x000000, 0.5f));
  });
}

void drawLobbyButtons(Sheet& s) {
  const char* labels[8] = {"Host", "Cancel", "Back", "OK", "Leave", "Start", "Resume", "Quit"};
  s.each(256, 64, [&](int f, Canvas& c) {
    // Labels run along a row of eight and the row gives the state: f = 19 is "OK" in state 2. From
    // 32 on the label is fixed and the state steps every eight frames, so f = 40 is state 1.
    std::string label = f >= 32 ? "Customize" : labels[f % 8];
    int state = f >= 32 ? (f - 32) / 8 : f / 8;
    button(c, s.font, label, state, 6, 5, 250, 57);
  });
  s.each(512, 64, [&](int f, Canvas& c) {
    if (f == 14) {
      roundRect(c, 2, 4, 510, 60, 8, Solid{hex(0x1A2034, 0.7f)});
      roundRectLine(c, 3, 5, 509, 59, 8, 1.5f, hex(0x8A7A50, 0.8f));
    } else {  // hover and pressed: a plain highlight fill; its left end doubles as the skill-row highlight
      c.fill(0, 0, 512, 64, [](float, float y) { return std::max(2 - y, y - 62); }, Solid{hex(0xFFE9A8, 0.55f)});
      // The outline box begins at x 40 but painting begins at 64, so its rounded left side is cut
      // off and the lines run open into the plain left end.
      c.fill(64, 0, 512, 64, [](float x, float y) { return std::fabs(sdRoundBox({x, y}, 40, 3, 509, 61, 8)) - 1.5f; },
             Solid{hex(0xFFD76A)});
    }
  });
}

void drawCheckBox(Sheet& s) {
  s.each(64, 64, [&](int f, Canvas& c) {
    bool hover = f & 1, checked = f >= 2;
    roundRect(c, 10, 12, 56, 58, 8, hex(0x000000, 0.4f));
    roundRect(c, 8, 8, 54, 54, 8, Linear{{0, 8}, {0, 54}, hex(0x2A3048), hex(0x12141F)});
    roundRectLine(c, 9, 9, 53, 53, 8, 3, hover ? hex(0xFFE08A) : pal::gold);
    if (checked) polyLine(c, {{18, 31}, {28, 42}, {46, 18}}, 7, hex(0x7CF07A));
  });
}

void drawDialogs(Sheet& s) {
  s.each(512, 512, [&](int f, Canvas& c) {
    if (f == 3)
      panel(c, 40, 20, 472, 492, 26, hex(0x202538, 0.95f), hex(0x0D0F18, 0.97f), pal::gold, 5);
    else
      panel(c, 16, 96, 496, 416, 22, hex(0x272D46, 0.95f), hex(0x10121E, 0.97f), pal::gold, 4);
  });
  s.one(1024, 512, 2, [&](Canvas& c) {
    panel(c, 8, 8, 1016, 504, 30, hex(0x1B2033, 0.9f), hex(0x0A0C14, 0.94f), hex(0xB8A070), 4);
    // Columns are 210 wide on a step of 246, leaving gaps of 36: they start at 40, 286, 532 and
    // 778.
    for (int i = 0; i < 4; ++i) roundRect(c, 40 + i * 246, 60, 250 + i * 246, 470, 16, hex(0xFFFFFF, 0.04f));
  });
}

void drawOverlays(Sheet& s) {
  s.each(256, 256, [&](int f, Canvas& c) {
    glow(c, {128, 128}, 128, hex(0x000000, 0.7f), 0.8f);
    ring(c, {128, 110}, 40, 8, hex(0xFFFFFF, 0.25f));
    c.fill(0, 0, 256, 256,
           [](float x, float y) {
             // With y downward the angle starts at the right and grows clockwise, so -kPi / 2 to
             // kPi / 3 is a 150 degree arc from the top to the lower right. It shares centre and
             // radius with the faint ring and lies on it.
             float a = std::atan2(y - 110, x - 128);
             float d = std::fabs(len(P{x - 128, y - 110}) - 40) - 4;
             return (a > -kPi / 2 && a < kPi / 3) ? d : 10.0f;
           },
           Solid{hex(0xFFD040)});
    std::string a = f == 0 ? "PLAYER" : "WAITING FOR", b = f == 0 ? "LAGGING" : "PLAYERS";
    s.font.draw(c, a, 128, 182, s.font.fit(a, 30, 230), pal::ivory, 0, 2, pal::ink);
    s.font.draw(c, b, 128, 214, s.font.fit(b, 30, 230), pal::ivory, 0, 2, pal::ink);
  });
  s.each(512, 256, [&](int f, Canvas& c) {
    bool win = f == 1;
    panel(c, 10, 20, 502, 236, 30, hex(win ? 0x3A3320 : 0x2A1418, 0.95f), hex(0x0E0C10, 0.97f),
          win ? pal::gold : hex(0x9A3030), 5);
    std::string w = win ? "VICTORY" : "DEFEAT";
    glow(c, {256, 110}, 200, withAlpha(win ? hex(0xFFD040) : hex(0xD02020), 0.25f));
    s.font.draw(c, w, 256, 110, 92, win ? hex(0xFFE27A) : hex(0xE8503C), 0, 5, pal::ink);
  });
}

void drawMenuButtons(Sheet& s) {
  const char* labels[7] = {"Play", "Gallery", "Options", "Story", "Quit", "Tutorial", "Next"};
  // Column 7 has no label, so f % 8 must stay below 7. Rows give the state: f = 17 is "Gallery" in
  // state 2.
  s.each(256, 64, [&](int f, Canvas& c) { button(c, s.font, labels[f % 8], f / 8, 6, 5, 250, 57); });
}

void drawPages(Sheet& s) {
  // Indexed by the bare frame number, so frames must be 0 to 4; 2 and 4 share a title.
  const char* titles[5] = {"Gallery", "Quit the game?", "Options", "Story", "Options"};
  s.each(512, 512, [&](int f, Canvas& c) {
    panel(c, 10, 10, 502, 502, 28, hex(0x262C44, 0.96f), hex(0x0E1019, 0.97f), pal::gold, 5);
    roundRect(c, 60, 26, 452, 82, 14, Solid{hex(0x000000, 0.35f)});
    s.font.draw(c, titles[f], 256, 54, 36, hex(0xFFE6A8), 0, 2, pal::ink);
    capsule(c, {60, 96}, {452, 96}, 1.5f, hex(0xD9A93A, 0.6f));
  });
}

void drawSmallButtons(Sheet& s) {
  s.each(64, 96, [&](int f, Canvas& c) {
    bool hover = f & 1;
    panel(c, 4, 8, 60, 88, 12, hover ? hex(0x5A6698) : hex(0x343C5E), hex(0x171A2A),
          hover ? hex(0xFFE08A) : pal::gold, 3);
    if (f < 2) {  // objectives: a scroll
      roundRect(c, 18, 26, 46, 70, 3, hex(0xEADBB0));
      for (int i = 0; i < 4; ++i) capsule(c, {23, 34.0f + i * 9}, {41, 34.0f + i * 9}, 1.3f, hex(0x6A5030));
      capsule(c, {15, 25}, {49, 25}, 3.5f, hex(0xC8A870));
      capsule(c, {15, 71}, {49, 71}, 3.5f, hex(0xC8A870));
    } else {  // menu: three bars
      for (int i = 0; i < 3; ++i) roundRect(c, 16, 34.0f + i * 12, 48, 40.0f + i * 12, 3, pal::ivory);
    }
  });
}

void drawInventorySlot(Sheet& s) {
  s.one(128, 128, 0, [&](Canvas& c) {
    roundRect(c, 8, 8, 120, 120, 16, Radial{{64, 64}, 80, hex(0x2A3048, 0.9f), hex(0x0C0E16, 0.95f)});
    roundRectLine(c, 9, 9, 119, 119, 16, 4, pal::gold);
    roundRectLine(c, 16, 16, 112, 112, 11, 1.5f, hex(0x000000, 0.6f));
  });
}

void drawTalentButtons(Sheet& s) {
  s.each(64, 64, [&](int f, Canvas& c) {
    int state = f % 4;
    bool plus = f < 4;
    Rgba base = plus ? hex(0x2E9A40) : hex(0xB03030);
    Rgba top = state == 1 ? shade(base, 1.3f) : state == 2 ? shade(base, 0.6f) : base;
    float push = state == 2 ? 2 : 0;
    circle(c, {32, 35}, 24, hex(0x000000, 0.45f));
    circle(c, {32, 32 + push}, 24, Radial{{26, 24}, 32, shade(top, 1.2f), shade(top, 0.5f)});
    ring(c, {32, 32 + push}, 23, 3, state == 1 ? hex(0xFFE08A) : pal::gold);
    // The symbol moves with the button while the shadow stays. This bar alone is the minus; the
    // second one makes it a plus.
    roundRect(c, 19, 29 + push, 45, 35 + push, 2, pal::ivory);
    if (plus) roundRect(c, 29, 19 + push, 35, 45 + push, 2, pal::ivory);
  });
}

void drawOwnRow(Sheet& s) {
  s.one(574, 64, 0, [&](Canvas& c) {
    roundRect(c, 2, 3, 572, 61, 10, Linear{{0, 0}, {574, 0}, hex(0xFFD060, 0.45f), hex(0xFFD060, 0.12f)});
    roundRectLine(c, 3, 4, 571, 60, 10, 3, hex(0xFFD76A));
  });
}

void drawClassTitles(Sheet& s) {
  const char* names[4] = {"WARRIOR", "HEALER", "GUNNER", "MAGE"};
  s.each(256, 64, [&](int f, Canvas& c) {
    // names and classColour share the index, so the order of names has to follow the class
    // numbers.
    Rgba col = shade(classColour(f), 1.25f);
    s.font.draw(c, names[f], 128, 32, s.font.fit(names[f], 48, 240), col, 0, 3, pal::ink);
  });
}

void drawTalentArrows(Sheet& s) {
  s.each(128, 128, [&](int f, Canvas& c) {
    // Frame 17 is both up and bright, frame 1 is the dim up arrow, and other frames point down.
    bool up = f == 1 || f == 17, bright = f >= 17;
    Rgba col = up ? hex(0x6CF56A) : hex(0xFF6050);
    if (bright) glow(c, {64, 64}, 62, withAlpha(col, 0.6f));
    float dir = up ? -kPi / 2 : kPi / 2;
    roundRect(c, 52, up ? 60 : 28, 76, up ? 104 : 68, 6, col);
    arrowHead(c, {64, up ? 46.0f : 82.0f}, 30, dir, col);
    arrowHead(c, {64, up ? 48.0f : 80.0f}, 18, dir, shade(col, 1.5f));
  });
}

}  // namespace art
