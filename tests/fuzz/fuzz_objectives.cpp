// The objective list reader over any file text. Every line it keeps has a
// text of single-spaced words and reads back the same once written out as
// "<id> <text>" (unless the text ends in a carriage return of its own, which
// the reader takes for the line's end); nothing may crash or hang.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "levels/ObjectiveList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ObjectiveMap list = parseObjectiveList(text);
    std::string written;
    ObjectiveMap kept;
    for (const auto& [id, o] : list) {
        const std::string& t = o.text;
        if (t.empty() || t.front() == ' ' || t.back() == ' ' || t.find("  ") != std::string::npos ||
            t.find('\n') != std::string::npos)
            std::abort();
        if (t.back() == '\r') continue;
        written += std::to_string(id) + " " + t + "\n";
        kept[id] = o;
    }
    const ObjectiveMap again = parseObjectiveList(written);
    if (again.size() != kept.size()) std::abort();
    for (const auto& [id, o] : kept) {
        auto it = again.find(id);
        if (it == again.end() || it->second.text != o.text) std::abort();
    }
    return 0;
}
