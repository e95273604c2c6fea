/*
 * Loads the game's sounds into a table indexed by sound id and plays them through a replaceable
 * audio device. loadSounds creates the device through initAudio and fills the table, playSound
 * looks entries up, and releaseSounds empties everything but the factory. All of it works on one
 * shared SoundState, and setAudioFactory must come before loadSounds for there to be any sound.
 * Without a device the calls do nothing or return stored values.
 */
#include "engine/SoundTable.h"

#include <cstdio>

#include "engine/DataFile.h"

namespace {

// The position is the id, so the order must match SoundId: the name at index 45 is the one
// stopReviveLoop looks for.
const char* const kNames[kSoundCount] = {
    "MenuMusic", "Menu_Click1", "Menu_Click2", "CloudBurstBGMLoop", "",
    "Slime_Hurt1", "Slime_Hurt2", "SlimeAtt", "SlimeAtt2", "SlimeAtt3", "SlimeAtt4",
    "SlimeAtt5", "ExplodeSlime", "Dismember", "Roar", "Slimesplit",
    "DummyCrateHurt1", "DummyCrateHurt2", "DummyCrateHurt3", "DummyCrateHurt4",
    "DummyCrateHurt5", "KnightBasicAttack", "HealerBasicAttack", "GunnerBasicAttack",
    "MageBasicAttack", "KnightHook", "KnightStomp", "KnightDash", "KnightProtect",
    "HealerInnoculate", "HealerHealingBurst", "HealerShadowWaveHeal",
    "HealerReverseDamage", "GunnerExplosiveShot", "GunnerPiercingShot", "GunnerSpree",
    "GunnerRocketJump", "GunnerExplodeHit", "MageShield", "MageFlames",
    "MageFrostNovaCast", "MageShieldRelease", "MageFrostHit", "MageVortex",
    "ReviveActivate", "ReviveLoop", "Dead", "VictoryBGM", "DefeatBGM",
    "GhostMark", "LifeDrain", "Blink", "TakeItem", "ErrorSound", "DropItem",
    "ItemLand", "PotionDrop", "Ping", "Revive", "PlantBossRapid", "DeathSFX",
    "PlantBossHit", "Flame",
};

bool validId(int id) { return id >= 0 && id < kSoundCount; }

}  // namespace

const char* soundName(int id) { return validId(id) ? kNames[id] : ""; }

// These ids must follow the table when entries move, since they decide both how a sound is loaded
// and which group it plays in.
bool soundIsMusic(int id) { return id == 0 || id == 3 || id == 47 || id == 48; }

std::string soundPath(int id) {
    const char* name = soundName(id);
    if (!*name) return "";
    return std::string("./data/audio/") + name + ".ogg";
}

// Sounds are released while the device still runs, then the device is shut down and destroyed. The
// factory stays, so initAudio can build a new device afterwards.
void SoundState::reset() {
    if (audio) {
        for (SoundEntry& e : table)
            if (e.sound != plat::kNoSound) audio->releaseSound(e.sound);
        audio->shutdown();
    }
    audio.reset();
    table = {};
    deviceFound = false;
    musicVolume = 0.3f;
    effectsVolume = 0.5f;
    volumeEdited = false;
}

SoundState& soundState() {
    static SoundState state;
    return state;
}

void setAudioFactory(std::function<std::unique_ptr<plat::Audio>()> factory) {
    soundState().audioFactory = std::move(factory);
}

plat::Audio* audioDevice() { return soundState().audio.get(); }

void initAudio() {
    SoundState& s = soundState();
    // A second call releases the old device and its sounds first, which also puts the volumes back
    // to their defaults.
    if (s.audio) s.reset();
    if (!s.audioFactory) return;
    s.audio = s.audioFactory();
    // The device is kept even when init reports failure; deviceFound records the result.
    if (s.audio) s.deviceFound = s.audio->init(plat::kAudioChannels);
}

