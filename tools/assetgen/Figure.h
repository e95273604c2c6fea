// The four heroes as posable figures, shared by the hero sheets, portraits and pictures.
#pragma once
#include "Raster.h"

namespace art {

enum HeroClass { Knight = 0, Healer = 1, Gunner = 2, Mage = 3 };

// Angles in radians: 0 points straight down, positive swings forward (toward the facing side).
struct Pose {
  float walk = -1;         // walk-cycle phase 0..1, or -1 standing
  float breathe = 0;       // 0..1 idle breathing
  float lean = 0;          // body lean forward
  float frontArm = 0.25f;  // upper arm of the near side
  float frontElbow = 0.5f;
  float backArm = -0.15f;
  float backElbow = 0.4f;
  float weapon = 0.6f;     // weapon direction, absolute
  float crouch = 0;        // 0..1 knees bent
  float lift = 0;          // height above the ground (jumps)
  float spread = 0;        // legs apart (stance)
  float glow = 0;          // 0..1 casting glow at the weapon tip
  bool flash = false;      // muzzle flash (Gunner)
  bool shieldUp = false;   // Knight holds the shield high
  bool throwHook = false;  // Knight's hook flies from the hand
};

// Draws a right-facing hero standing on `foot` (the midpoint between the feet); scale 1 is about 125 px tall.
void heroFigure(Canvas& c, int cls, P foot, float scale, const Pose& pose);
// The pose of a right-facing frame number (0-9, 20-27, 40-47, 60-69) on a hero sheet.
Pose heroPose(int cls, int frame);

}  // namespace art
