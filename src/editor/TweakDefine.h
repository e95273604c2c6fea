#pragma once
// The option strings of the editor panel, as its callers write them:
// "group='Config' label='Current Obj' ", " LevelEditor/TypeID  min=0 max=5",
// " LevelEditor position='0 0' ". Pure text functions, no panel needed.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct TweakEnumItem {
    int value = 0;
    std::string text;
};

struct TweakOptions {
    std::optional<std::string> group, label;
    std::optional<std::vector<TweakEnumItem>> enumItems;
    std::optional<double> min, max, step;
    std::optional<bool> visible, readOnly;
    std::optional<std::pair<int, int>> position, size;
    std::vector<std::string> problems;  // options that were not understood
};

// "0.1f", "2.000000", "-3": a number with an optional trailing f.
std::optional<double> parseTweakNumber(std::string_view text);
// "0 {SelectMode}, 1 {BuildMode}"; nullopt when an item is malformed.
std::optional<std::vector<TweakEnumItem>> parseTweakEnum(std::string_view text);
// key=value pairs; values may be quoted with ' " or `.
TweakOptions parseTweakOptions(std::string_view text);

// A define with its target in front: "Bar" or "Bar/variable", then options.
struct TweakDefine {
    std::string bar;
    std::string variable;  // empty when the define is about the bar
    TweakOptions options;
};
std::optional<TweakDefine> parseTweakDefine(std::string_view text);
