/*
 * Keeps one level's objectives in a single file-wide state and shows them in a panel that opens on
 * a timer or while its button is hovered. Scripts and room packets mark lines active or completed
 * and set the timer; updateObjectives then runs the timer, sizes the panel and erases faded lines.
 * drawObjectives relies on the panelShown, activeCount and sprite scale left by that update. The
 * list is loaded separately from the panel, and both the update and the draw cope with a missing
 * button or panel sprite.
 */
#include "levels/Objectives.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/DataFile.h"
#include "engine/Services.h"
#include "engine/Sprite.h"
#include "engine/UIButton.h"
#include "game/GameScreenDraw.h"
#include "game/Hud.h"
#include "net/GameMessages.h"
#include "net/GameTransport.h"
#include "net/PlayerSlots.h"
#include "net/SenderCheck.h"
#include "platform/Graphics.h"
#include "world/Hooks.h"

namespace {

constexpr float kActivatedOpen = 5.0f;  // seconds the panel stays open
constexpr float kCompletedOpen = 4.2f;
constexpr float kPanelWidth = 340.0f;  // virtual units
constexpr float kPanelMinHeight = 180.0f;
constexpr float kLineHeight = 45.0f;  // panel growth per active line
constexpr float kSheetWidth = 512.0f, kSheetHeight = 256.0f;
constexpr int kPanelLayer = 128;
constexpr int kTitleFont = 0, kLineFont = 2;
constexpr uint32_t kTitleColour = 0xFF00FF00u, kWhite = 0xFFFFFFFFu;

ObjectivesState gState;

// Whether the datagram came from a player of the room (the transport takes
// datagrams from anyone).
bool fromRoomPlayer(const QueuedPacket& q) {
    // Comparing with all four slot addresses accepts a packet from whichever player sent it, not
    // just the host.
    for (int slot = 0; slot < 4; ++slot)
        if (isFromSlotAddress(q, slot)) return true;
    return false;
}

void open(Objective& o, float seconds) {
    o.active = true;
    gState.panelTimer = seconds;
}

// The button's sprite belongs to the HUD; once the HUD has deleted it the
// button goes on without a picture.
AnimatedSprite* buttonSprite() {
    UIButton* button = gState.objectivesButton.get();
    if (!button) return nullptr;
    if (button->sprite && !isHudSprite(button->sprite)) button->sprite = nullptr;
    return button->sprite;
}

// Takes coordinates with the origin at the screen centre and y upwards, and shifts them to a
// top-left origin with y downwards: (0, 0) becomes (512, 384).
void drawLeft(int font, const std::string& text, float x, float y, uint32_t colour) {
    if (DrawService* draw = gameDrawService())
        draw->drawText(font, text, static_cast<int>(x + 512.0f), static_cast<int>(384.0f - y), colour,
                       plat::AlignLeft);
}

// White until the line is completed, then dark and transparent together as
// its fade runs down.
uint32_t lineColour(const Objective& o) {
    if (o.fade / 4.0f >= 1.0f) return kWhite;
    // One value fills both the alpha byte and the green byte. A fade of 2 gives 127.5, rounded to
    // 128, so the colour is 0x80008000. The clamp keeps a negative fade from spilling into other
    // bytes.
    const long a = std::clamp(std::lround(o.fade / 4.0f * 255.0f), 0L, 255L);
    return static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(a) << 8;
}

}  // namespace

// Defined here because the header only forward-declares UIButton, and the unique_ptr needs the
// complete type to delete it.
ObjectivesState::ObjectivesState() = default;
ObjectivesState::~ObjectivesState() = default;

void ObjectivesState::reset() {
    objectives.clear();
    objectivesButton.reset();
    panelSprite = nullptr;
    panelTimer = 0.0f;
    panelShown = false;
    activeCount = 0;
}

ObjectivesState& objectivesState() { return gState; }

std::string objectiveListPath(int levelId) {
    switch (levelId) {
    case 1: return "./data/levels/Objectives/tutorial.txt";
    case 2: return "./data/levels/Objectives/level1.txt";
    case 3: return "./data/levels/Objectives/level2.txt";
    case 4: return "./data/levels/Objectives/level3.txt";
    default: return {};
    }
}

bool loadObjectives(int levelId) {
    // Cleared before the path is looked up, so a level without a list ends up empty instead of
    // keeping the previous level's lines.
    gState.objectives.clear();
    const std::string path = objectiveListPath(levelId);
    if (path.empty()) return false;
    const std::optional<std::string> text = readDataFile(path);
    if (!text) return false;
    gState.objectives = parseObjectiveList(*text, path);
    return true;
}

