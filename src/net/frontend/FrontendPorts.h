#pragma once
// The front end reaches input, text drawing, the transport and the player
// slots through these seams. The game wires them to the real layers at
// start-up (wireFrontend); tests set them directly. Each unset seam does
// nothing and returns the neutral value, so a missing layer never crashes.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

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

}  // namespace frontend
