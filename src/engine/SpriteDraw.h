#pragma once
// Sprites to quads (filter, layer order, culling, sheet frames, camera steps,
// per-effect parameters) and text with colour-marked runs.

#include <string>
#include <vector>

#include "engine/CoveredParts.h"
#include "engine/Sprite.h"
#include "platform/Graphics.h"

// Draws the list; the list itself is not changed.
void drawSprites(const std::vector<Sprite*>& sprites);
// The same for sprites held by value, such as the pool (`spritePool()`).
void drawSpritePool(const std::vector<AnimatedSprite>& sprites);
// The back-buffer pixels that these sprites, drawn later in the frame as
// drawSprites draws them, surely paint over whatever lies beneath.
std::vector<PixelRect> surelyPaintedBy(const std::vector<Sprite*>& sprites);
// Until set again (to nothing), drawSprites and the post pass leave these
// pixels out: the interface drawn at the end of the frame hides them.
void setPaintedLater(std::vector<PixelRect> rects);
const std::vector<PixelRect>& paintedLater();
// Sets the parameters of the sprite's effect and draws it (transforms set).
void applySpriteEffect(const Sprite& sprite);

// `x`, `y`: the text's top-left corner in the virtual screen. Runs written
// "@0xAARRGGBB@text@/@" are drawn in `runFont` and their colour, lined up
// with the plain text as if the marks were not there (fixed-pitch fonts).
void drawMarkupText(const std::string& text, int plainFont, float x, float y, int runFont);
