#pragma once
// Data files are opened relative to the working directory (the folder that
// holds data/); names written with Windows separators are accepted.

#include <fstream>
#include <optional>
#include <string>

std::string dataPath(std::string path);  // '\' becomes '/'
std::ifstream openDataFile(const std::string& path, std::ios::openmode mode = std::ios::in);
// The folder the paths are relative to, for messages that say where the game looked.
std::string dataFolder();
// The whole file, or nothing when it cannot be opened.
std::optional<std::string> readDataFile(const std::string& path);
