#pragma once
// A scripted keyboard, fixed-width text, a slot table and a message log for
// front-end tests.

#include <array>
#include <deque>
#include <string>
#include <vector>

#include "engine/InputState.h"
#include "engine/UIButton.h"
#include "net/frontend/FrontendPorts.h"

struct DrawnText {
    int font;
    std::string text;
    int x, y;
    uint32_t colour;
};

struct SentChat {
    int32_t sender;
    uint32_t colour;
    std::string text;
};

struct FakeFrontend {
    std::array<bool, 256> down{}, was{};
    bool caps = false;
    int pixelsPerChar = 10;
    std::array<std::string, 4> names{"Ann", "Bob", "Cy", "Di"};
    int slot = 0;
    int32_t room = 42;
    std::vector<DrawnText> drawn;
    std::vector<SentChat> sent;
    std::deque<frontend::ReceivedChat> inbox;
    int fullscreenToggles = 0;
    bool fullscreen = true;
    float mx = 0, my = 0;
    std::vector<int> sounds;
    bool musicPlaying = false;
    float effects = 0.5f, music = 0.3f;
    bool voiceOff = false;
    int voicePeerClears = 0;
    int tutorialStarts = 0, tutorialSlotResets = 0;

    ~FakeFrontend() { inputState().reset(); }  // our input must not outlive us

    void install() {
        frontend::resetPorts();
        auto& p = frontend::ports();
        p.keyDown = [this](int vk) { return vk >= 0 && vk < 256 && down[vk]; };
        p.keyWasDown = [this](int vk) { return vk >= 0 && vk < 256 && was[vk]; };
        p.capsLock = [this] { return caps; };
        p.measureText = [this](int, const std::string& t) {
            return static_cast<int>(t.size()) * pixelsPerChar;
        };
        p.drawText = [this](int font, const std::string& t, int x, int y, uint32_t c, unsigned) {
            drawn.push_back({font, t, x, y, c});
        };
        p.sendChat = [this](int32_t s, uint32_t c, const std::string& t) {
            sent.push_back({s, c, t});
        };
        p.popChat = [this]() -> std::optional<frontend::ReceivedChat> {
            if (inbox.empty()) return std::nullopt;
            auto m = inbox.front();
            inbox.pop_front();
            return m;
        };
        p.slotName = [this](int s) { return names[s]; };
        p.localSlot = [this] { return slot; };
        p.roomId = [this] { return room; };
        p.toggleFullscreen = [this] {
            ++fullscreenToggles;
            fullscreen = !fullscreen;
        };
        p.fullscreenMode = [this] { return fullscreen; };
        p.mouseX = [this] { return mx; };
        p.mouseY = [this] { return my; };
        p.playSound = [this](int id, int, float) { sounds.push_back(id); };
        p.isMenuMusicPlaying = [this] { return musicPlaying; };
        p.effectsVolume = [this] { return effects; };
        p.musicVolume = [this] { return music; };
        p.setEffectsVolume = [this](float v) { effects = v; };
        p.setMusicVolume = [this](float v) { music = v; };
        p.voiceDisabled = [this] { return voiceOff; };
        p.setVoiceDisabled = [this](bool v) { voiceOff = v; };
        p.clearVoicePeers = [this] { ++voicePeerClears; };
        p.startTutorial = [this] { ++tutorialStarts; };
        p.prepareTutorialSlots = [this] { ++tutorialSlotResets; };
    }
    void releaseAllKeys() {
        down.fill(false);
        was.fill(false);
    }
    int texts(const std::string& t) const {
        int n = 0;
        for (const auto& d : drawn) n += d.text == t;
        return n;
    }
    // Buttons read the engine's input state: mirror this poll into it before an update.
    void sync() {
        InputState& in = inputState();
        in.mouseScreenPos = {mx, my};
        for (int vk = 0; vk < 256; ++vk) {
            in.currentKeys[vk] = down[vk];
            in.previousKeys[vk] = was[vk];
        }
    }
    // The end of a frame: this poll becomes the previous one.
    void roll() { was = down; }
};
