/*
 * Steps a fade state machine once per update: idle, fade out, switch, fade in, idle again. A
 * nextId that differs from currentId starts it, switchScreen replaces the screen while the picture
 * is black, and startBarrier clears the black once the players are ready. The music group's volume
 * runs beside it with its own state and timers. The steps in update depend on their order, because
 * a later one acts on the state an earlier one has just set.
 */
#include "engine/ScreenManager.h"

#include <algorithm>

#include "engine/InputState.h"
#include "engine/ShellState.h"
#include "engine/ZeltaXMLWrapper.h"
#include "platform/Graphics.h"
#include "platform/keys.h"

namespace {

constexpr int kFadeTexture = 40;
constexpr int kGameFadeTexture = 46;
constexpr float kFadeRate = 4.0f;       // a fade takes a quarter second
constexpr float kSlowFrame = 0.5f;      // frames this long do not move a fade
constexpr float kReadyWait = 5.0f;      // seconds after SPACE before going in anyway
constexpr float kPreviewWait = 3.0f;    // the music waits this long after a volume change
constexpr float kFadeSlope = 2.857143f;  // 1 / 0.35 s

struct LoadingHint {
    const char* hint;
    const char* objectives;
};
// Indexed by the shell state's LevelByte, so the row order is the level order. A null hint leaves
// just the objectives text.
const LoadingHint kLoadingHints[] = {
    {nullptr, "Welcome to TESSARANDEL!"},
    {"BLACK enemies can ONLY be damaged in BLACK Tessarandel\n"
     "WHITE enemies can ONLY be damaged in WHITE Tessarandel",
     "Objectives:\nHunt down the Big Bad Wolf"},
    {"BLACK spells will generate BLACK essence\nWHITE spells will generate WHITE essence",
     "Objectives:\nCollect the 3 pieces of forest crystals\nSummon and defeat the Keeper of the Forest"},
    {"Tessarandel is a balancing act between ALL Players\n"
     "Spells casted by any player will affect the Tessarandel",
     "Objectives:\nChase down and defeat the Slithery Snake"},
};

}  // namespace

// The network, sound and draw pointers must be set and must outlive the manager, since they are
// used without a null check. An empty makeScreen is allowed and leaves no screen.
ScreenManager::ScreenManager(const EngineServices& services) : services_(services) {
    shellState().draw = services_.draw;
    services_.network->initNetwork();
    initSpritePool();
    services_.network->initPlayerSlots();
    services_.sound->loadSounds();

    auto fade = std::make_unique<AnimatedSprite>(0.0f, 0.0f, 1.0f, 128);
    fade->texture = kFadeTexture;
    fade->frame = 0;
    fade->frameWidth = plat::kBackBufferWidth;
    fade->frameHeight = plat::kBackBufferHeight;
    fade->cameraFlags = CameraScreen;
    fade->blendMode = BlendAlpha;
    fade->active = true;
    fade->inUse = true;
    // Starting black in FadeSwitch lets the first update build nextId's screen with no fade-out
    // before it.
    fade->alpha = 1.0f;
    // fadeSprite() dereferences the front of this list, so it must hold a sprite before the first
    // update or draw.
    fadeSprites.push_back(std::move(fade));

    fadeState = FadeSwitch;
    services_.network->setLocalReady(false);
    holdFrame = false;
}

ScreenManager::~ScreenManager() {
    // The screen goes first, while the sprite pool, network and sounds still exist for its
    // destructor.
    current.reset();
    fadeSprites.clear();
    ZeltaXMLWrapper::instance().clearObjects();
    ZeltaXMLWrapper::destroyInstance();
    services_.network->stopNetwork();
    destroySpritePool();
    services_.sound->releaseSounds();
    // Cleared only if it is still this manager's service, so one set since by another manager
    // stays.
    if (shellState().draw == services_.draw) shellState().draw = nullptr;
}

