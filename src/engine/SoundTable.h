#pragma once
// Every sound of the game: 63 entries by SoundId, music looping in the music
// group and effects in the effects group, over the platform's audio device.

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "platform/Audio.h"

enum class SoundId : int {
    MenuMusic = 0, Menu_Click1 = 1, Menu_Click2 = 2, CloudBurstBGMLoop = 3, Empty4 = 4,
    Slime_Hurt1 = 5, Slime_Hurt2 = 6, SlimeAtt = 7, SlimeAtt2 = 8, SlimeAtt3 = 9, SlimeAtt4 = 10,
    SlimeAtt5 = 11, ExplodeSlime = 12, Dismember = 13, Roar = 14, Slimesplit = 15,
    DummyCrateHurt1 = 16, DummyCrateHurt2 = 17, DummyCrateHurt3 = 18, DummyCrateHurt4 = 19,
    DummyCrateHurt5 = 20, KnightBasicAttack = 21, HealerBasicAttack = 22, GunnerBasicAttack = 23,
    MageBasicAttack = 24, KnightHook = 25, KnightStomp = 26, KnightDash = 27, KnightProtect = 28,
    HealerInnoculate = 29, HealerHealingBurst = 30, HealerShadowWaveHeal = 31,
    HealerReverseDamage = 32, GunnerExplosiveShot = 33, GunnerPiercingShot = 34, GunnerSpree = 35,
    GunnerRocketJump = 36, GunnerExplodeHit = 37, MageShield = 38, MageFlames = 39,
    MageFrostNovaCast = 40, MageShieldRelease = 41, MageFrostHit = 42, MageVortex = 43,
    ReviveActivate = 44, ReviveLoop = 45, Dead = 46, VictoryBGM = 47, DefeatBGM = 48,
    GhostMark = 49, LifeDrain = 50, Blink = 51, TakeItem = 52, ErrorSound = 53, DropItem = 54,
    ItemLand = 55, PotionDrop = 56, Ping = 57, Revive = 58, PlantBossRapid = 59, DeathSFX = 60,
    PlantBossHit = 61, Flame = 62,
};

constexpr int kSoundCount = 63;

struct SoundEntry {
    int isEffect = 1;  // 0 = music
    int sound = plat::kNoSound;
};

// File stem of an entry ("" for the empty one) and whether it is music.
const char* soundName(int id);
bool soundIsMusic(int id);
// ./data/audio/<name>.ogg, or "" for the empty entry.
std::string soundPath(int id);

struct SoundState {
    // Makes the device at initAudio; set by the program (SDL) or a test (null).
    // Without one the game runs with sound off.
    std::function<std::unique_ptr<plat::Audio>()> audioFactory;
    std::unique_ptr<plat::Audio> audio;
    std::array<SoundEntry, kSoundCount> table{};
    bool deviceFound = false;     // false: the silent output is running
    float musicVolume = 0.3f;     // 0.3 once loadSounds has run
    float effectsVolume = 0.5f;   // the effects group stays at full volume until first changed
    bool volumeEdited = false;

    // Releases everything but the factory.
    void reset();
};
SoundState& soundState();

void setAudioFactory(std::function<std::unique_ptr<plat::Audio>()> factory);
plat::Audio* audioDevice();

void initAudio();
void loadSounds();
void playSound(int id, int loopCount = 1, float volume = 1.0f);
inline void playSound(SoundId id, int loopCount = 1, float volume = 1.0f) {
    playSound(static_cast<int>(id), loopCount, volume);
}
void stopReviveLoop();
bool isMenuMusicPlaying();
// The device's per-frame update.
void updateSound();
// Shutdown: the groups, the device and the table.
void releaseSounds();

// The two channel groups.
void setGroupVolume(plat::AudioGroup group, float volume);
float groupVolume(plat::AudioGroup group);
void stopGroup(plat::AudioGroup group);

// The option menus' setters: store the value and apply it to its group;
// a music change also sets volumeEdited.
void applyMusicVolume(float volume);
void applyEffectsVolume(float volume);
