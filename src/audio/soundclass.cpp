#include "audio/soundclass.h"

#include <algorithm>

#include "toolkit/ofUtils.h"

namespace {
const char* const effectNames[effectCount] = {
    "begin", "excellent", "gameover", "start",    "die",        "rankup",     "line",    "triangle",
    "square", "pentagon", "vortane",  "menuselect", "menuchoose", "awesome", "wonderful", "zarvivortane",
};

// Start points (ms) of the tracks that resume part-way in, indexed by the draw.
const int32_t track1Starts[4] = {0, 27477, 80410, 110000};
const int32_t track2Starts[9] = {0, 29000, 44000, 44000, 57500, 29000, 44000, 44000, 57500};
const int32_t track3Starts[3] = {0, 30000, 45000};
}  // namespace

namespace audio {

std::string musicTrackPath(int track) { return "data/music/music" + std::to_string(track) + ".dat"; }

std::string effectPath(int effect) {
    if (effect < 0 || effect >= effectCount) return std::string();
    return std::string("data/sounds/") + effectNames[effect] + ".ogg";
}

}  // namespace audio

void soundclass::loadSounds() {
    if (playerFactory) {
        for (auto& player : musicPlayers) player.setPlayer(playerFactory(masterVolume));
        for (auto& player : effectPlayers) player.setPlayer(playerFactory(masterVolume));
    }
    // A file that fails to load leaves its player empty and silent; the player
    // logs why.
    for (int i = 0; i < musicTrackCount; ++i) musicPlayers[i].openSound(audio::musicTrackPath(i), true);
    for (auto& player : musicPlayers) player.applyLooping(true);
    for (int k = 0; k < effectCount; ++k) effectPlayers[k].openSound(audio::effectPath(k), false);
    for (auto& player : effectPlayers) player.allowOverlap(true);
    std::fill(beatTable.begin(), beatTable.begin() + 5000, 0);
}

void soundclass::playSound(int32_t effect) {
    if (effect < 0 || effect >= effectCount) return;
    effectPlayers[effect].startPlayback();
}

void soundclass::playSoundFrom(int32_t effect, int32_t ms) {
    if (effect < 0 || effect >= effectCount) return;
    effectPlayers[effect].startPlayback();
    if (ms > 0) effectPlayers[effect].seekMillis(ms);
}

ofSoundPlayer* soundclass::currentMusicPlayer() {
    if (currentMusic < 0 || currentMusic >= musicTrackCount) return nullptr;
    return &musicPlayers[currentMusic];
}

void soundclass::playMusic(int32_t track) {
    if (track < musictrack::silence || track >= musicTrackCount) return;
    // The track that plays on is left untouched. One that is fading out is
    // started again like any other: left alone, the fade would stop it and the
    // new run would have no music.
    if (track == currentMusic && fadeOutSteps == 0) return;
    if (ofSoundPlayer* playing = currentMusicPlayer()) playing->haltPlayback();
    currentMusic = track;
    if (track == musictrack::silence) return;
    // A start ends a running fade-out, which would otherwise go on with this
    // track and stop it at its last step.
    fadeOutSteps = 0;
    // The fade's first step comes before the start, so the track's first sound
    // is already at its first gain.
    fadeInSteps = fadeInLength;
    stepFadeIn();

    int32_t startMs = 0;
    const bool resumable = track >= musictrack::firstLevel && track <= musictrack::thirdLevel;
    if (resumable && musicStarts != 0) {
        // The draw happens only after the first start since the last reset, so
        // the first start of a session always plays from the top.
        if (track == musictrack::firstLevel) startMs = track1Starts[ofRandomBelow(4)];
        else if (track == musictrack::secondLevel) startMs = track2Starts[ofRandomBelow(9)];
        else startMs = track3Starts[ofRandomBelow(3)];
    }
    // The start point first: the track starts there, and nothing of another
    // place sounds before it.
    ofSoundPlayer& player = musicPlayers[track];
    player.seekMillis(startMs);
    player.startPlayback();
    if (resumable) ++musicStarts;
    loadBeatTable(track);
}

void soundclass::stopMusic() {
    if (ofSoundPlayer* playing = currentMusicPlayer()) playing->haltPlayback();
    currentMusic = musictrack::silence;
}

void soundclass::fadeOutMusic() {
    if (fadeOutSteps == 0) fadeOutSteps = fadeOutLength;
}

void soundclass::updateSound() {
    if (fadeOutSteps > 0) stepFadeOut();
    if (fadeInSteps > 0) stepFadeIn();
}

void soundclass::stepFadeOut() {
    ofSoundPlayer* playing = currentMusicPlayer();
    if (playing == nullptr) {
        fadeOutSteps = 0;
        return;
    }
    const int32_t left = --fadeOutSteps;
    if (left > 0) {
        playing->applyVolume(static_cast<float>(left) / static_cast<float>(fadeOutLength - 1));
    } else {
        playing->haltPlayback();
        currentMusic = musictrack::silence;
    }
}

void soundclass::stepFadeIn() {
    const int32_t left = --fadeInSteps;
    ofSoundPlayer* playing = currentMusicPlayer();
    if (playing == nullptr) return;
    // The share is formed in double precision, then narrowed.
    const double share = static_cast<double>(fadeInLength) - left;
    if (left > 0) playing->applyVolume(static_cast<float>(share) / static_cast<float>(fadeInLength));
    else playing->applyVolume(1.0f);
}

void soundclass::setMasterVolume(float volume) { masterVolume->set(volume); }

void soundclass::clearPulseTable() {
    std::fill(beatTable.begin(), beatTable.begin() + 18000, 0);
    beatTable[30000] = 0;
}

void soundclass::refreshSounds() {}

int32_t soundclass::musicPositionMillis() {
    ofSoundPlayer* playing = currentMusicPlayer();
    return playing ? playing->tellMillis() : 0;
}

int32_t soundclass::beatAtMusicPosition() {
    if (currentMusicPlayer() == nullptr) return 0;
    return beatTable[audio::beatIndexForMillis(musicPositionMillis())];
}