void ScreenManager::update(float dt) {
    AnimatedSprite& fade = fadeSprite();
    if (fadeState == FadeIdle && nextId != currentId) {
        fadeState = FadeOut;
        fade.texture = nextId == ScreenIdMainGame ? kGameFadeTexture : kFadeTexture;
    }

    // Worked out before switchScreen changes the ids, so leaving the game counts as well as
    // entering it.
    bool gameInvolved = currentId == ScreenIdMainGame || nextId == ScreenIdMainGame;
    // The ducked level never exceeds the chosen one: a music volume of 0.3 ducks to 0.25, while
    // 0.1 stays 0.1.
    float ducked = std::min(0.25f, services_.sound->musicVolume());
    if (gameInvolved) decideMusicFade(ducked);

    if (fadeState == FadeOut) fadeOut(dt, gameInvolved);
    else if (fadeState == FadeIn) startBarrier(dt);

    runMusicFade(dt, ducked);

    // Tested after fadeOut, so the switch happens in the same update that ends the fade-out.
    if (fadeState == FadeSwitch) switchScreen(gameInvolved, ducked);

    if (currentId != ScreenIdQuit) {
        if (current) current->update(dt);
        services_.network->pumpPendingSends(dt);
        // A request made during a fade-out replaces the target of that fade. One made during a
        // fade-in waits in nextId until the fade is idle.
        if (current && current->switchRequested) {
            current->switchRequested = false;
            // Ids without a screen are ignored: the current screen stays.
            if (isKnownScreenId(current->requestedScreen)) nextId = current->requestedScreen;
        }
    }
    services_.sound->update();
}

// An open menu page lets the music fall to the ducked level, and a closed one lets it rise to the
// chosen volume. The choice is made anew each call, but the timer restarts only when the choice
// changes, or a fade would never get past its first step. fadeOut and switchScreen may overrule
// the result later in the same update.
void ScreenManager::decideMusicFade(float ducked) {
    SoundService& sound = *services_.sound;
    MusicFadeState decided;
    if (shellState().menuPage != 0) {
        // The edit flag is used up here and becomes a wait, during which runMusicFade leaves the
        // fade timer alone.
        if (sound.volumeEdited()) {
            sound.setVolumeEdited(false);
            volumePreviewTimer = kPreviewWait;
        }
        decided = ducked < sound.musicGroupVolume() ? MusicFalling : MusicSteady;
    } else if (sound.musicVolume() > sound.musicGroupVolume()) {
        decided = MusicRising;
    } else {
        decided = MusicSteady;
        musicFadeTimer = 0.0f;
    }
    musicFadeState = decided;
    if (decided != lastMusicFadeState) {
        musicFadeTimer = musicFadeDuration;
        lastMusicFadeState = decided;
    }
}

void ScreenManager::fadeOut(float dt, bool gameInvolved) {
    AnimatedSprite& fade = fadeSprite();
    // Clears the mark of an earlier wait, which would otherwise open the next start barrier at
    // once.
    services_.network->setPeerWaitOver(false);
    shellState().screenFading = true;
    // At 1/60 s a frame adds about 0.067, so black is reached in about 15 frames. A frame of 0.5 s
    // or more adds nothing, so a long load cannot swallow the fade.
    if (dt < kSlowFrame) fade.alpha += kFadeRate * dt;
    if (fade.alpha >= 1.0f) {
        if (!holdFrame) {
            holdFrame = true;  // one more frame fully black, with the loading texts
        } else {
            holdFrame = false;
            fadeState = FadeSwitch;
            // Readiness is withdrawn before the new screen exists, so startBarrier has to gain it
            // afresh.
            services_.network->setLocalReady(false);
            fade.alpha = 1.0f;
        }
    }
    if (gameInvolved) musicFadeState = MusicFalling;
}

// Runs on each update of a fade-in and holds the picture black until the way is free. Outside the
// game the local player becomes ready by itself. In the game SPACE is needed, then the other used
// slots must be ready or the wait must run out.
void ScreenManager::startBarrier(float dt) {
    NetworkService& net = *services_.network;
    if (isKeyTriggered(plat::vk::Space)) {
        net.setReadyWaitTimer(kReadyWait);
        net.setLocalReady(true);
    }
    if (net.peerWaitOver()) {
        // A peer's wait ran out: that counts as our SPACE too.
        net.setLocalReady(true);
        net.setReadyWaitTimer(0.0f);
    } else if (!net.localReady()) {
        // The return below applies here too, so outside the game the fade-in begins one update
        // later.
        if (currentId != ScreenIdMainGame) net.setLocalReady(true);
        return;
    }

    bool allReady = true;
    if (currentId == ScreenIdMainGame) {
        for (int slot = 0; slot < 4; ++slot) {
            // The local slot is skipped, as its readiness was settled above.
            if (net.isSlotUsed(slot) && !net.isSlotReady(slot) && slot != net.localSlot()) {
                allReady = false;
                break;
            }
        }
        // With slot 2 never ready, the timer counts down from 5 s and the else branch then lets
        // the game start without it.
        if (net.readyWaitTimer() > 0.0f && !net.peerWaitOver()) {
            net.setReadyWaitTimer(net.readyWaitTimer() - dt);
        } else {
            allReady = true;
            net.setReadyWaitTimer(0.0f);
        }
    }
    // The connection grace must also have run out, even when every slot is ready.
    if (net.connectGrace() <= 0.0f && allReady) {
        AnimatedSprite& fade = fadeSprite();
        if (dt < kSlowFrame) fade.alpha -= kFadeRate * dt;
        if (fade.alpha <= 0.0f) {
            fadeState = FadeIdle;
            shellState().screenFading = false;
            fade.alpha = 0.0f;
        }
    }
}

