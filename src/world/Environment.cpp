/*
 * Owns a level's contents, answers position lookups over them and advances them each step. The add
 * methods for obstacles, props and triggers return plain pointers to objects the lists own; these
 * stay valid while the lists grow and end when the object is erased. Background and tile sprites
 * are pooled instead and are handed back by releaseSprite. update runs the obstacles, props and
 * triggers, removes faded obstacles, and last moves the background grid after the camera. Trap
 * calls pass through to a global list, which the destructor empties too.
 */
#include "world/Environment.h"

#include <algorithm>
#include <cmath>

#include "engine/Camera.h"

namespace {

bool frameContains(const Sprite& s, float px, float py) {
    return std::fabs(px - s.x) < s.scaleX * s.frameWidth / 2.0f && std::fabs(py - s.y) < s.scaleX * s.frameHeight / 2.0f;
}

bool near(Vec2 a, Vec2 b) { return std::fabs(a.x - b.x) <= 0.0001f && std::fabs(a.y - b.y) <= 0.0001f; }

}  // namespace

Environment::Environment(float left, float right, float bottom)
    : boundLeft(left), boundRight(right), boundBottom(bottom), boundTop(768.0f) {
    obstacles.reserve(128);
    props.reserve(128);
    triggerObjects.reserve(256);
    background.reserve(1024);
    tiles.reserve(1024);
}

Environment::~Environment() {
    clearTraps();
    obstacles.clear();
    props.clear();
    triggerObjects.clear();
    // These are raw pointers, so clearing the vectors alone would never return the sprites to the
    // pool.
    for (AnimatedSprite* s : background) releaseSprite(s);
    for (AnimatedSprite* s : tiles) releaseSprite(s);
}

Obstacle* Environment::addObstacle(int texture, int frameWidth, int frameHeight, int frame, float boxW, float boxH,
                                   float x, float y, float offsetX, float offsetY, float scale, uint8_t durability,
                                   float spawnPeriod, int spawnKind) {
    obstacles.push_back(std::make_unique<Obstacle>(texture, frameWidth, frameHeight, frame, boxW, boxH, x, y, offsetX,
                                                   offsetY, scale, durability, spawnPeriod, spawnKind));
    Obstacle* o = obstacles.back().get();
    o->sprite->layer = 29;
    return o;
}

void Environment::removeObstacle(Obstacle* obstacle, bool erase, uint8_t dyingKind) {
    // Looks the pointer up by address before touching it, so one no longer in the list does
    // nothing.
    auto it = std::find_if(obstacles.begin(), obstacles.end(), [obstacle](const auto& p) { return p.get() == obstacle; });
    if (it == obstacles.end()) return;
    obstacle->collisionFlags = 0;
    if (erase) {
        obstacles.erase(it);
        return;
    }
    // The obstacle stays in the list with its collision flags cleared until update finds a nonzero
    // dyingKind and alpha at or below zero; a dyingKind of 0 leaves it there.
    obstacle->dyingKind = dyingKind;
}

Props* Environment::addProps(int texture, int frameWidth, int frameHeight, int frame, float startX, float startY,
                             float endX, float endY, float scale, uint8_t itemType, int triggerIndex) {
    props.push_back(std::make_unique<Props>(texture, frameWidth, frameHeight, frame, startX, startY, endX, endY, scale,
                                            itemType, triggerIndex));
    Props* p = props.back().get();
    p->sprite->layer = 1;
    return p;
}

void Environment::removeProps(Props* prop) {
    std::erase_if(props, [prop](const auto& p) { return p.get() == prop; });
}

Trap* Environment::addTrap(Vec2 position, int kind, float phase, unsigned mask, bool reliable) {
    return createTrap(position, kind, phase, mask, reliable);
}

// The leading :: picks the global function; without it the member would call itself forever.
void Environment::deleteTrap(Trap* trap) { ::deleteTrap(trap); }

const std::vector<std::unique_ptr<Trap>>& Environment::getTrapList() const { return trapState().traps; }