void createObjectivesPanel() {
    auto button = std::make_unique<UIButton>(49, 0, 1, 0, 456.4f, -330.24f, 1.0f, 64, 96, false);
    button->sprite = createHudSprite(49, 64, 96, 0, 456.4f, -330.24f, 1.0f, kPanelLayer);
    gState.objectivesButton = std::move(button);
    // A second call without a teardown in between gives the old panel sprite back to the pool
    // before its pointer is overwritten.
    if (gState.panelSprite) releaseSprite(gState.panelSprite);
    gState.panelSprite = acquireSprite(28, 512, 256, 1, 360.0f, -150.0f, 1.2f);
    if (AnimatedSprite* panel = gState.panelSprite) {
        panel->cameraFlags = CameraScreen;
        panel->layer = kPanelLayer;
        panel->active = true;
    }
    gState.panelTimer = 0.0f;
    gState.panelShown = false;
}

void destroyObjectivesPanel() {
    gState.objectivesButton.reset();
    if (gState.panelSprite) releaseSprite(gState.panelSprite);
    gState.panelSprite = nullptr;
    gState.panelShown = false;
}

void activateObjective(int id) {
    auto it = gState.objectives.find(id);
    if (it != gState.objectives.end()) open(it->second, kActivatedOpen);
    if (roomState().localSlot != 0) hookSendToPeers(makeGamePacket(roomState().roomId, ObjectiveMsg{id}));
}

// Changes the local list only; nothing is sent to the room. The active flag is left alone, so a
// line completed before it was activated fades unseen and is still erased.
void completeObjective(int id) {
    auto it = gState.objectives.find(id);
    if (it == gState.objectives.end()) return;
    gState.panelTimer = kCompletedOpen;
    gState.panelShown = true;
    it->second.completed = true;
}

void updateObjectives(float dt) {
    // 1. Activations from the room; never sent on.
    constexpr int kType = static_cast<int>(PacketType::ObjectiveActivated);
    while (packetQueueSize(kType) > 0) {
        const QueuedPacket q = popPacket(kType);
        // The packet is already popped here, so a rejected one is dropped for good and the loop
        // still drains the queue.
        if (q.packet.roomId != roomState().roomId || !fromRoomPlayer(q)) continue;
        const std::optional<ObjectiveMsg> m = decodeObjective(q.packet);
        if (!m) continue;
        auto it = gState.objectives.find(m->objectiveId);
        if (it != gState.objectives.end()) open(it->second, kActivatedOpen);
    }
    // 2-3.
    if (gState.panelTimer > 0.0f) gState.panelTimer -= dt;
    // Called for its side effect: it clears a pointer to a sprite the HUD has deleted before the
    // button is updated.
    buttonSprite();
    UIButton* button = gState.objectivesButton.get();
    if (button) button->update();
    gState.panelShown = gState.panelTimer > 0.0f || (button && button->hover);
    // 4.
    gState.activeCount = static_cast<int>(std::count_if(gState.objectives.begin(), gState.objectives.end(),
                                                        [](const auto& e) { return e.second.active; }));
    if (AnimatedSprite* panel = gState.panelSprite) {
        panel->scaleX = kPanelWidth / kSheetWidth;
        // Up to four active lines fit the minimum height of 180. A fifth raises it to 225, a scale
        // of 225 / 256, about 0.88.
        panel->scaleY = std::max(kLineHeight * static_cast<float>(gState.activeCount), kPanelMinHeight) / kSheetHeight;
    }
    // 5. A completed line goes 2.4 s after its completion.
    for (auto it = gState.objectives.begin(); it != gState.objectives.end();) {
        Objective& o = it->second;
        if (o.completed) {
            if (o.fade > 0.0f) o.fade -= dt;
            // The first test already holds at 1.6 of the initial 4 seconds, so a line leaves while
            // its alpha is still about 102. erase returns the following entry, hence the continue
            // past the increment.
            if (0.25f * o.fade <= 0.4f || o.fade < 0.0f) {
                it = gState.objectives.erase(it);
                continue;
            }
        }
        ++it;
    }
}

void drawObjectives() {
    AnimatedSprite* panel = gState.panelSprite;
    // Hidden by default on each call and switched on again only once there is a line to show.
    if (panel) panel->active = false;
    if (AnimatedSprite* s = buttonSprite()) s->active = true;
    if (!gState.panelShown || gState.activeCount <= 0 || !panel) return;
    panel->active = true;
    // The sprite's position is its centre, so half the 512 x 256 sheet times the scale leads to
    // the edges. At x 360 and width 340 the left edge is 190; at y -150 and height 180 the top is
    // -60.
    const float left = panel->x - panel->scaleX * 256.0f;
    const float top = panel->y + panel->scaleY * 128.0f;
    drawLeft(kTitleFont, "OBJECTIVES", left + 90.0f, top - 45.0f, kTitleColour);
    int i = 0;
    for (const auto& [id, o] : gState.objectives) {
        if (!o.active) continue;
        drawLeft(kLineFont, o.text, left + 45.0f, top - 85.0f - 20.0f * static_cast<float>(i), lineColour(o));
        // Advances for drawn lines only, so inactive objectives leave no gap.
        ++i;
    }
}
