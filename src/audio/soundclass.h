#pragma once
// The sound manager: six looping music tracks (three of them resumed at a drawn
// start point), their fades and pulse tables, and the sixteen effects and voice
// cues. Used from the main thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/beattable.h"
#include "audio/soundplayer.h"
#include "game/vocabulary.h"  // the effect and track numbers

constexpr int fadeOutLength = 46;  // steps: 45 volume steps, then the stop
constexpr int fadeInLength = 30;

namespace audio {

// File names of the tracks and effects, relative to the working directory.
std::string musicTrackPath(int track);
std::string effectPath(int effect);

}  // namespace audio

class soundclass {
public:
    soundclass() = default;
    soundclass(const soundclass&) = delete;
    soundclass& operator=(const soundclass&) = delete;

    // Makes the players behind the facades. Set by the application before
    // loadSounds; left empty (simulator, logic tests) every player stays empty
    // and silent. Declared before the players so it outlives them.
    ofSoundPlayerFactory playerFactory;
    // The master gain every player applies; shared with the players.
    std::shared_ptr<ofMasterVolume> masterVolume = std::make_shared<ofMasterVolume>();

    std::vector<std::string> pulseTokens;
    std::array<int32_t, beatTableSize> beatTable{};
    int32_t pulseTrack = -1;
    std::array<ofSoundPlayer, musicTrackCount> musicPlayers;
    std::array<ofSoundPlayer, effectCount> effectPlayers;
    int32_t currentMusic = musictrack::silence;
    int32_t fadeOutSteps = 0;
    int32_t fadeInSteps = 0;
    int32_t musicStarts = 0;

    // Opens every track as a looping stream and every effect whole with
    // overlapping plays. Called once at start-up.
    void loadSounds();
    // Starts a play of an effect; plays of one effect overlap.
    void playSound(int32_t effect);
    // Switches to track -1 .. 5 (-1: silence). The track that plays on is left
    // untouched; one that is fading out starts again. Any start ends a fade-out.
    void playMusic(int32_t track);
    // Starts the 46-step fade-out unless one runs.
    void fadeOutMusic();
    // One step of each running fade; once per game step.
    void updateSound();
    // Switches all sound off (0) or on (1.0); reaches sounds already playing.
    void setMasterVolume(float volume);

    // Parses a track's pulse table into beatTable (called by playMusic).
    void loadBeatTable(int32_t track);
    void stepFadeOut();
    void stepFadeIn();
    void stopMusic();
    void playSoundFrom(int32_t effect, int32_t ms);
    void clearPulseTable();
    // Kept with an empty body; nothing calls it. The manager's per-step work is
    // updateSound.
    void refreshSounds();

    // Play position of the current track in milliseconds; 0 when none plays.
    int32_t musicPositionMillis();
    // The pulse table's value at the current track's position (never outside
    // the table); 0 when no track plays.
    int32_t beatAtMusicPosition();

private:
    ofSoundPlayer* currentMusicPlayer();
};
