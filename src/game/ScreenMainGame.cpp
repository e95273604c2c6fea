/*
 * Builds the running game in the constructor, advances it in update and dismantles it in tearDown.
 * The constructor resets the shared services, then loads the level, places the heroes at its spawn
 * point, fills the GameWorld record and last sets up the camera, the level script and the
 * interface. Each frame takes local input, then the peers' hero states, then moves the heroes
 * before collisions, casts, enemies and effects. GameWorld and the hooks refer to objects this
 * screen owns, so tearDown detaches them before it frees the heroes and the environment.
 */
#include "game/ScreenMainGame.h"

#include <cmath>
#include <cstdio>

#include "combat/Casting.h"
#include "combat/Collision.h"
#include "combat/EnemyManager.h"
#include "combat/Projectile.h"
#include "combat/TalentAttributes.h"
#include "combat/TalentProfile.h"
#include "combat/TalentTooltips.h"
#include "engine/Camera.h"
#include "engine/DamageNumbers.h"
#include "engine/ShellState.h"
#include "engine/SoundTable.h"
#include "engine/Sprite.h"
#include "engine/VisualEffects.h"
#include "game/Announcements.h"
#include "game/Cursor.h"
#include "game/GameHooks.h"
#include "game/GameScreenDraw.h"
#include "game/GameWiring.h"
#include "game/GameWorld.h"
#include "game/HeroInput.h"
#include "game/Hud.h"
#include "game/Inventory.h"
#include "game/Item.h"
#include "levels/LevelEvents.h"
#include "levels/LevelFile.h"
#include "levels/Objectives.h"
#include "levels/Tutorial.h"
#include "net/ChatConsole.h"
#include "net/GameMessages.h"
#include "net/GameTransport.h"
#include "net/PlayerSlots.h"
#include "net/LobbyState.h"
#include "net/SenderCheck.h"
#include "world/Environment.h"
#include "world/Human.h"
#include "world/NavGrid.h"
#include "world/Trap.h"

namespace {

// Counted down with the game step, so a paused tutorial also pauses the sending.
constexpr float kStateSendInterval = 2.0f;

// The target boards of the host's practice levels, relative to the hero.
void spawnTargetBoards(int levelNumber, Vec2 p) {
    // Only slot 0, the host, goes on; otherwise every peer would spawn its own pair of boards.
    if (roomState().localSlot != 0) return;
    Vec2 black, white;
    if (levelNumber == 3) {
        black = p + Vec2{-20.0f, -150.0f};
        white = p + Vec2{-220.0f, -150.0f};
    } else if (levelNumber == 2 || levelNumber == 4) {
        black = p + Vec2{-140.0f, 50.0f};
        white = p + Vec2{-120.0f, -50.0f};
    } else {
        return;
    }
    spawnEnemyReliable(EnemyTargetBoard, AffinityBlack, black.x, black.y);
    spawnEnemyReliable(EnemyTargetBoard, AffinityWhite, white.x, white.y);
}

// The class counter's bonus of a talent profile, when it has one.
void applyCounterBonus(Human& hero, const TalentProfile* profile) {
    // Without a profile, or with a counter of 0, the hero's values stay untouched.
    if (!profile) return;
    // The mask keeps the index within 0..3 whatever the class value is; a class of 5 would read
    // counter 1.
    int k = profile->counters[static_cast<size_t>(hero.heroClass & 3)];
    if (k == 0) return;
    const TalentAttributes& t = talentAttributes();
    hero.applyTalentBonus(t.counterHpBonus(k), t.counterReduction(k));
}

// Writes the position straight into the sprite, with no move order and no collision test.
void place(Human& hero, Vec2 p) {
    hero.sprite->x = p.x;
    hero.sprite->y = p.y;
}

// The enemy drops, the debug drops, the cursor's item scan and the HUD's
// tooltip reach the items through their seams.
void installItemSeams() {
    // Enemy drops spawn their item directly, while the debug drop below goes through
    // requestItemDrop. The hooks outlive this screen, so tearDown sets all four back to null.
    enemyManager().spawnItem = [](Vec2 p, int kind) { spawnItem(p, static_cast<ItemKind>(kind), true); };
    heroInputHooks().spawnItem = [](Vec2 p, int kind) {
        requestItemDrop(static_cast<ItemKind>(kind), true, p.x, p.y);
    };
    cursorHooks().scanItems = [](Vec2 mouse, bool canPick) { return scanItemsAt(mouse, canPick); };
    gameHooks().drawItemTooltip = [] { Self::Inventory::drawItemTooltip(); };
}

}  // namespace

