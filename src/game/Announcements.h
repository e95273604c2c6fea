#pragma once
// Short texts in large letters in the middle of every player's screen: the
// raising peer shows one at once and sends it to the room; the others show
// it when it arrives. Aged once a frame, drawn first among the HUD texts.

#include <cstdint>
#include <string>
#include <vector>

struct Announcement {
    float time = 0.0f;  // seconds left; shown while above 0
    float x = 0.0f;     // offset from the screen centre, virtual units
    float y = 0.0f;     // upwards
    uint32_t colour = 0xFFFF8002u;
    int font = 1;
    int alignment = 2;  // 1 right, 2 centred, otherwise left
    std::string text;   // at most 115 characters
};

// A peer may send a burst of records with any life; beyond this many the
// oldest go.
constexpr size_t kMaxAnnouncements = 32;
constexpr size_t kAnnouncementTextMax = 115;

struct AnnouncementState {
    std::vector<Announcement> announcements;  // arrival order
    void reset() { announcements.clear(); }
};
AnnouncementState& announcementState();

// Shows the text here and sends it once to every peer of the room.
void announce(const std::string& text, float duration, float y);
// Takes in the received records of this room, then ages every record.
void updateAnnouncements(float dt);
// Draws the live records; expired ones go, and the rest still draw this pass.
void drawAnnouncements();
// Leaving a game or the lobby: none survives.
void clearAnnouncements();

// Back-buffer pixel and alignment flags a record is drawn with.
struct AnnouncementPlacement {
    int x = 0, y = 0;
    unsigned align = 0;
};
AnnouncementPlacement placeAnnouncement(const Announcement& a);
