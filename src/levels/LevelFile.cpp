/*
 * Turns level files into objects of an Environment and writes them back. Loading goes group by
 * group: an ObjectReader checks an object's values by position, and one that fails is reported and
 * skipped while the rest of the level still loads. Saving writes keyed values, but since loading
 * goes by position, the order of the keys in save has to match the indices in load. Both
 * directions go through the one shared XML wrapper, and spawn zones are passed on through the
 * world hooks.
 */
#include "levels/LevelFile.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <vector>

#include "engine/Camera.h"
#include "engine/ZeltaXMLWrapper.h"
#include "net/PlayerSlots.h"
#include "world/Environment.h"
#include "world/Hooks.h"

std::string levelFileName(int levelId) {
    if (levelId == 0) return "data/map/levelEditor.xml";
    char name[64];
    std::snprintf(name, sizeof name, "data/map/level%d.xml", levelId);
    return name;
}

namespace {

using Values = std::vector<std::string>;

// Text after the number is ignored, so "12abc" gives 12. Words such as "nan" or "inf" and
// overflowing values get through here and are turned away by the isfinite test in ObjectReader.
std::optional<float> parseFloat(const std::string& text) {
    const char* s = text.c_str();
    char* end = nullptr;
    float v = std::strtof(s, &end);
    if (end == s) return std::nullopt;
    return v;
}

// A base-10 integer up to the first character that is not part of it. The
// writer's unsigned texts come back as the 32-bit values they were written from.
std::optional<int> parseInt(const std::string& text) {
    const char* s = text.c_str();
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(s, &end, 10);
    // The upper limit is the unsigned one so that texts written by u2s are accepted: a layer of -1
    // is saved as 4294967295, and the casts below turn that back into -1.
    if (end == s || errno == ERANGE || v < INT32_MIN || v > UINT32_MAX) return std::nullopt;
    return static_cast<int32_t>(static_cast<uint32_t>(v));
}

// Reads one object's values by position; the first bad one names itself.
class ObjectReader {
public:
    // Keeps a reference to the values, which must outlive the reader.
    ObjectReader(const char* group, const Values& values) : group_(group), values_(values) {}

    bool has(size_t i) const { return i < values_.size(); }

    float coordinate(size_t i) { return number(i, -kLevelMaxCoordinate, kLevelMaxCoordinate); }
    float scale(size_t i) { return number(i, -kLevelMaxScale, kLevelMaxScale); }
    float box(size_t i) { return number(i, 0.0f, kLevelMaxBox); }
    float seconds(size_t i) { return number(i, -1.0e6f, 1.0e6f); }

    // After a first failure each read returns 0 without looking, so callers may read all their
    // values and test ok() once before using any. It also means one message per object.
    float number(size_t i, float lo, float hi) {
        if (!ok_) return 0.0f;
        std::optional<float> v = has(i) ? parseFloat(values_[i]) : std::nullopt;
        if (!v || !std::isfinite(*v) || *v < lo || *v > hi) return fail(i), 0.0f;
        return *v;
    }

    int integer(size_t i, int lo, int hi) {
        if (!ok_) return 0;
        std::optional<int> v = has(i) ? parseInt(values_[i]) : std::nullopt;
        if (!v || *v < lo || *v > hi) return fail(i), 0;
        return *v;
    }

    int anyInteger(size_t i) { return integer(i, INT32_MIN, INT32_MAX); }

    bool ok() const { return ok_; }

private:
    void fail(size_t i) {
        ok_ = false;
        // A missing value cannot be quoted, so the count of values is printed instead.
        if (!has(i))
            std::printf("Level file: %s object with %zu values skipped\n", group_, values_.size());
        else
            std::printf("Level file: %s object skipped, value %zu \"%s\" is not usable\n", group_, i + 1,
                        values_[i].c_str());
    }

