#pragma once
// The shape every sound player has, the facade the sound manager holds for each
// music track and effect, and the master volume the players share.
//
// Game logic only ever sees these types; the OpenAL player lives in the audio
// library and is handed in through a factory, so the logic builds and runs
// without a sound device (an empty facade is silent and answers 0 / false).
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "toolkit/ofEvents.h"

class ofBaseSoundPlayer {
public:
    virtual ~ofBaseSoundPlayer() = default;

    virtual bool openSound(const std::string& path, bool stream) = 0;
    virtual void releaseSound() = 0;
    virtual void startPlayback() = 0;
    virtual void haltPlayback() = 0;
    virtual void applyVolume(float volume) = 0;
    virtual void applyPan(float pan) = 0;  // -1 left .. 1 right
    virtual void applyPitch(float pitch) = 0;  // 1 = normal speed
    virtual void holdPlayback(bool pause) = 0;
    virtual void applyLooping(bool loop) = 0;
    virtual void allowOverlap(bool overlap) = 0;
    virtual void seekFraction(float fraction) = 0;
    virtual void seekMillis(int32_t ms) = 0;
    virtual float tellFraction() = 0;
    virtual int32_t tellMillis() = 0;
    virtual bool isAudible() = 0;
    virtual float readPitch() = 0;
    virtual float readPan() = 0;
    virtual bool hasSound() = 0;
    virtual float readVolume() = 0;
};

// The master gain factor shared by the players of one sound manager: 1.0 at
// start, 0 switches all sound off. Players multiply it into every source gain
// they write, and listen to `changed` so that sounds already playing follow a
// change at once (switching sound off must silence the running music too).
class ofMasterVolume {
public:
    float get() const { return value.load(); }
    // Stores the value and notifies the listeners (on the calling thread).
    void set(float volume);

    ofEvent<float> changed;

private:
    std::atomic<float> value{1.0f};
};

// Creates the player behind a facade; the application installs one that makes
// OpenAL players. The master volume passed in is the one the player must apply.
using ofSoundPlayerFactory =
    std::function<std::shared_ptr<ofBaseSoundPlayer>(const std::shared_ptr<ofMasterVolume>&)>;

// Forwards every operation to the player it holds. Without a player (no factory,
// or before the manager has loaded its sounds) every operation does nothing and
// returns false, 0 or 0.0.
class ofSoundPlayer : public ofBaseSoundPlayer {
public:
    ofSoundPlayer() = default;
    explicit ofSoundPlayer(std::shared_ptr<ofBaseSoundPlayer> player);
    ~ofSoundPlayer() override = default;

    // Nothing copies a facade; sharing a player by accident would tie two
    // tracks together.
    ofSoundPlayer(const ofSoundPlayer&) = delete;
    ofSoundPlayer& operator=(const ofSoundPlayer&) = delete;

    void setPlayer(std::shared_ptr<ofBaseSoundPlayer> newPlayer);
    const std::shared_ptr<ofBaseSoundPlayer>& player() const { return target; }

    bool openSound(const std::string& path, bool stream) override;
    void releaseSound() override;
    void startPlayback() override;
    void haltPlayback() override;
    void applyVolume(float volume) override;
    void applyPan(float pan) override;  // clamps to [-1, 1] before forwarding
    void applyPitch(float pitch) override;
    void holdPlayback(bool pause) override;
    void applyLooping(bool loop) override;
    void allowOverlap(bool overlap) override;
    void seekFraction(float fraction) override;
    void seekMillis(int32_t ms) override;
    float tellFraction() override;
    int32_t tellMillis() override;
    bool isAudible() override;
    float readPitch() override;
    float readPan() override;
    bool hasSound() override;
    float readVolume() override;

private:
    std::shared_ptr<ofBaseSoundPlayer> target;
};

namespace audio {

// The sound module's shutdown hook for the exit path. Each player releases its
// own OpenAL objects and the device goes with the last player, so there is
// nothing left to do here.
void releaseSoundSystem();

// Two further hooks of the sound module, kept with empty bodies; nothing calls
// them. Each player does its own per-step work (its streaming thread, and the
// prune listener on the update event) and is stopped through its own facade.
void updateSoundSystem();
void haltSoundSystem();

}  // namespace audio
