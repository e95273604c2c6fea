/*
 * Converts object catalogue entries between ObjectProperty and ten text values stored through the
 * shared XML wrapper. Reading checks each entry by itself and skips unusable ones with a message,
 * while writing emits the same ten values in the same order. Values are matched by position when
 * read, so the key list, the parser's range tables and the writer's texts must stay in step.
 */
#include "editor/CatalogueFile.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "engine/ZeltaXMLWrapper.h"
#include "levels/LevelFile.h"

namespace {

constexpr size_t kValueCount = 10;
const char* const kKeys[kValueCount] = {"Collidable", "TextureID", "FrameWidth", "FrameHeight", "FrameNum",
                                        "AABBWidth",  "AABBHeight", "OffsetX",   "OffsetY",     "Scale"};

// Leading white space, then a number; whatever follows it is ignored.
std::optional<long long> leadingInt(const std::string& text, long long lo, long long hi) {
    const char* s = text.c_str();
    char* end = nullptr;
    // strtoll sets errno on overflow but never clears it, so an old error would otherwise reject a
    // good number. "12px" gives 12, while text without leading digits leaves end at s and is
    // refused.
    errno = 0;
    long long v = std::strtoll(s, &end, 10);
    if (end == s || errno == ERANGE || v < lo || v > hi) return std::nullopt;
    return v;
}

std::optional<float> leadingFloat(const std::string& text, float lo, float hi) {
    const char* s = text.c_str();
    char* end = nullptr;
    float v = std::strtof(s, &end);
    // strtof accepts "inf" and "nan" and returns infinity on overflow; the finite check refuses
    // these. NaN would slip through the range comparisons, which are false for it.
    if (end == s || !std::isfinite(v) || v < lo || v > hi) return std::nullopt;
    return v;
}

std::string formatFloat(float v) {
    char b[64];
    // Fixed notation with six decimals, so 0.5 becomes "0.500000" and finer digits are lost. Even
    // the largest float needs fewer than 50 characters.
    std::snprintf(b, sizeof b, "%f", v);
    return b;
}

}  // namespace

// Stops at the first unusable value and returns its description without an entry. Values after the
// tenth are ignored.
CatalogueEntryParse parseCatalogueEntry(const std::vector<std::string>& values) {
    CatalogueEntryParse r;
    if (values.size() < kValueCount) {
        r.problem = "has " + std::to_string(values.size()) + " values, not " + std::to_string(kValueCount);
        return r;
    }
    struct IntField {
        int* slot;
        long long lo, hi;
    };
    ObjectProperty e;
    int collidable = 0;
    // Each row pairs a target with its inclusive range, in file order. The targets belong to the
    // local entry, which is handed out only once all ten values have passed. Frame sizes start at
    // 1, so zero is refused.
    const IntField ints[] = {{&collidable, INT32_MIN, INT32_MAX},
                             {&e.TextureID, 0, kLevelMaxTexture},
                             {&e.FrameWidth, 1, kLevelMaxFrameSize},
                             {&e.FrameHeight, 1, kLevelMaxFrameSize},
                             {&e.FrameNum, 0, kLevelMaxFrame}};
    for (size_t i = 0; i < 5; ++i) {
        auto v = leadingInt(values[i], ints[i].lo, ints[i].hi);
        if (!v) {
            r.problem = "value " + std::to_string(i + 1) + " \"" + values[i] + "\" is not usable";
            return r;
        }
        *ints[i].slot = static_cast<int>(*v);
    }
    struct FloatField {
        float* slot;
        float lo, hi;
    };
    const FloatField floats[] = {{&e.AABBWidth, 0.0f, kLevelMaxBox},
                                 {&e.AABBHeight, 0.0f, kLevelMaxBox},
                                 {&e.OffsetX, -kLevelMaxCoordinate, kLevelMaxCoordinate},
                                 {&e.OffsetY, -kLevelMaxCoordinate, kLevelMaxCoordinate},
                                 {&e.Scale, -kLevelMaxScale, kLevelMaxScale}};
    for (size_t i = 0; i < 5; ++i) {
        auto v = leadingFloat(values[5 + i], floats[i].lo, floats[i].hi);
        if (!v) {
            // Messages count from 1 across both groups, so the first float, values[5], is reported
            // as value 6.
            r.problem = "value " + std::to_string(6 + i) + " \"" + values[5 + i] + "\" is not usable";
            return r;
        }
        *floats[i].slot = *v;
    }
    // Any nonzero number counts as collidable, but the writer produces only 0 or 1.
    e.collidable = collidable != 0;
    r.entry = e;
    return r;
}

std::vector<std::pair<std::string, std::string>> catalogueEntryValues(const ObjectProperty& e) {
    const std::string texts[kValueCount] = {
        e.collidable ? "1" : "0",     std::to_string(e.TextureID),  std::to_string(e.FrameWidth),
        std::to_string(e.FrameHeight), std::to_string(e.FrameNum),  formatFloat(e.AABBWidth),
        formatFloat(e.AABBHeight),     formatFloat(e.OffsetX),      formatFloat(e.OffsetY),
        formatFloat(e.Scale)};
    std::vector<std::pair<std::string, std::string>> out;
    for (size_t i = 0; i < kValueCount; ++i) out.emplace_back(kKeys[i], texts[i]);
    return out;
}

CatalogueRead readCatalogue(const std::string& path) {
    CatalogueRead read;
    ZeltaXMLWrapper& xml = ZeltaXMLWrapper::instance();
    try {
        xml.open(path, XmlRead);
    } catch (const std::exception&) {
        std::printf("Object catalogue %s could not be read\n", path.c_str());
        return read;
    }
    // Set only once the file is open, which lets callers tell a failed open from a file without
    // entries: the latter returns an empty list that is still clean.
    read.clean = true;
    if (!xml.find(kCatalogueGroup)) return read;
    // By count, not by hasMore: an entry without values must not end the list.
    const size_t count = xml.objects().count(kCatalogueGroup);
    for (size_t index = 1; index <= count; ++index) {
        CatalogueEntryParse p = parseCatalogueEntry(xml.getValues());
        if (p.entry) {
            read.entries.push_back(*p.entry);
        } else {
            // One bad entry clears the flag but reading goes on. Entries after it move up in the
            // list, so a list position then no longer equals the position in the file.
            read.clean = false;
            std::printf("Object catalogue: entry %zu skipped, it %s\n", index, p.problem.c_str());
        }
        // Advance after skipped entries too, or the same values would be parsed again under the
        // next index.
        xml.next();
    }
    return read;
}

// Uses the same wrapper instance as readCatalogue. An exception from open is not caught here and
// reaches the caller; the return value reports only the result of save.
bool writeCatalogue(const std::vector<ObjectProperty>& entries, const std::string& path) {
    ZeltaXMLWrapper& xml = ZeltaXMLWrapper::instance();
    xml.open(path, XmlWrite);
    for (const ObjectProperty& e : entries) {
        xml.beginObject(kCatalogueGroup);
        for (const auto& [key, value] : catalogueEntryValues(e)) xml.addValue(key, value, kCatalogueGroup);
    }
    return xml.save();
}
