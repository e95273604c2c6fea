// The editor's catalogue reader over any file text, seeded with the shipped
// catalogue. Every entry it keeps must come out of the writer and back in
// with the same values; nothing may crash or hang.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/CatalogueFile.h"
#include "engine/ZeltaXMLWrapper.h"

namespace {
std::filesystem::path scratchDir;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char dir[] = "/tmp/ts-fuzz-catalogue-XXXXXX";
    if (!mkdtemp(dir) || chdir(dir) != 0) std::abort();
    scratchDir = dir;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(scratchDir, ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The entry parser alone, on the input cut into values at new lines.
    std::vector<std::string> values;
    std::string value;
    for (size_t i = 0; i < size && values.size() < 12; ++i) {
        if (data[i] == '\n') values.push_back(std::move(value)), value.clear();
        else value.push_back(static_cast<char>(data[i]));
    }
    values.push_back(value);
    parseCatalogueEntry(values);

    if (FILE* f = std::fopen("in.xml", "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    ZeltaXMLWrapper::destroyInstance();
    CatalogueRead first = readCatalogue("in.xml");
    if (!writeCatalogue(first.entries, "out.xml")) __builtin_trap();
    CatalogueRead again = readCatalogue("out.xml");
    if (again.entries.size() != first.entries.size()) __builtin_trap();
    if (!first.entries.empty() && !again.clean) __builtin_trap();
    for (size_t i = 0; i < first.entries.size(); ++i) {
        // Six decimals may round a float once; the texts agree from then on.
        std::vector<std::pair<std::string, std::string>> a = catalogueEntryValues(again.entries[i]);
        CatalogueEntryParse p = parseCatalogueEntry({a[0].second, a[1].second, a[2].second, a[3].second, a[4].second,
                                                     a[5].second, a[6].second, a[7].second, a[8].second, a[9].second});
        if (!p.entry || catalogueEntryValues(*p.entry) != a) __builtin_trap();
    }
    return 0;
}
