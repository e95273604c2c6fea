#pragma once
// One level's objective list as its text file gives it.

#include <map>
#include <string>
#include <string_view>

struct Objective {
    std::string text;
    bool active = false;     // shown in the panel
    bool completed = false;  // fading out
    float fade = 4.0f;       // seconds; runs down once completed
};

using ObjectiveMap = std::map<int, Objective>;  // walked in ascending id order

// One list file's text: "<id> <words...>" per line. Lines of fewer than two
// words and lines whose first word is not a whole number add nothing; the
// first line of an id wins. `source` names the file in the skip message.
ObjectiveMap parseObjectiveList(std::string_view text, const std::string& source = "objectives");