ScreenMainGame::ScreenMainGame() {
    // 1.
    switchRequested = false;
    requestedScreen = ScreenIdNone;
    heroes.clear();

    // 2. Talent data.
    const bool tutorial = hookTutorialActive();
    if (tutorial) loadTutorialTalentProfile("data\\savedata\\TalentProfileTutorial.txt");
    // Read before any hero is built, because applyCounterBonus takes its figures from these
    // attributes.
    loadTalentAttributes("data\\savedata\\TalentAttributes.txt");
    buildSkillTooltips();

    // 3.
    clickCooldown = 0.0f;
    // LevelByte counts from 0 and level numbers from 1, so a byte of 2 means level 3.
    const int levelNumber = shellState().LevelByte + 1;
    GameWorld& world = gameWorld();
    // Stays -1 until the record is filled in step 10, so the id of an earlier game does not linger
    // during the build.
    world.levelId = -1;

    // 4. Game-wide services. Game messages that arrived since GameStart are
    // kept; only what the lobby was still receiving goes.
    for (PacketType type : {PacketType::RoomAdvert, PacketType::PlayerInfo, PacketType::Customizing})
        clearPacketQueue(static_cast<int>(type));
    openTextInput(TextInputGameChat);
    initEffectPools();
    initEnemies();
    projectileState().reset();
    initDamagePopups();
    resetCasting();

    // 5. The level; its spawn zones go to the level events as it loads.
    installLevelEvents();
    environment = std::make_unique<Environment>(-1024.0f, 2048.0f, -768.0f);
    environment->buildBackground(levelNumber == 2 || levelNumber == 3 ? 0 : 63);
    // The loader fills the environment it is given; the spawn point, the camera bounds and the
    // navigation grid are taken from it only after this.
    LevelFile(environment.get()).load(levelNumber, false);
    // A timer of zero makes the first update send a HeroState at once.
    stateSendTimer = 0.0f;

    // 6. The controlled hero.
    RoomState& room = roomState();
    const int local = room.localSlot;
    // A local slot outside 0..3 has no class to look up and falls back to class 0.
    int heroClass = local >= 0 && local <= 3 ? getSlotClass(local) : 0;
    if (tutorial) heroClass = 0;
    localHero = std::make_unique<Human>(true, heroClass);
    applyCounterBonus(*localHero, getLiveTalentProfile());

    // 7. The world heroes around the spawn point.
    const Vec2 spawn = environment->getPlayerSpawn();
    // The slots stand on the corners of a 100 by 100 square: with the spawn at (0, 0), slot 1
    // starts at (50, 50).
    const Vec2 offsets[4] = {{-50.0f, 50.0f}, {50.0f, 50.0f}, {-50.0f, -50.0f}, {50.0f, -50.0f}};
    heroes.reserve(4);
    // Empty slots get a hero too, so a slot number can index the vector directly for the whole
    // game.
    for (int slot = 0; slot < 4; ++slot) {
        auto hero = std::make_unique<Human>(false, getSlotClass(slot));
        place(*hero, spawn + offsets[slot]);
        // Hidden for now; update switches on the heroes of the used slots in each frame.
        hero->sprite->active = false;
        // On level 1 the world heroes go without the bonus; the controlled hero got his above on
        // any level.
        if (levelNumber != 1) applyCounterBonus(*hero, talentProfileOf(slot, slot == local, local));
        heroes.push_back(std::move(hero));
    }

    // 8.
    if (levelNumber == 1 || local < 0 || local > 3)
        place(*localHero, spawn);
    else
        place(*localHero, heroes[static_cast<size_t>(local)]->getPosition());

    // 10. The game record.
    world.environment = environment.get();
    world.survivalTime = 0.0f;
    world.heroes = &heroes;
    world.localHero = localHero.get();
    world.gameEndState = GamePlaying;
    world.levelId = levelNumber;
    world.currentGameScreen = this;
    installGameHooks(*this);

    // 9. The boards scale by the player count and the scaling switch, as the
    // clients' copies do, so both are in place first.
    difficultyScaling() = true;
    // The boards are placed relative to the hero, so his position from step 8 must be final by
    // now.
    spawnTargetBoards(levelNumber, localHero->getPosition());

    // 11. The camera on the hero.
    Camera& camera = getCamera();
    camera.setBounds(environment->boundLeft, environment->boundRight, environment->boundBottom,
                     environment->boundTop);
    Vec2 p = localHero->getPosition();
    if (camera.boundsOn) {
        // The upper limit is applied last, so if the bounds ever cross over, maxX wins over minX.
        p.x = std::fmin(std::fmax(p.x, camera.minX), camera.maxX);
        p.y = std::fmin(std::fmax(p.y, camera.minY), camera.maxY);
    }
    // All three are set alike, so the camera starts on the hero instead of travelling to him.
    camera.position = camera.target = camera.restPosition = p;
    camera.shake(0.0f, 0.0f);
    camera.maxSpeed = 450.0f;

    // 12. Navigation, objectives, level events, the interface.
    buildNavGrid(*environment);
    loadObjectives(levelNumber);
    createObjectivesPanel();
    // A level script may activate an objective or add props while it is being built, as
    // startDesertChase does, so the objectives and the game record must be ready first.
    buildLevelEvents(levelNumber);
    buildGameInterface(*this);
    installItemSeams();
    Self::Inventory::buildInventory();
    Self::Inventory::resetHudRects();

    // 13.
    gameOverTimer = 0.0f;
    armedSkill = 0;
    // Script timings count from here, such as the 2.5 seconds before the desert's start gate
    // opens.
    world.gameTime = 0.0f;
    heroInput().selectedSkill = 0;
    debugMode() = false;
    difficultyScaling() = true;
    worldPress = false;

    // 14. The game's music.
    if (isMenuMusicPlaying()) {
        // Music carried over from the menu is cut before the level's own starts, so the two do not
        // overlap.
        stopGroup(plat::AudioGroup::Music);
        stopGroup(plat::AudioGroup::Effects);
    }
    playSound(3, 1, 1.0f);
}

