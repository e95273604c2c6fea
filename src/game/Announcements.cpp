/*
 * Keeps one list of timed texts, fed both by local calls to announce and by packets from the
 * room's peers. Both ways cut the text and go through append, which bounds the list.
 * updateAnnouncements takes in packets and ages the records, while drawAnnouncements draws them
 * and is also where expired ones are removed.
 */
#include "game/Announcements.h"

#include <algorithm>
#include <cmath>

#include "engine/Services.h"
#include "game/GameScreenDraw.h"
#include "net/GameMessages.h"
#include "net/GameTransport.h"
#include "net/PlayerSlots.h"
#include "platform/Graphics.h"
#include "world/Hooks.h"

namespace {

AnnouncementState gState;

// Ends the text at the first NUL, or keeps it whole when there is none, then limits it to 115
// bytes.
std::string cutText(const std::string& text) {
    std::string s = text.substr(0, text.find('\0'));
    if (s.size() > kAnnouncementTextMax) s.resize(kAnnouncementTextMax);
    return s;
}

void append(Announcement a) {
    auto& list = gState.announcements;
    // Makes room before adding: with 32 records in the list, 32 - 32 + 1 = 1 goes from the front,
    // so the list never exceeds the limit.
    if (list.size() >= kMaxAnnouncements) list.erase(list.begin(), list.begin() + (list.size() - kMaxAnnouncements + 1));
    list.push_back(std::move(a));
}

// A whole pixel, cut toward zero; a peer's far-off offset stays far off
// without overflowing the conversion.
int pixel(float v) { return static_cast<int>(std::clamp(v, -1.0e6f, 1.0e6f)); }

}  // namespace

AnnouncementState& announcementState() { return gState; }

void announce(const std::string& text, float duration, float y) {
    Announcement a;
    a.time = duration;
    a.x = 0.0f;
    a.y = y;
    a.colour = 0xFFFF8002u;
    a.font = 1;
    a.alignment = 2;
    a.text = cutText(text);
    // Built before the record is moved into the list, which gives its text away.
    AnnouncementMsg m{a.time, a.x, a.y, a.colour, a.font, a.alignment, a.text};
    append(std::move(a));
    hookSendToPeers(makeGamePacket(roomState().roomId, m));
}

void updateAnnouncements(float dt) {
    const int type = static_cast<int>(PacketType::Announcement);
    while (packetQueueSize(type) > 0) {
        QueuedPacket q = popPacket(type);
        // The packet is already off the queue, so one from another room is dropped and the loop
        // still ends.
        if (q.packet.roomId != roomState().roomId) continue;
        std::optional<AnnouncementMsg> m = decodeAnnouncement(q.packet);
        if (!m) continue;
        append({m->life, m->x, m->y, m->colour, m->font, m->alignment, cutText(m->text)});
    }
    for (Announcement& a : gState.announcements) a.time -= dt;
}

AnnouncementPlacement placeAnnouncement(const Announcement& a) {
    AnnouncementPlacement p;
    p.x = pixel(512.0f + a.x);
    // Announcements count y upwards and pixels count down: y = 100 gives 284.
    p.y = pixel(384.0f - a.y);
    const unsigned horizontal = a.alignment == 1 ? plat::AlignRight : a.alignment == 2 ? plat::AlignCenter
                                                                                        : plat::AlignLeft;
    p.align = horizontal | plat::AlignVCenter;
    return p;
}

void drawAnnouncements() {
    auto& list = gState.announcements;
    DrawService* draw = gameDrawService();
    for (size_t i = 0; i < list.size();) {
        const Announcement& a = list[i];
        // Written as a negation so that a NaN time from a peer also counts as expired instead of
        // staying for good.
        if (!(a.time > 0.0f)) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            continue;  // the next record moved up and still draws in this pass
        }
        // Without a draw service the pass still removes expired records.
        if (draw) {
            const AnnouncementPlacement p = placeAnnouncement(a);
            draw->drawText(a.font, a.text, p.x, p.y, a.colour, p.align);
        }
        ++i;
    }
}

void clearAnnouncements() { gState.reset(); }