TriggerObject* Environment::addTriggerObject(Vec2 start, Vec2 end, Vec2 spawn, bool withSprites) {
    triggerObjects.push_back(std::make_unique<TriggerObject>(start, end, spawn, withSprites));
    return triggerObjects.back().get();
}

void Environment::removeTriggerAt(const Sprite* picked) {
    if (!picked) return;
    // Copied first, because the picked sprite may belong to what is erased below. A trigger
    // object's three points are tried before the spawns, and only the first matching object goes.
    Vec2 at{picked->x, picked->y};
    for (auto it = triggerObjects.begin(); it != triggerObjects.end(); ++it) {
        TriggerObject& t = **it;
        if (near(t.start, at) || near(t.end, at) || near(t.spawn, at)) {
            triggerObjects.erase(it);
            return;
        }
    }
    for (auto& t : triggerObjects) {
        // Here every spawn whose kindSprite sits at the point goes, with both its sprites released
        // before the entry is erased.
        std::erase_if(t->spawns, [&](TriggerSpawn& e) {
            if (!e.kindSprite || !near({e.kindSprite->x, e.kindSprite->y}, at)) return false;
            releaseSprite(e.kindSprite);
            releaseSprite(e.markerSprite);
            return true;
        });
    }
}

void Environment::removeTile(AnimatedSprite* tile) {
    // Only a listed tile is released, so repeating the call with the same pointer doesn't hand its
    // sprite back twice.
    auto it = std::find(tiles.begin(), tiles.end(), tile);
    if (it == tiles.end()) return;
    tiles.erase(it);
    releaseSprite(tile);
}

void Environment::setBounds(float left, float right, float bottom, float top) {
    boundLeft = left;
    boundRight = right;
    boundBottom = bottom;
    boundTop = top;
}

Props* Environment::findPropsAt(float x, float y) const {
    for (const auto& p : props)
        if (p->isActive() && frameContains(*p->sprite, x, y)) return p.get();
    return nullptr;
}

Obstacle* Environment::findObstacleAt(float x, float y) const {
    for (const auto& o : obstacles)
        if (o->isActive() && frameContains(*o->sprite, x, y)) return o.get();
    return nullptr;
}

Trap* Environment::findTrapAt(float x, float y) const {
    for (const auto& t : trapState().traps)
        if (t->isActive() && frameContains(*t->sprite, x, y)) return t.get();
    return nullptr;
}

AnimatedSprite* Environment::findTileAt(float x, float y) const {
    for (AnimatedSprite* t : tiles)
        if (t && t->active && frameContains(*t, x, y)) return t;
    return nullptr;
}

AnimatedSprite* Environment::findTriggerHandleAt(Vec2 point) const {
    for (const auto& t : triggerObjects)
        if (AnimatedSprite* h = t->handleAt(point)) return h;
    return nullptr;
}

TriggerSpawn* Environment::findTriggerSpawnAt(Vec2 point) const {
    for (const auto& t : triggerObjects)
        if (TriggerSpawn* e = t->spawnAt(point)) return e;
    return nullptr;
}

TriggerObject* Environment::findTriggerObjectAt(Vec2 point) const {
    for (const auto& t : triggerObjects)
        if (t->handleAt(point)) return t.get();
    return nullptr;
}

bool Environment::overlapsObstacle(const BaseObject& object, float factor) const {
    for (const auto& o : obstacles) {
        // factor scales only the given object's box. With factor 1 and two boxes 64 wide, the
        // centres must be less than 32 apart, half the distance at which the full boxes touch.
        if (std::fabs(object.getX() - o->getX()) < (object.boxWidth * factor + o->boxWidth) / 4.0f &&
            std::fabs(object.getY() - o->getY()) < (object.boxHeight * factor + o->boxHeight) / 4.0f)
            return true;
    }
    return false;
}

bool Environment::hasTileNear(float x, float y, float n) const {
    for (const AnimatedSprite* t : tiles)
        if (t && std::fabs(t->x - x) < n * 64.0f && std::fabs(t->y - y) < n * 64.0f) return true;
    return false;
}

