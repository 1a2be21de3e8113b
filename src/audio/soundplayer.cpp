/*
 * Each facade call is passed on to the held player only when one is set; without one, calls do
 * nothing and queries answer false, 0 or 0.0. applyPan is the only call that changes its argument
 * before passing it on. The master volume stores its new value before notifying, and the three
 * sound-system hooks have empty bodies.
 */
#include "audio/soundplayer.h"

#include <utility>

// The store comes before the notification, so a listener that calls get() from the event already
// reads the new value.
void ofMasterVolume::set(float volume) {
    value.store(volume);
    ofNotifyEvent(changed, volume);
}

ofSoundPlayer::ofSoundPlayer(std::shared_ptr<ofBaseSoundPlayer> player) : target(std::move(player)) {}

// This only swaps what the facade points to; the old player is neither halted nor released here,
// and the facade just stops holding its share of it.
void ofSoundPlayer::setPlayer(std::shared_ptr<ofBaseSoundPlayer> newPlayer) { target = std::move(newPlayer); }

bool ofSoundPlayer::openSound(const std::string& path, bool stream) {
    // The player resolves its own copy of the path; the caller's stays as it is.
    return target ? target->openSound(std::string(path), stream) : false;
}

void ofSoundPlayer::releaseSound() {
    if (target) target->releaseSound();
}

void ofSoundPlayer::startPlayback() {
    if (target) target->startPlayback();
}

void ofSoundPlayer::haltPlayback() {
    if (target) target->haltPlayback();
}

void ofSoundPlayer::applyVolume(float volume) {
    if (target) target->applyVolume(volume);
}

void ofSoundPlayer::applyPan(float pan) {
    if (!target) return;
    // Worked values: 1.5 becomes 1.0, -2 becomes -1.0, and 0.3 is passed on unchanged. A NaN fails
    // the first comparison and is passed on as 1.0.
    pan = pan < 1.0f ? (pan > -1.0f ? pan : -1.0f) : 1.0f;
    target->applyPan(pan);
}

void ofSoundPlayer::applyPitch(float pitch) {
    if (target) target->applyPitch(pitch);
}

void ofSoundPlayer::holdPlayback(bool pause) {
    if (target) target->holdPlayback(pause);
}

void ofSoundPlayer::applyLooping(bool loop) {
    if (target) target->applyLooping(loop);
}

void ofSoundPlayer::allowOverlap(bool overlap) {
    if (target) target->allowOverlap(overlap);
}

void ofSoundPlayer::seekFraction(float fraction) {
    if (target) target->seekFraction(fraction);
}

void ofSoundPlayer::seekMillis(int32_t ms) {
    if (target) target->seekMillis(ms);
}

float ofSoundPlayer::tellFraction() { return target ? target->tellFraction() : 0.0f; }

int32_t ofSoundPlayer::tellMillis() { return target ? target->tellMillis() : 0; }

bool ofSoundPlayer::isAudible() { return target ? target->isAudible() : false; }

float ofSoundPlayer::readPitch() { return target ? target->readPitch() : 0.0f; }

float ofSoundPlayer::readPan() { return target ? target->readPan() : 0.0f; }

bool ofSoundPlayer::hasSound() { return target ? target->hasSound() : false; }

float ofSoundPlayer::readVolume() { return target ? target->readVolume() : 0.0f; }

namespace audio {

void releaseSoundSystem() {}

void updateSoundSystem() {}

void haltSoundSystem() {}

}  // namespace audio
