#pragma once
// The OpenAL player: decodes Ogg Vorbis through libvorbisfile into 16-bit mono
// buffers (one per channel) and plays them through OpenAL, either whole or as a
// stream refilled by a thread of its own. Sounds that allow overlapping plays
// give every play fresh sources, pruned on the toolkit's update event.
//
// Only the application and the audio tests include this header; the game logic
// talks to ofBaseSoundPlayer.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "audio/soundplayer.h"
#include "toolkit/ofEvents.h"
#include "toolkit/ofThread.h"

struct OggVorbis_File;

// The audio device and its context. Opened by the first sound that is loaded;
// closed when the last holder lets go (every player holds it, so it outlives
// their sources and buffers). Without a usable device it logs once and stays
// closed, and players make no OpenAL call at all. OpenAL has one current
// context per process: keep one device object at a time.
class ofOpenALDevice {
public:
    ofOpenALDevice() = default;
    ~ofOpenALDevice();
    ofOpenALDevice(const ofOpenALDevice&) = delete;
    ofOpenALDevice& operator=(const ofOpenALDevice&) = delete;

    // Opens the device on the first call; later calls report the outcome.
    bool open();
    bool isOpen() const { return context != nullptr; }

private:
    void* device = nullptr;   // ALCdevice*
    void* context = nullptr;  // ALCcontext*
    bool openTried = false;
};

// Reads up to `wantedBytes` of 16-bit PCM through `read` (which returns bytes
// read, 0 at the end, negative on a decoder error). Positive results are kept;
// a negative result adds nothing and reading goes on unless `stopOnError`; a
// decoder that returns errors `maxConsecutiveErrors` times in a row is given up.
struct ofPcmReadResult {
    long bytes = 0;          // bytes placed in the buffer
    bool hitError = false;   // the last read that ended the loop was an error
    bool reachedEnd = false; // the decoder reported its end (a result of 0)
};
constexpr int maxConsecutiveDecodeErrors = 64;
ofPcmReadResult readPcm(const std::function<long(char* into, int bytes)>& read, char* buffer,
                        long wantedBytes, bool stopOnError);

// Frames in one stream chunk at a pitch: 4096, scaled up for pitches above 1.
int chunkFramesForPitch(float pitch);

// Channel weights of a sound of several channels at a pan in [-1, 1]: channel 0
// gets `left`, every other channel `right`; left^2 + right^2 = 1.
struct ofPanWeights {
    float left = 0.0f;
    float right = 0.0f;
};
ofPanWeights panWeights(float pan);

class ofOpenALSoundPlayer : public ofBaseSoundPlayer, public ofThread {
public:
    // `device` is shared by all players; `master` (may be null: gain factor 1)
    // is the master volume the player follows.
    ofOpenALSoundPlayer(std::shared_ptr<ofOpenALDevice> device, std::shared_ptr<ofMasterVolume> master);
    ~ofOpenALSoundPlayer() override;

    bool openSound(const std::string& path, bool stream) override;
    void releaseSound() override;
    void startPlayback() override;
    void haltPlayback() override;
    void applyVolume(float volume) override;
    void applyPan(float pan) override;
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

    // Handler of the toolkit's update event while overlapping plays are allowed:
    // deletes the sources of every play that has finished.
    void pruneOverlapVoices(ofEventArgs& args);

    // For inspection: source groups alive (the group made at open counts), the
    // open sound's channels and length.
    size_t sourceGroupCount() const;
    int32_t channels() const { return channelCount; }
    float lengthInSeconds() const { return lengthSeconds; }

protected:
    void threadedFunction() override { streamWorker(); }
    virtual void streamWorker();

private:
    bool decodeWhole(const std::string& path);
    bool decodeChunk(const std::string& path);  // call with streamLock held
    void subscribeUpdate();
    void unsubscribeUpdate();
    void stopStreamThread();
    void seekStreamSeconds(double seconds);
    void masterVolumeChanged(float& volume);
    float masterGain() const;
    void writeGain(size_t sourceIndex, float baseGain);
    float positionSeconds();
    bool bufferChannel(uint32_t buffer, int channel, const std::vector<int16_t>& samples);
    void closeDecoder();

    std::shared_ptr<ofOpenALDevice> audioDevice;
    std::shared_ptr<ofMasterVolume> masterVolume;

    bool isStream = false;
    bool overlapAllowed = false;
    std::atomic<bool> looping{false};  // read by the streaming thread
    bool loaded = false;
    bool paused = false;
    float panPosition = 0.0f;
    float gainLevel = 1.0f;
    std::atomic<float> pitchRate{1.0f};  // read by the streaming thread
    int32_t channelCount = 0;
    float lengthSeconds = 0.0f;
    int32_t sampleRateHz = 0;
    std::vector<uint32_t> bufferIds;
    std::vector<uint32_t> sourceIds;
    // Each source's gain before the master volume, so a master change can be
    // applied to sounds already playing.
    std::vector<float> sourceBaseGains;
    OggVorbis_File* decoderHandle = nullptr;  // owned; streams only
    bool streamStopped = false;               // guarded by streamLock
    std::vector<int16_t> sampleData;          // a stream's chunk: guarded by streamLock
    bool streamEnded = false;                 // guarded by streamLock
    std::string openedPath;  // resolved path of the open sound, for messages
    bool pruneSubscribed = false;
    bool masterSubscribed = false;

    std::mutex streamLock;
};

// The factory the application installs in the sound manager: players that play
// through `device` (opened by the first load).
ofSoundPlayerFactory makeOpenALPlayerFactory(std::shared_ptr<ofOpenALDevice> device);
