/*
 * Looks up talent and class numbers in a flat table and fills that table, and the tutorial's
 * talent profile, from text files. Both loaders go through readValueLines, which picks out the
 * value lines and hands each to a callback that parses and stores it. They write straight into the
 * live data, so a missing or unreadable value leaves the old one in place. talentAttributesProblem
 * runs the same scan without storing, to describe what is wrong with a file.
 */
#include "combat/TalentAttributes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <locale>
#include <sstream>

#include "combat/TalentState.h"
#include "engine/DataFile.h"

// Levels count from 1 and are clamped, so each row is three entries long: with first 10, level 2
// reads entry 11, level 0 reads 10 and level 9 reads 12.
float TalentAttributes::row(int first, int level) const {
    return at(first + std::clamp(level, 1, 3) - 1);
}

// Classes count from 0, so there is no minus one here as there is in row; an unknown class reads
// the nearest end.
float TalentAttributes::ofClass(int first, int heroClass) const {
    return at(first + std::clamp(heroClass, 0, 3));
}

float TalentAttributes::heroDefence(int heroClass) const {
    // A fraction of 1 or more would mean infinite defence; keep it finite.
    float r = std::min(ofClass(TalentAttr::ClassReduction, heroClass), 0.999f);
    // Each point of defence halves what gets through: a reduction of 0.5 gives 1, 0.75 gives 2,
    // and the 0.999 cap about 9.97.
    return std::log2(1.0f / (1.0f - r));
}

float TalentAttributes::counterHpBonus(int counter) const {
    // The counter is added without subtracting 1, so values 1 and 2 read the two entries after the
    // base and the base entry itself is not used here.
    return (counter == 1 || counter == 2) ? at(TalentAttr::CounterHpBonus + counter) : 0.0f;
}

float TalentAttributes::counterReduction(int counter) const {
    return (counter == 1 || counter == 2) ? at(TalentAttr::CounterReduction + counter) : 0.0f;
}

// --- Parsers ---------------------------------------------------------------------

namespace {

// Only the start of the text has to be a number: "12 x" gives 12, while an empty line gives
// nothing. The classic locale fixes the decimal point as a dot, whatever the user's settings.
template <typename T>
std::optional<T> parseNumber(std::string_view text) {
    std::istringstream in{std::string(text)};
    in.imbue(std::locale::classic());
    T value{};
    if (!(in >> value)) return std::nullopt;
    return value;
}

// Lines alternate label, value: value v sits on line 2v + 1. Calls store(v, line)
// for each value line below the limit and returns how many there were.
int readValueLines(std::istream& in, int limit, const std::function<void(int, const std::string&)>& store) {
    std::string line;
    int counter = 0, values = 0;
    while (std::getline(in, line)) {
        if (counter % 2 == 1) {
            int v = (counter - 1) / 2;
            if (v < limit) {
                store(v, line);
                // Counts the line even if the callback could not parse it, so callers can tell
                // missing values from bad ones.
                ++values;
            }
        }
        ++counter;
    }
    return values;
}

}  // namespace

std::optional<int32_t> parseInt(std::string_view text) { return parseNumber<int32_t>(text); }

std::optional<float> parseFloat(std::string_view text) {
    std::optional<float> f = parseNumber<float>(text);
    // A result that is not finite counts as no number, which keeps infinities out of later
    // arithmetic.
    if (f && !std::isfinite(*f)) return std::nullopt;
    return f;
}

// --- Loaders -----------------------------------------------------------------------

namespace {

struct AttributeScan {
    int values = 0;    // value lines read, at most 216
    int bad = 0;       // of them not numbers
    int firstBad = -1;
};

// Reads the attribute lines, handing every number to store(entry, value).
AttributeScan scanAttributes(std::istream& in, const std::function<void(int, float)>& store) {
    AttributeScan scan;
    scan.values = readValueLines(in, kTalentAttributeCount, [&](int v, const std::string& line) {
        if (std::optional<float> f = parseFloat(line)) {
            store(v, *f);
        } else if (scan.bad++ == 0) {
            scan.firstBad = v;
        }
    });
    return scan;
}

}  // namespace

bool loadTalentAttributes(const std::string& path) {
    std::ifstream in = openDataFile(path);
    if (!in) {
        std::printf("Talent attributes: cannot open %s, keeping the current values\n", dataPath(path).c_str());
        return false;
    }
    TalentAttributes& table = talentAttributes();
    // Stores as it reads, so with a short file the early entries are new and the rest keep their
    // former values.
    AttributeScan scan = scanAttributes(in, [&](int v, float f) { table.values[v] = f; });
    if (scan.bad > 0)
        std::printf("Talent attributes: %d values are not numbers (first is value %d), kept the old ones\n",
                    scan.bad, scan.firstBad);
    if (scan.values < kTalentAttributeCount)
        std::printf("Talent attributes: %s holds %d of %d values, the rest kept\n", dataPath(path).c_str(),
                    scan.values, kTalentAttributeCount);
    // True means the file could be opened, not that it was complete; shortfalls are only printed.
    return true;
}

std::optional<std::string> talentAttributesProblem(const std::string& path) {
    const std::string file = dataPath(path);
    std::string problem;
    std::ifstream in = openDataFile(path);
    if (!in) {
        problem = file + " is missing";
    } else {
        // The empty callback drops the numbers, so this check leaves the live table untouched. A
        // short file is reported ahead of a bad value.
        AttributeScan scan = scanAttributes(in, [](int, float) {});
        if (scan.values < kTalentAttributeCount)
            problem = file + " holds " + std::to_string(scan.values) + " of the " +
                      std::to_string(kTalentAttributeCount) + " values";
        else if (scan.bad > 0)
            problem = "value " + std::to_string(scan.firstBad) + " of " + file + " is not a number";
        else
            return std::nullopt;
    }
    return problem + "\n(looked in " + dataFolder() + ")";
}

bool loadTutorialTalentProfile(const std::string& path) {
    std::ifstream in = openDataFile(path);
    if (!in) {
        std::printf("Tutorial talents: cannot open %s, keeping the current profile\n", dataPath(path).c_str());
        return false;
    }
    // A reference to the live profile, so each accepted value takes effect at once.
    TalentProfile& live = talentState().liveTalentProfile;
    constexpr int kValues = 24;
    int bad = 0, firstBad = -1;
    int count = readValueLines(in, kValues, [&](int v, const std::string& line) {
        std::optional<int32_t> n = parseInt(line);
        if (!n) {
            if (bad++ == 0) firstBad = v;
            return;
        }
        if (v < 16) {
            // The file lists each class's talents in TalentCode order.
            int cls = v / 4;
            // Values 0 to 15 are four levels for each of four classes: value 6 is class 1, third
            // talent. The order table turns that place into the talent's index in levels, and a
            // number out of range is clamped rather than refused.
            live.levels[talentCodeOrder(cls)[v % 4]] = std::clamp(*n, 1, kTalentMaxLevel);
        } else if (v < 20) {
            // Values 16 to 19 are the points of classes 0 to 3, and the last four, 20 to 23, their
            // counters.
            live.points[v - 16] = std::clamp(*n, 0, kTalentPointsPerClass);
        } else {
            live.counters[v - 20] = std::clamp(*n, 0, kTalentMaxCounter);
        }
    });
    if (bad > 0)
        std::printf("Tutorial talents: %d values are not whole numbers (first is value %d), kept the old ones\n",
                    bad, firstBad);
    if (count < kValues)
        std::printf("Tutorial talents: %s holds %d of %d values, the rest kept\n", dataPath(path).c_str(), count,
                    kValues);
    return true;
}
