// Without a usable audio device the game runs silent: one log line, empty
// players, and no OpenAL context ever made.
#include <AL/alc.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "audio/openalsoundplayer.h"
#include "audio/soundclass.h"
#include "audiotestkit.h"

using namespace audiotest;

namespace {
size_t occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}
}  // namespace

TEST(NoAudioDevice, PlayersStayEmptyTheGameRunsSilentAndTheLackIsLoggedOnce) {
    // The no-device condition is chosen before any device object exists, so the device's first
    // attempt to open finds nothing.
    useNoBackend();
    const std::string path = fixture("tone.ogg", {tone(0.1, 440, 0.3f, mixRate)}, mixRate);
    ASSERT_FALSE(path.empty());

    auto device = std::make_shared<ofOpenALDevice>();
    auto sound = std::make_unique<soundclass>();
    sound->playerFactory = audio::makeOpenALPlayerFactory(device);
    // A player made through the same factory the sound manager uses, so the direct calls below
    // test the factory's players as well as the manager's.
    std::shared_ptr<ofBaseSoundPlayer> extra = sound->playerFactory(sound->masterVolume);

    // Both streams are captured around every call, so the device lack can be counted across all of
    // them: two opens, loading, music, effects, updates, volume changes and seeks.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(extra->openSound(path, false));
    EXPECT_FALSE(extra->openSound(path, true));
    sound->loadSounds();
    sound->playMusic(1);
    sound->playSound(effect::begin);
    // The same effect twice: a repeated play must neither log again nor fail differently.
    sound->playSound(effect::begin);
    // Forty updates over empty players, each of which must do nothing.
    for (int step = 0; step < 40; ++step) sound->updateSound();
    sound->setMasterVolume(0.0f);
    sound->setMasterVolume(1.0f);
    sound->fadeOutMusic();
    extra->startPlayback();
    extra->applyPan(0.5f);
    extra->seekMillis(100);
    const std::string out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();

    // Exactly one line across every attempt: later opens do not repeat it.
    EXPECT_EQ(occurrences(out, "no audio device"), 1u) << out;
    // No decode failure either, because the file is never handed to the decoder.
    EXPECT_EQ(occurrences(out, "vorbisfile failed"), 0u) << "nothing is decoded for a device that is not there";
    EXPECT_FALSE(device->isOpen());
    EXPECT_EQ(alcGetCurrentContext(), nullptr);
    EXPECT_FALSE(extra->hasSound());
    EXPECT_FALSE(extra->isAudible());
    EXPECT_EQ(extra->tellMillis(), 0);
    for (auto& player : sound->musicPlayers) {
        EXPECT_FALSE(player.hasSound());
        EXPECT_FALSE(player.isAudible());
    }
    for (auto& player : sound->effectPlayers) EXPECT_FALSE(player.hasSound());
    EXPECT_EQ(sound->musicPositionMillis(), 0);
    // The manager still records track 1 as current, even though nothing sounds.
    EXPECT_EQ(sound->currentMusic, 1);
    // The prune listener was never put on the update event by an empty player.
    ofEventArgs args;
    ofNotifyEvent(ofEvents().update, args);
    // The player and the manager go first; the factory also holds the device, so the device is the
    // last to be destroyed.
    extra.reset();
    sound.reset();
    device.reset();
}
