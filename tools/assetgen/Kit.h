// Shared looks: the interface palette, panels, buttons and small symbols.
#pragma once
#include <string>

#include "Sheets.h"

namespace art {

namespace pal {
inline const Rgba ink = hex(0x14121C), ivory = hex(0xF4F0E4), gold = hex(0xD9A93A), goldDark = hex(0x7A5A1C);
inline const Rgba slate = hex(0x2A2F45), slateDark = hex(0x171A28), slateLight = hex(0x4A5374);
inline const Rgba red = hex(0xD8392B), green = hex(0x3DBE4A), blue = hex(0x3A78E0), yellow = hex(0xF2CE3A);
inline const Rgba knight = hex(0xC0392B), healer = hex(0xF2F2EA), gunner = hex(0x3C8E4E), mage = hex(0x5B46C8);
}  // namespace pal

inline Rgba classColour(int cls) {
  const Rgba c[4] = {pal::knight, hex(0xE9C46A), pal::gunner, pal::mage};
  return c[cls & 3];
}
inline Rgba slotColour(int slot) {
  const Rgba c[4] = {hex(0xFF1010), hex(0x2040FF), hex(0x10E010), hex(0xFFE010)};
  return c[slot & 3];
}

// A framed panel with a vertical gradient, a gold rim and an inner light line.
void panel(Canvas& c, float x0, float y0, float x1, float y1, float r, Rgba top, Rgba bottom, Rgba rim,
           float rimWidth = 3);
// A button face in state 0 normal, 1 hover, 2 pressed, with a label.
void button(Canvas& c, const Font& font, const std::string& label, int state, float x0, float y0, float x1, float y1);
// An arrow head (filled triangle) pointing along `dir` (radians, 0 = right) from its centre.
void arrowHead(Canvas& c, P ctr, float size, float dir, Rgba col);
// A drop of BLACK or WHITE essence.
void essenceDrop(Canvas& c, P ctr, float r, bool white);
// A vertical-gradient background of a whole cell with a vignette.
void backdrop(Canvas& c, Rgba top, Rgba bottom, float vignette);
// Scatters n soft motes over the canvas.
void motes(Canvas& c, Rng& rng, int n, Rgba col, float rMin, float rMax, float yMax);

}  // namespace art
