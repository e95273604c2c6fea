/*
 * Declares the container through which a loaded level is filled, searched, edited and updated.
 * Three lists own their objects, while the two sprite lists hold pooled sprites that must be
 * released by hand. The lists are public, so outside code can change them directly, and the find
 * methods return borrowed pointers, null when nothing matches.
 */
#pragma once
// The static world of one loaded level: obstacles, props, trigger objects,
// ground tiles, a wrap-around background, the player start and the bounds.
// Traps live in their own global list, which it fronts for.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Sprite.h"
#include "engine/Vec2.h"
#include "levels/Trigger.h"
#include "world/Hooks.h"
#include "world/Obstacle.h"
#include "world/Props.h"
#include "world/Trap.h"

class Environment {
public:
    std::vector<std::unique_ptr<Obstacle>> obstacles;
    std::vector<std::unique_ptr<Props>> props;
    std::vector<std::unique_ptr<TriggerObject>> triggerObjects;
    // buildBackground leaves this empty or with nine sprites, row by row; wrapping is skipped for
    // any other size.
    std::vector<AnimatedSprite*> background;
    std::vector<AnimatedSprite*> tiles;
    // Points at background[4], not at a separate sprite, so it isn't released on its own.
    AnimatedSprite* backgroundCentre = nullptr;
    unsigned gridColumns = 1, gridRows = 1;
    Vec2 playerSpawn;
    float boundLeft, boundRight, boundBottom, boundTop = 768.0f;

    Environment(float left, float right, float bottom);
    virtual ~Environment();
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

    Obstacle* addObstacle(int texture, int frameWidth, int frameHeight, int frame, float boxW, float boxH, float x,
                          float y, float offsetX, float offsetY, float scale, uint8_t durability, float spawnPeriod,
                          int spawnKind);
    // With erase true the obstacle is destroyed at once; otherwise dyingKind is stored and a
    // nonzero one leaves the deletion to update.
    void removeObstacle(Obstacle* obstacle, bool erase, uint8_t dyingKind);
    Props* addProps(int texture, int frameWidth, int frameHeight, int frame, float startX, float startY, float endX,
                    float endY, float scale, uint8_t itemType, int triggerIndex);
    void removeProps(Props* prop);
    // Traps live in the global trap list; the level's own go reliably too.
    Trap* addTrap(Vec2 position, int kind, float phase, unsigned mask, bool reliable = false);
    void deleteTrap(Trap* trap);  // the editor's removal, no message
    const std::vector<std::unique_ptr<Trap>>& getTrapList() const;
    TriggerObject* addTriggerObject(Vec2 start, Vec2 end, Vec2 spawn, bool withSprites);
    void removeTriggerAt(const Sprite* picked);
    void removeTile(AnimatedSprite* tile);

    std::vector<std::unique_ptr<TriggerObject>>& getTriggerObjects() { return triggerObjects; }
    // A sprite added through this reference is released by the destructor; taking one out leaves
    // its release to the caller.
    std::vector<AnimatedSprite*>& getTiles() { return tiles; }
    Vec2 getPlayerSpawn() const { return playerSpawn; }
    void setPlayerSpawn(float x, float y) { playerSpawn = {x, y}; }
    void setBounds(float left, float right, float bottom, float top);

    Props* findPropsAt(float x, float y) const;
    Obstacle* findObstacleAt(float x, float y) const;
    AnimatedSprite* findTileAt(float x, float y) const;
    Trap* findTrapAt(float x, float y) const;
    AnimatedSprite* findTriggerHandleAt(Vec2 point) const;
    TriggerSpawn* findTriggerSpawnAt(Vec2 point) const;
    TriggerObject* findTriggerObjectAt(Vec2 point) const;
    // Compares centres against all obstacles, active or not, unlike findObstacleAt.
    bool overlapsObstacle(const BaseObject& object, float factor) const;
    bool hasTileNear(float x, float y, float n) const;
    int nextFreeTriggerIndex(uint8_t itemType) const;

    // May be called again: the old sprites go back first.
    void buildBackground(int texture);
    void update(float dt);

private:
    void wrapBackground();
};