ScreenMainGame::~ScreenMainGame() { tearDown(); }

// Goes from users to what they use: scripts, notices, enemies, projectiles and interface first,
// then the hooks and the record, and the heroes and environment near the end. Freeing a hero
// earlier could leave one of those modules with a dangling pointer.
void ScreenMainGame::tearDown() {
    if (tutorialActive()) endTutorial();
    clearLevelEvents();
    closeTextInput();
    clearAnnouncements();
    clearGameNotices();
    clearEnemies();
    clearProjectiles();
    clearDamagePopups();
    destroyObjectivesPanel();
    Self::Inventory::destroyInventory();
    // A particle owns its screen-space sprite and the interface only links
    // it, so the effects go before the interface.
    freeEffectPools();
    destroyGameInterface(*this);
    clearItems();
    // The counterpart of installItemSeams: a hook added there needs its own line here.
    enemyManager().spawnItem = nullptr;
    heroInputHooks().spawnItem = nullptr;
    cursorHooks().scanItems = nullptr;
    gameHooks().drawItemTooltip = nullptr;
    clearTraps();

    removeGameHooks();
    // Must come before the resets below, because the record points at the heroes and the
    // environment.
    gameWorld().clearGame();

    localHero.reset();
    for (auto& hero : heroes) hero.reset();
    environment.reset();

    Camera& camera = getCamera();
    // The camera is shared with other screens, so zoom, shake and position go back to neutral
    // values for whichever comes next.
    camera.zoom = camera.targetZoom = 1.0f;
    camera.shaking = false;
    camera.position = camera.target = camera.restPosition = camera.shakeOffset = {0.0f, 0.0f};
    stopGroup(plat::AudioGroup::Music);
    stopGroup(plat::AudioGroup::Effects);
    heroes.clear();
}

void ScreenMainGame::update(float dt) {
    GameWorld& world = gameWorld();
    const bool tutorial = hookTutorialActive();
    // An open menu page stops time only in the tutorial; in any other game the world runs on
    // behind the menu. The inventory and the click cooldown below take dt itself and so keep
    // running in both cases.
    const float step = tutorial && shellState().menuPage != 0 ? 0.0f : dt;

    // 1-2.
    updateCursor();
    Self::Inventory::updateInventory(dt);
    if (clickCooldown > 0.0f) clickCooldown -= dt;

    // 3. Local input, held by a fade and by the overlay of the start grace.
    const bool overlayShown = waitingOverlay && waitingOverlay->active;
    // gameTime advances only inside this block, so scripts that read it also wait while the
    // overlay or a fade holds the input.
    if (!(overlayShown && roomState().connectGrace > 0.0f) && !shellState().screenFading) {
        handleDebugKeys();
        handleInput();
        world.gameTime += step;
    }

    // 4-6.
    applyHeroStates();
    // The local slot's world hero stays hidden because localHero stands in for it. A slot that is
    // freed loses its visible hero in the next frame.
    for (int slot = 0; slot < 4; ++slot)
        heroes[static_cast<size_t>(slot)]->sprite->active = isSlotUsed(slot) && slot != roomState().localSlot;
    localHero->update(step);
    for (auto& hero : heroes) hero->update(step);

    // 7.
    checkCollisions();

    // 8.
    if (world.gameEndState == GamePlaying) {
        // Checked only while the game is undecided, so a host who leaves after the end does not
        // send the others back to the lobby.
        checkHost();
        updateWaitingOverlay();
    }

    // 9.
    stateSendTimer -= step;
    if (stateSendTimer <= 0.0f) {
        // The timer is set anew, not topped up, so one very long frame sends a single message and
        // not a burst.
        stateSendTimer = kStateSendInterval;
        sendHeroState();
    }

    // 10.
    if (tutorialActive()) updateTutorial(step);
    updateLevelEvents(step);
    processCasts(step);
    updateConnections(step);
    updateEnemies(step);

    // 11. The end of the game.
    if (world.gameEndState != GamePlaying) {
        // Clearing this also stops the host's survivalTime, which is counted at the end of update
        // only while waves run.
        world.wavesStarted = false;
        gameOverTimer += step;
        playEndMusic();
    } else {
        endMusicPlayed = false;
    }

    // 12.
    updateItems(step);
    updateTraps(step);
    updateProjectiles(step);
    updateDamagePopups(step);
    updateGameInterface(*this, step);
    animateSprites(step);

    // 13-14.
    if (shellState().menuPage == 0) {
        updateConsole(step);
        updateGameNotices(step);
    }
    updateAnnouncements(step);

    // 15.
    Camera& camera = getCamera();
    // Taken after the hero has moved, so the camera aims at this frame's position and not the last
    // one's.
    camera.target = localHero->getPosition();
    camera.update(step);
    environment->update(step);
    updateObjectives(step);
    updateEmitters(step);
    moveEffects(step);
    recycleEffects();

    // 16.
    if (roomState().localSlot == 0 && world.wavesStarted) world.survivalTime += step;
}

