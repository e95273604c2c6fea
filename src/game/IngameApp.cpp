/*
 * Adds the in-game screen to the screen factory and lets heroes read their class numbers from the
 * talent attribute table.
 */
#include "game/IngameApp.h"

#include "combat/TalentAttributes.h"
#include "game/GameScreenDraw.h"
#include "game/ScreenMainGame.h"
#include "world/Human.h"

ScreenFactory ingameScreens(DrawService* draw, ScreenFactory others) {
    return [draw, others = std::move(others)](ScreenId id) -> std::unique_ptr<GameScreen> {
        if (id == ScreenIdMainGame) {
            // Set first, so the draw service is in place before the screen's constructor runs.
            setGameDrawService(draw);
            return std::make_unique<ScreenMainGame>();
        }
        return others ? others(id) : nullptr;
    };
}

void wireIngame() {
    heroStatsHooks().talentAttribute = [](int entry, float& value) {
        if (entry < 0 || entry >= kTalentAttributeCount) return false;
        value = talentAttributes().at(entry);
        return value != 0.0f;
    };
}
