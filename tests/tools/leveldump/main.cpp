// Loads one level file the way the game does (LevelFile::load without editor
// pictures) and prints what it built, one line per object, group by group, so
// a script can compare two files object for object.
//   leveldump LEVEL_ID      (run in the folder that holds data/)
// Ends with 1 when the file cannot be read.

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/Sprite.h"
#include "levels/LevelFile.h"
#include "levels/Trigger.h"
#include "world/Environment.h"
#include "world/Obstacle.h"
#include "world/Props.h"
#include "world/Trap.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: leveldump LEVEL_ID\n");
        return 2;
    }
    initSpritePool();
    int code = 0;
    {
        Environment env(-1024.0f, 4096.0f, -768.0f);
        if (!LevelFile(&env).load(std::atoi(argv[1]), false)) {
            std::fprintf(stderr, "level %s could not be read\n", argv[1]);
            code = 1;
        }
        for (const AnimatedSprite* t : env.tiles)
            std::printf("TILES %.3f %.3f tex %d frame %dx%d #%d scale %.3f angle %.3f\n", t->x, t->y, t->texture,
                        t->frameWidth, t->frameHeight, t->frame, t->scaleX, t->angle);
        for (const auto& p : env.props) {
            const AnimatedSprite& s = *p->sprite;
            std::printf("PROPS %.3f %.3f tex %d frame %dx%d #%d scale %.3f item %d trigger %d layer %d\n", s.x, s.y,
                        s.texture, s.frameWidth, s.frameHeight, s.frame, s.scaleX, p->itemType, p->triggerIndex,
                        s.layer);
        }
        for (const auto& o : env.obstacles) {
            const AnimatedSprite& s = *o->sprite;
            std::printf("OBSTACLES %.3f %.3f tex %d frame %dx%d #%d box %.3fx%.3f layer %d\n", s.x, s.y, s.texture,
                        s.frameWidth, s.frameHeight, s.frame, o->boxWidth, o->boxHeight, s.layer);
        }
        for (const auto& t : env.getTrapList())
            std::printf("TRAPS %.3f %.3f kind %d phase %.3f mask %u\n", t->getX(), t->getY(), t->getKind(),
                        t->getPhase(), t->directionMask);
        for (const auto& t : env.triggerObjects) {
            std::printf("TRIGGEROBJ %.3f %.3f to %.3f %.3f spawn %.3f %.3f\n", t->start.x, t->start.y, t->end.x,
                        t->end.y, t->spawn.x, t->spawn.y);
            for (const TriggerSpawn& e : t->spawns)
                std::printf("TRIGGEROBJ  entry %.3f %.3f kind %d delay %.3f affinity %d item %d\n", e.x, e.y, e.kind,
                            e.delay, e.affinity, e.dropItem);
        }
        std::printf("PLAYERPOS %.3f %.3f\n", env.playerSpawn.x, env.playerSpawn.y);
    }
    destroySpritePool();
    return code;
}
