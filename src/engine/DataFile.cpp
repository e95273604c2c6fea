/*
 * Resolves names to paths and reads files: openDataFile sends each name through dataPath, and
 * readDataFile opens through openDataFile in binary mode, so line endings arrive unchanged.
 */
#include "engine/DataFile.h"

#include <filesystem>
#include <iterator>

std::string dataPath(std::string path) {
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

std::ifstream openDataFile(const std::string& path, std::ios::openmode mode) {
    return std::ifstream(dataPath(path), mode);
}

std::optional<std::string> readDataFile(const std::string& path) {
    std::ifstream in = openDataFile(path, std::ios::in | std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string dataFolder() {
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::current_path(ec);
    // With the error_code overload a failed lookup does not throw; the fallback phrase still reads
    // well inside a message.
    return ec ? std::string("the working directory") : folder.string();
}