    const char* group_;
    const Values& values_;
    bool ok_ = true;
};

// Every object of a group in file order; an object without values ends it.
template <class F>
void forEachObject(ZeltaXMLWrapper& xml, const char* group, F&& f) {
    if (!xml.find(group)) return;
    // The object count caps the loop, so it ends even if hasMore stays true.
    size_t guard = xml.objects().count(group);
    while (xml.hasMore() && guard-- > 0) {
        Values values = xml.getValues();
        if (values.empty()) break;
        f(ObjectReader(group, values), values);
        xml.next();
    }
}

// Six decimals are kept. The longest float needs 39 digits before the point, so 64 characters are
// enough.
std::string f2s(float v) {
    char b[64];
    std::snprintf(b, sizeof b, "%f", v);
    return b;
}
// A signed value cast to unsigned on its way here survives the round trip, because parseInt wraps
// it back.
std::string u2s(unsigned v) { return std::to_string(v); }
std::string d2s(int v) { return std::to_string(v); }

// A file that cannot be opened means no level: the wrapper's exception stops here.
bool openLevelFile(ZeltaXMLWrapper& xml, int levelId, XmlOpenMode mode) {
    try {
        xml.open(levelFileName(levelId), mode);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

}  // namespace

// Adds to what the Environment already holds and does not empty it first. True means the file was
// opened, not that every object in it was usable.
bool LevelFile::load(int levelId, bool withSprites) {
    auto& hooks = worldHooks();
    // Zones of an earlier load point into objects that are gone or about to be.
    if (hooks.clearSpawnZones) hooks.clearSpawnZones();
    if (!env_) return false;
    ZeltaXMLWrapper& xml = ZeltaXMLWrapper::instance();
    if (!openLevelFile(xml, levelId, XmlRead)) return false;
    Environment& env = *env_;
    float minX = 0, maxX = 0, minY = 0, maxY = 0;

    forEachObject(xml, "TILES", [&](ObjectReader r, const Values&) {
        float x = r.coordinate(0), y = r.coordinate(1);
        int tex = r.integer(2, 0, kLevelMaxTexture);
        int fw = r.integer(3, 1, kLevelMaxFrameSize), fh = r.integer(4, 1, kLevelMaxFrameSize);
        int frame = r.integer(5, 0, kLevelMaxFrame);
        float scale = r.scale(6);
        // Reading stops at the decimal point, so a saved "1.570796" comes back as 1.
        int rotation = r.anyInteger(7);
        if (!r.ok()) return;
        AnimatedSprite* s = acquireSprite(tex, fw, fh, frame, x, y, scale);
        if (!s) {
            std::printf("Level file: TILES object skipped, no free sprite\n");
            return;
        }
        // Whole radians only, narrowed to a byte: the format stores it so.
        s->angle = static_cast<float>(static_cast<int8_t>(rotation));
        s->shader = 3;
        env.tiles.push_back(s);
    });

    forEachObject(xml, "PROPS", [&](ObjectReader r, const Values& v) {
        float x = r.coordinate(0), y = r.coordinate(1);
        int tex = r.integer(2, 0, kLevelMaxTexture);
        int fw = r.integer(3, 1, kLevelMaxFrameSize), fh = r.integer(4, 1, kLevelMaxFrameSize);
        int frame = r.integer(5, 0, kLevelMaxFrame);
        float scale = r.scale(6);
        int itemType = r.anyInteger(7);
        int triggerIndex = r.anyInteger(8);
        if (!r.ok()) return;
        // Parsed outside the reader because it is optional: a prop with nine values, or with an
        // unreadable tenth, gets layer 0 instead of being skipped.
        std::optional<int> layer = v.size() > 9 ? parseInt(v[9]) : std::nullopt;
        // The item type is saved as a signed byte, so -1 in the file becomes 255 again here.
        Props* p = env.addProps(tex, fw, fh, frame, x, y, x, y, scale, static_cast<uint8_t>(itemType & 0xFF),
                                triggerIndex);
        p->sprite->layer = layer.value_or(0);
    });

    forEachObject(xml, "OBSTACLES", [&](ObjectReader r, const Values&) {
        float x = r.coordinate(0), y = r.coordinate(1);
        int tex = r.integer(2, 0, kLevelMaxTexture);
        int fw = r.integer(3, 1, kLevelMaxFrameSize), fh = r.integer(4, 1, kLevelMaxFrameSize);
        int frame = r.integer(5, 0, kLevelMaxFrame);
        float boxW = r.box(6), boxH = r.box(7);
        // Places 8 and 9 hold the offsets, which are not read.
        float scale = r.scale(10);
        int layer = r.anyInteger(11);
        if (!r.ok()) return;
        Obstacle* o = env.addObstacle(tex, fw, fh, frame, boxW, boxH, x, y, 0.0f, 0.0f, scale, 0, 1.0f, 0);
        o->sprite->layer = layer;
        // Obstacles alone stretch the bounds, and by their position rather than their box.
        minX = std::fmin(minX, x);
        maxX = std::fmax(maxX, x);
        minY = std::fmin(minY, y);
        maxY = std::fmax(maxY, y);
    });

    // The host's traps reach the clients as messages. The in-game screen loads
    // its level before it sets the world's hooks, so the room's slot counts too.
    if (hookLocalSlot() == 0 && roomState().localSlot == 0) {
        forEachObject(xml, "TRAPS", [&](ObjectReader r, const Values&) {
            float x = r.coordinate(0), y = r.coordinate(1);
            // The upper limit of 5.999 leaves the kinds 1 to 5 after truncation; 2.7 becomes 2,
            // and 6 is refused.
            int kind = static_cast<int>(std::trunc(r.number(2, 1.0f, 5.999f)));
            float phase = r.seconds(3);
            int mask = r.anyInteger(4);
            if (!r.ok()) return;
            env.addTrap({x, y}, kind, phase, static_cast<unsigned>(mask), true);
        });
    }

    forEachObject(xml, "TRIGGEROBJ", [&](ObjectReader r, const Values& v) {
        // Six values describe the zone and each further six one spawn: 6 values make a zone
        // without spawns, 12 a zone with one, and 13 are refused.
        if (v.size() < 6 || (v.size() - 6) % 6 != 0) {
            std::printf("Level file: TRIGGEROBJ object with %zu values skipped\n", v.size());
            return;
        }
        Vec2 start{r.coordinate(0), r.coordinate(1)};
        Vec2 end{r.coordinate(2), r.coordinate(3)};
        Vec2 spawn{r.coordinate(4), r.coordinate(5)};
        if (!r.ok()) return;
        TriggerObject* t = env.addTriggerObject(start, end, spawn, withSprites);
        for (size_t k = 6; k + 6 <= v.size(); k += 6) {
            Values entry(v.begin() + static_cast<long>(k), v.begin() + static_cast<long>(k) + 6);
            ObjectReader e("TRIGGEROBJ spawn", entry);
            Vec2 at{e.coordinate(0), e.coordinate(1)};
            int kind = e.integer(2, 0, 14);
            float delay = e.seconds(3);
            int affinity = e.integer(4, 0, 2);
            int drop = e.integer(5, 0, 12);
            // A bad entry is dropped alone; the zone and its other spawns stay.
            if (!e.ok()) continue;
            t->addSpawn(at, kind, withSprites, delay, affinity, drop);
        }
        // Scripts address zones by the order of these calls, so inserting or removing a zone in
        // the file shifts the index of those after it, and a skipped zone takes none. The editor's
        // map, level 0, registers no zones.
        if (levelId != 0 && hooks.registerSpawnZone) hooks.registerSpawnZone(t);
    });

    forEachObject(xml, "PLAYERPOS", [&](ObjectReader r, const Values&) {
        float x = r.coordinate(0), y = r.coordinate(1);
        if (!r.ok()) return;
        // With several such objects the last usable one wins.
        env.setPlayerSpawn(x, y);
        getCamera().setPosition({x, y});
    });

    // The extremes started at 0, so the bounds include the origin: obstacles between x 500 and
    // 2000 give -128 to 2128.
    env.setBounds(minX - 128.0f, maxX + 128.0f, minY - 128.0f, maxY + 128.0f);
    getCamera().setZoom(0.7f);
    return true;
}

bool LevelFile::save(int levelId) {
    if (!env_) return false;
    ZeltaXMLWrapper& xml = ZeltaXMLWrapper::instance();
    if (!openLevelFile(xml, levelId, XmlWrite)) return false;
    const Environment& env = *env_;
    // Writes one object with its values in the order listed, which is the order load counts them
    // in. A new key belongs at the end, or the indices in load must change with it.
    auto group = [&xml](const char* name, std::initializer_list<std::pair<const char*, std::string>> values) {
        xml.beginObject(name);
        for (const auto& [key, value] : values) xml.addValue(key, value, name);
    };
    // Objects whose sprite is released or hidden are left out of the file.
    auto shown = [](const Sprite& s) { return s.inUse && s.active; };
    for (const auto& p : env.props) {
        const AnimatedSprite& s = *p->sprite;
        if (!shown(s)) continue;
        group("PROPS", {{"PositionX", f2s(s.x)}, {"PositionY", f2s(s.y)}, {"TextureID", u2s(s.texture)},
                        {"FrameWidth", u2s(s.frameWidth)}, {"FrameHeight", u2s(s.frameHeight)},
                        {"FrameNum", u2s(s.frame)}, {"Scale", f2s(s.scaleX)},
                        {"Itemtype", d2s(static_cast<int8_t>(p->itemType))}, {"TriggerIndex", d2s(p->triggerIndex)},
                        {"ZOrder", u2s(static_cast<unsigned>(s.layer))}});
    }
    for (const auto& o : env.obstacles) {
        const AnimatedSprite& s = *o->sprite;
        if (!shown(s)) continue;
        // Load takes the scale from place 10, so the two offsets before it have to be written even
        // though they are not read back.
        group("OBSTACLES", {{"PositionX", f2s(s.x)}, {"PositionY", f2s(s.y)}, {"TextureID", u2s(s.texture)},
                            {"FrameWidth", u2s(s.frameWidth)}, {"FrameHeight", u2s(s.frameHeight)},
                            {"FrameNum", u2s(s.frame)}, {"AABBWidth", f2s(o->boxWidth)},
                            {"AABBHeight", f2s(o->boxHeight)}, {"OffsetX", f2s(o->boxHeight)},
                            {"OffsetY", f2s(o->boxHeight)}, {"Scale", f2s(o->isSpawner ? o->baseScale : s.scaleX)},
                            {"ZOrder", u2s(static_cast<unsigned>(s.layer))}});
    }
    for (const AnimatedSprite* t : env.tiles) {
        if (!t || !shown(*t)) continue;
        group("TILES", {{"PositionX", f2s(t->x)}, {"PositionY", f2s(t->y)}, {"TextureID", u2s(t->texture)},
                        {"FrameWidth", u2s(t->frameWidth)}, {"FrameHeight", u2s(t->frameHeight)},
                        {"FrameNum", u2s(t->frame)}, {"Scale", f2s(t->scaleX)}, {"Rotation", f2s(t->angle)},
                        {"ZOrder", u2s(static_cast<unsigned>(t->layer))}});
    }
    for (const auto& trap : env.getTrapList()) {
        if (!isSavedTrap(*trap)) continue;  // the editor's hidden palette traps
        group("TRAPS", {{"PositionX", f2s(trap->getX())}, {"PositionY", f2s(trap->getY())},
                        {"TrapID", u2s(trap->getKind())}, {"TrapTimer", f2s(trap->getPhase())},
                        {"SpecialFlags", u2s(trap->directionMask)}});
    }
    for (const auto& t : env.triggerObjects) {
        // Written without the group helper because the number of values varies: the spawns follow
        // the zone's six values inside the same object.
        xml.beginObject("TRIGGEROBJ");
        auto add = [&xml](const char* key, const std::string& value) { xml.addValue(key, value, "TRIGGEROBJ"); };
        add("StartPositionX", f2s(t->start.x));
        add("StartPositionY", f2s(t->start.y));
        add("EndPositionX", f2s(t->end.x));
        add("EndPositionY", f2s(t->end.y));
        add("SpawnPositionX", f2s(t->spawn.x));
        add("SpawnPositionY", f2s(t->spawn.y));
        for (const TriggerSpawn& e : t->spawns) {
            // An entry that has a sprite is saved where the sprite stands, otherwise at its stored
            // position.
            add("MonsterPosX", f2s(e.kindSprite ? e.kindSprite->x : e.x));
            add("MonsterPosY", f2s(e.kindSprite ? e.kindSprite->y : e.y));
            add("MonsterID", u2s(static_cast<unsigned>(e.kind)));
            // Saves the full delay and not the remaining time, so a countdown that has begun does
            // not shorten it in the file.
            add("MonsterTimeDelay", f2s(e.delay));
            add("Affinity", d2s(e.affinity));
            add("ItemType", d2s(e.dropItem));
        }
    }
    Vec2 spawn = env.getPlayerSpawn();
    group("PLAYERPOS", {{"PositionX", f2s(spawn.x)}, {"PositionY", f2s(spawn.y)}});
    return xml.save();
}
