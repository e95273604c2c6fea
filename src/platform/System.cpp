/*
 * Writes a title and text to stderr as one line, flushed at once.
 */
#include "platform/System.h"

#include <cstdio>

namespace plat {

void echoMessageBox(const std::string& title, const std::string& text) {
    std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    std::fflush(stderr);
}

}  // namespace plat