// Two seconds into an ending whose panel has not come up, the won or lost
// music replaces the level's, once per ending.
void ScreenMainGame::playEndMusic() {
    if (endMusicPlayed || gameOverTimer < 2.0f || endPanelShown()) return;
    endMusicPlayed = true;
    stopGroup(plat::AudioGroup::Music);
    // Both groups stop before the new sound starts; in the other order the stop could cut it off.
    stopGroup(plat::AudioGroup::Effects);
    playSound(gameWorld().gameEndState == GameWon ? 47 : 48, 1, 1.0f);
}

// Empties the queue in every frame, so when one slot has sent several states the last one popped
// is the one that stays.
void ScreenMainGame::applyHeroStates() {
    const int type = static_cast<int>(PacketType::HeroState);
    const int local = roomState().localSlot;
    while (packetQueueSize(type) > 0) {
        QueuedPacket queued = popPacket(type);
        std::optional<HeroStateMsg> m = decodeHeroState(queued.packet);
        // The packet has already been taken from the queue, so one that fails a test is dropped
        // and not tried again.
        if (!m || queued.packet.roomId != roomState().roomId) continue;
        // Only for another player's slot, with finite values, from that slot's peer.
        if (!heroStateAcceptable(*m, local) || !isFromSlotAddress(queued, m->slot)) continue;
        if (Human* hero = worldHero(m->slot)) hero->applyHeroState(*m);
    }
}

// Slot 0 belongs to the host. When it is empty, a client frees all four slots, leaves a status
// text for the lobby and asks for that screen; the host itself returns at the first line.
void ScreenMainGame::checkHost() {
    if (isSlotUsed(0) || roomState().localSlot == 0) return;
    for (int slot = 0; slot < 4; ++slot) freeSlot(slot);
    lobbyState().lobbyStatusText = "Disconnected from host";
    requestScreen(ScreenIdLobby);
}

void ScreenMainGame::updateWaitingOverlay() {
    if (!waitingOverlay) return;
    // One late player is enough: a used slot with a liveness of 2.0 shows the overlay, one with
    // 2.1 does not.
    bool someoneLate = false;
    for (int slot = 0; slot < 4; ++slot)
        if (isSlotUsed(slot) && getSlotLiveness(slot) <= 2.0f) someoneLate = true;
    waitingOverlay->active = someoneLate;
    if (!someoneLate) return;
    const bool grace = roomState().connectGrace > 0.0f;
    // During the connect grace the overlay is four times as large and update holds the local
    // input. After it the overlay shows frame 0 at normal size and input is let through.
    waitingOverlay->scaleX = waitingOverlay->scaleY = grace ? 4.0f : 1.0f;
    waitingOverlay->frame = grace ? 1 : 0;
}

void ScreenMainGame::sendHeroState() {
    HeroStateMsg m = localHero->heroState(localHero->moveTarget);
    // Receivers check the sender's address against this slot, so it must be the local one.
    m.slot = roomState().localSlot;
    sendToPeers(makeHeroStatePacket(m));
}

void ScreenMainGame::draw() { drawGameScreen(*this); }

void ScreenMainGame::placeMoveMarker(Vec2 point) { placeHudMoveMarker(point); }