int Environment::nextFreeTriggerIndex(uint8_t itemType) const {
    std::vector<int> used;
    for (const auto& p : props)
        if (p->itemType == itemType) used.push_back(p->triggerIndex);
    // Sorting lets the scan stop at the first hole: distinct indices 0, 1 and 3 give 2.
    std::sort(used.begin(), used.end());
    int i = 0;
    while (static_cast<size_t>(i) < used.size() && used[i] == i) ++i;
    return i;
}

void Environment::buildBackground(int texture) {
    for (AnimatedSprite* s : background) releaseSprite(s);
    background.clear();
    backgroundCentre = nullptr;
    // Fills rows from the highest y down and columns by rising x, an order wrapBackground relies
    // on; index 4 is the middle. Frames of 512 at scale 2 match the 1024 spacing.
    for (float y : {1024.0f, 0.0f, -1024.0f})
        for (float x : {-1024.0f, 0.0f, 1024.0f}) background.push_back(acquireSprite(texture, 512, 512, 0, x, y, 2.0f));
    if (std::find(background.begin(), background.end(), nullptr) != background.end()) {
        // Pool full: a partial grid cannot wrap; keep none.
        for (AnimatedSprite* s : background) releaseSprite(s);
        background.clear();
        return;
    }
    backgroundCentre = background[4];
}

void Environment::wrapBackground() {
    if (background.size() != 9 || !backgroundCentre) return;
    Vec2 cam = getCamera().position;
    auto at = [this](int row, int col) -> AnimatedSprite*& { return background[row * 3 + col]; };
    const AnimatedSprite& c = *backgroundCentre;
    float w = c.frameWidth * c.scaleX;
    float h = c.frameHeight * c.scaleX;
    // Passing half a cell from the centre moves the far column over three cells. With 1024-wide
    // cells and the centre at 0, a camera at 600 sends the column at -1024 to 2048; the rotation
    // then puts it last in its row and the column at 1024 becomes the centre. One column moves per
    // call, so a long jump takes several updates.
    if (cam.x > c.x + w / 2.0f) {
        float shift = 3.0f * (at(0, 1)->x - at(0, 0)->x);
        for (int r = 0; r < 3; ++r) {
            at(r, 0)->x += shift;
            std::rotate(&at(r, 0), &at(r, 1), &at(r, 0) + 3);
        }
    } else if (cam.x < c.x - w / 2.0f) {
        float shift = 3.0f * (at(0, 1)->x - at(0, 0)->x);
        for (int r = 0; r < 3; ++r) {
            at(r, 2)->x -= shift;
            std::rotate(&at(r, 0), &at(r, 2), &at(r, 0) + 3);
        }
    }
    const AnimatedSprite& c2 = *background[4];
    if (cam.y > c2.y + h / 2.0f) {
        // Rows work the same way: for a rising y, the lowest row jumps above the highest one, and
        // rotating by six makes it row 0.
        float shift = 3.0f * (at(0, 0)->y - at(1, 0)->y);
        for (int col = 0; col < 3; ++col) at(2, col)->y += shift;
        std::rotate(background.begin(), background.begin() + 6, background.end());
    } else if (cam.y < c2.y - h / 2.0f) {
        float shift = 3.0f * (at(0, 0)->y - at(1, 0)->y);
        for (int col = 0; col < 3; ++col) at(0, col)->y -= shift;
        std::rotate(background.begin(), background.begin() + 3, background.end());
    }
    // The rotations move pointers between slots, so the cached centre has to be taken anew.
    backgroundCentre = background[4];
}

void Environment::update(float dt) {
    for (size_t i = 0; i < obstacles.size();) {
        Obstacle& o = *obstacles[i];
        if (o.isInUse()) o.update(dt);
        if (o.dyingKind != 0 && o.sprite->alpha <= 0.0f) {
            obstacles.erase(obstacles.begin() + static_cast<long>(i));
            // No step forward here: erasing shifts the next obstacle into slot i.
            continue;
        }
        ++i;
    }
    for (size_t i = 0; i < props.size(); ++i) props[i]->update(dt);
    for (size_t i = 0; i < triggerObjects.size(); ++i) triggerObjects[i]->update();
    wrapBackground();
}
