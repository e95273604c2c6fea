#pragma once
// The front end reaches input, text drawing, the transport and the player
// slots through these seams. The game wires them to the real layers at
// start-up (wireFrontend); tests set them directly. Each unset seam does
// nothing and returns the neutral value, so a missing layer never crashes.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class Sprite;

namespace frontend {

// Text anchor: a horizontal choice plus vertical centring, as the drawing
// layer's alignment flags (left 0, centre 1; vertically centred 4).
enum TextAnchor : unsigned { AnchorLeftMiddle = 4, AnchorCentreMiddle = 1 | 4 };

struct ReceivedChat {
    int32_t roomId = 0;
    int32_t sender = 4;
    uint32_t colour = 0;
    std::string text;  // already cut at its first NUL by the decoder
};

struct FrontendPorts {
    // Keyboard and mouse snapshot by Windows virtual-key code.
    std::function<bool(int vk)> keyDown;     // down at this poll
    std::function<bool(int vk)> keyWasDown;  // down at the previous poll
    std::function<bool()> capsLock;

    // Text: width in pixels of `text` in font `font`; drawing at a back-buffer
    // pixel (origin top-left). Texts are drawn plainly, never as mark-up.
    std::function<int(int font, const std::string& text)> measureText;
    std::function<void(int font, const std::string& text, int x, int y, uint32_t argb,
                       unsigned anchor)>
        drawText;

    // Transport: one Chat message to every peer; the next received Chat
    // message, or none once the queue is empty.
    std::function<void(int32_t sender, uint32_t colour, const std::string& text)> sendChat;
    std::function<std::optional<ReceivedChat>()> popChat;

    // Room state.
    std::function<std::string(int slot)> slotName;
    std::function<int()> localSlot;
    std::function<int32_t()> roomId;

    std::function<void()> toggleFullscreen;
    std::function<bool()> fullscreenMode;

    // Pointer on the virtual screen (origin at the centre, y up).
    std::function<float()> mouseX;
    std::function<float()> mouseY;

    // Sound: play once (loop count, volume); whether the menu music plays.
    std::function<void(int soundId, int loops, float volume)> playSound;
    std::function<bool()> isMenuMusicPlaying;
    // Volumes: the setters also apply the value to the channel group.
    std::function<float()> effectsVolume;
    std::function<float()> musicVolume;
    std::function<void(float)> setEffectsVolume;
    std::function<void(float)> setMusicVolume;  // also marks the volume as edited

    // Voice: the switch of the options page and the peer list.
    std::function<bool()> voiceDisabled;
    std::function<void(bool)> setVoiceDisabled;
    std::function<void()> clearVoicePeers;

    // Drawing: the pool's sprites by layer and the post pass; then a list.
    std::function<void()> drawPoolAndPostPass;
    std::function<void(const std::vector<Sprite*>&)> drawSpriteList;

    // The tutorial's set-up before the in-game screen is built.
    std::function<void()> startTutorial;
    // The one-player set-up: every slot freed, slot 0, level 0, class 0.
    std::function<void()> prepareTutorialSlots;
};

FrontendPorts& ports();
void resetPorts();

// Convenience calls that tolerate unset seams.
bool keyDown(int vk);
bool keyWasDown(int vk);
bool keyTriggered(int vk);
bool keyHeld(int vk);
int measureText(int font, const std::string& text);
void drawText(int font, const std::string& text, int x, int y, uint32_t argb, unsigned anchor);
std::string slotName(int slot);
int localSlot();
int32_t currentRoomId();
float mouseX();
float mouseY();
void playSound(int soundId, int loops, float volume);

}  // namespace frontend