void loadSounds() {
    initAudio();
    SoundState& s = soundState();
    s.table = {};
    for (int id = 0; id < kSoundCount; ++id) {
        bool music = soundIsMusic(id);
        s.table[id].isEffect = music ? 0 : 1;
        std::string path = soundPath(id);
        // A skipped entry keeps kNoSound, which playSound and the channel search both check for.
        if (!s.audio || path.empty()) continue;
        s.table[id].sound = s.audio->loadSound(dataPath(path), music);
        // With the mixer running, a sound that does not load is the file's fault.
        if (s.table[id].sound == plat::kNoSound && s.audio->channelCount() > 0)
            std::printf("Sound: could not load %s\n", path.c_str());
    }
    setGroupVolume(plat::AudioGroup::Music, 0.3f);
    // Read back from the group, so the stored level matches what the device reports. Without a
    // device this returns the stored level unchanged.
    s.musicVolume = groupVolume(plat::AudioGroup::Music);
    // Counts as an edit, so the first menu page opened around the game gets the screen manager's
    // preview wait before the music ducks.
    s.volumeEdited = true;
}

// Music ignores loopCount and is always asked to loop. For an effect, a count of 1 plays without
// looping, while 3 turns looping on and passes the 3 along.
void playSound(int id, int loopCount, float volume) {
    SoundState& s = soundState();
    if (!s.audio || !validId(id) || s.table[id].sound == plat::kNoSound) return;
    const SoundEntry& e = s.table[id];
    if (e.isEffect == 0) {
        s.audio->play(e.sound, plat::AudioGroup::Music, volume, true, -1);
    } else {
        s.audio->play(e.sound, plat::AudioGroup::Effects, volume, loopCount != 1, loopCount);
    }
}

namespace {

// Every channel playing the entry's sound, in index order.
template <class F>
void forChannelsPlaying(int id, F&& f) {
    // The id is not range-checked here, so callers must pass a valid one; both pass SoundId
    // constants.
    SoundState& s = soundState();
    if (!s.audio || s.table[id].sound == plat::kNoSound) return;
    for (int c = 0; c < plat::kAudioChannels; ++c)
        if (s.audio->isPlaying(c) && s.audio->currentSound(c) == s.table[id].sound) f(c);
}

}  // namespace

void stopReviveLoop() {
    forChannelsPlaying(static_cast<int>(SoundId::ReviveLoop), [](int c) { soundState().audio->stop(c); });
}

bool isMenuMusicPlaying() {
    bool playing = false;
    forChannelsPlaying(static_cast<int>(SoundId::MenuMusic), [&playing](int) { playing = true; });
    return playing;
}

void updateSound() {
    if (plat::Audio* a = audioDevice()) a->update();
}

void releaseSounds() { soundState().reset(); }

void setGroupVolume(plat::AudioGroup group, float volume) {
    if (plat::Audio* a = audioDevice()) a->setGroupVolume(group, volume);
}

float groupVolume(plat::AudioGroup group) {
    plat::Audio* a = audioDevice();
    // With no device the music group reports the chosen level, so the screen manager sees no gap
    // to fade across.
    return a ? a->groupVolume(group) : (group == plat::AudioGroup::Music ? soundState().musicVolume : 1.0f);
}

void stopGroup(plat::AudioGroup group) {
    if (plat::Audio* a = audioDevice()) a->stopGroup(group);
}

// The group takes the new level at once, and the edit flag makes the screen manager hold it for a
// moment before ducking under an open menu.
void applyMusicVolume(float volume) {
    soundState().musicVolume = volume;
    setGroupVolume(plat::AudioGroup::Music, volume);
    soundState().volumeEdited = true;
}

// Sets no edit flag, because the ducking moves only the music group.
void applyEffectsVolume(float volume) {
    soundState().effectsVolume = volume;
    setGroupVolume(plat::AudioGroup::Effects, volume);
}