void ScreenManager::runMusicFade(float dt, float ducked) {
    if (musicFadeState == MusicSteady) return;
    SoundService& sound = *services_.sound;
    float full = sound.musicVolume();
    // The preview wait comes first and holds the fade timer still, so the player hears the new
    // volume before it is ducked.
    if (volumePreviewTimer > 0.0f) volumePreviewTimer -= dt;
    else if (musicFadeTimer > 0.0f) musicFadeTimer -= dt;

    if (musicFadeState == MusicFalling) {
        if (musicFadeTimer <= 0.0f) {
            if (shellState().menuPage == 0) {
                musicFadeState = MusicRising;
                musicFadeTimer = musicFadeDuration;
            }
            sound.setMusicGroupVolume(ducked);
        } else {
            // The slope turns the 0.35 s timer into a factor from 1 down. At 0.175 s left the
            // factor is 0.5, so a chosen volume of 0.3 plays at 0.15.
            sound.setMusicGroupVolume(full * std::max(ducked, std::min(1.0f, musicFadeTimer * kFadeSlope)));
        }
    } else {
        if (musicFadeTimer <= 0.0f) {
            musicFadeState = MusicSteady;
            sound.setMusicGroupVolume(full);
        } else {
            // The same ramp read from the other end: the time already elapsed sets the factor, so
            // the volume grows.
            sound.setMusicGroupVolume(
                full * std::max(ducked, std::min(1.0f, (musicFadeDuration - musicFadeTimer) * kFadeSlope)));
        }
    }
}

void ScreenManager::switchScreen(bool gameInvolved, float ducked) {
    if (gameInvolved) {
        musicFadeState = MusicRising;
        services_.sound->setMusicGroupVolume(ducked);
        musicFadeTimer = musicFadeDuration;
    }
    // The old screen is destroyed before the new one is built, so the two never exist together.
    current.reset();
    // Resolved before currentId is set, so the same screen is built again and the ids end up
    // equal. Equal ids keep the idle state from starting another fade.
    if (nextId == ScreenIdRecreate) nextId = currentId;
    if (nextId == ScreenIdQuit) {
        shellState().quitRequested = true;
    } else if (isKnownScreenId(nextId) && services_.makeScreen) {
        current = services_.makeScreen(nextId);
    }
    currentId = nextId;
    fadeState = FadeIn;
}

void ScreenManager::draw() {
    // The screen is drawn first, so the fade covers it and the loading texts land on top of the
    // black.
    if (currentId != ScreenIdQuit && current) current->draw();

    DrawService& draw = *services_.draw;
    std::vector<Sprite*> sprites;
    for (auto& s : fadeSprites) sprites.push_back(s.get());
    draw.drawSprites(sprites);

    if (fadeSprite().alpha < 0.95f) return;
    constexpr uint32_t kLoadingColour = 0xFFD0D0D0u;
    // nextId is the right id to test: on the held black frame currentId still names the old
    // screen.
    if (nextId == ScreenIdMainGame) {
        const char* prompt = "< NOW LOADING >";
        if (fadeState == FadeIn)
            prompt = services_.network->localReady() ? "< WAITING FOR ALL PLAYERS >" : "< PRESS SPACE TO CONTINUE >";
        draw.drawText(1, prompt, 512, 684, 0xFFFFFF90u, plat::AlignCenter | plat::AlignVCenter);
        int level = shellState().LevelByte;
        // A level outside the table shows the prompt without hints.
        if (level >= 0 && level < static_cast<int>(std::size(kLoadingHints))) {
            const LoadingHint& h = kLoadingHints[level];
            if (h.hint) draw.drawText(2, h.hint, 512, 604, kLoadingColour, plat::AlignCenter | plat::AlignVCenter);
            draw.drawText(2, h.objectives, 512, 184, kLoadingColour, plat::AlignCenter | plat::AlignVCenter);
        }
    } else {
        draw.drawText(2, "Now Loading...", 792, 704, kLoadingColour, plat::AlignLeft | plat::AlignVCenter);
    }
}
