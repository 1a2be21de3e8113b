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
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "audio/openalsoundplayer_decoder.h"
#include "audio/soundplayer.h"
#include "toolkit/ofEvents.h"
#include "toolkit/ofThread.h"

class ofOpenALSoundPlayer;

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
    // Releases every registered player's sound (its sources and buffers cannot
    // outlive the context), then the context and the device. A later open()
    // tries the device again.
    void close();
    // Seconds of sound the device mixes at a time. A gain change is ramped over
    // one such mix, so a source muted this long (twice, to be sure the mix that
    // ramps has run) can be stopped without a step.
    double mixPeriodSeconds() const { return mixPeriod; }

    // The live players of this device, for the mixed spectrum. Each player
    // enters when constructed and leaves when destroyed.
    void enterPlayer(ofOpenALSoundPlayer* player);
    void leavePlayer(ofOpenALSoundPlayer* player);
    const std::vector<ofOpenALSoundPlayer*>& players() const { return playerRegistry; }

private:
    friend class ofOpenALChangeSet;
    // The library's deferred updates, or the context's suspension where that
    // extension is missing (see ofOpenALChangeSet).
    void deferChanges();
    void applyChanges();

    void* device = nullptr;   // ALCdevice*
    void* context = nullptr;  // ALCcontext*
    bool openTried = false;
    double mixPeriod = 1024.0 / 44100.0;  // the library's usual mix until the device says
    std::vector<ofOpenALSoundPlayer*> playerRegistry;
    // alDeferUpdatesSOFT and alProcessUpdatesSOFT (AL_SOFT_deferred_updates),
    // looked up at open; null without the extension.
    void (*deferUpdates)() = nullptr;
    void (*processUpdates)() = nullptr;
    // Held by the change set that is open: the deferral is the context's, so a
    // second thread's set would end the first's half-way.
    std::mutex changeLock;
};

// Source changes that must sound together: the gains, maximum gains and
// pitches of a stream's channels. The library applies each change at the start
// of its next mix update, so two sources written one after the other can land
// an update apart; every change made while a set is alive lands in the same
// update, when the set ends. The deferral is the context's, not the set's:
// source changes that other threads make meanwhile, outside any set, are held
// too and land when the set ends (playing, stopping and queueing buffers are
// not held). Sets of any thread follow one another (the streaming thread ramps
// a group out too). The mix itself is never held: it goes on with the earlier
// values until the set ends. Make only AL calls inside a set, and never take a
// player's streamLock there. Without a device (or with its context closed) a
// set does nothing.
class ofOpenALChangeSet {
public:
    explicit ofOpenALChangeSet(ofOpenALDevice* device);
    ~ofOpenALChangeSet();
    ofOpenALChangeSet(const ofOpenALChangeSet&) = delete;
    ofOpenALChangeSet& operator=(const ofOpenALChangeSet&) = delete;

private:
    ofOpenALDevice* target = nullptr;
    std::unique_lock<std::mutex> hold;
};

// Channel weights of a sound of several channels at a pan in [-1, 1]: channel 0
// gets `left`, every other channel `right`; left^2 + right^2 = 1.
struct ofPanWeights {
    float left = 0.0f;
    float right = 0.0f;
};
namespace audio {
ofPanWeights panWeights(float pan);
}  // namespace audio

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
    // open sound's channels and length, and its OpenAL source names.
    size_t sourceGroupCount() const;
    int32_t channels() const { return channelCount; }
    float lengthInSeconds() const { return lengthSeconds; }
    const std::vector<uint32_t>& sourceNames() const { return sourceIds; }

    // The spectrum of what this player is about to play, in `bands` bands (see
    // mixedSpectrum).
    std::vector<float> soundSpectrum(int32_t bands);
    // Adds to `values` the samples each playing group is about to play, channel
    // by channel at its source's gain before the master volume.
    void addUpcomingSamples(std::vector<float>& values);

    // Chunks queued on each channel's source of a playing stream: about 0.74 s
    // of a 44.1 kHz track, so that the stream plays on through a stretch of
    // some hundred milliseconds in which a busy machine does not run its thread.
    static constexpr size_t streamBuffersPerChannel = 8;

protected:
    void threadedFunction() override { streamWorker(); }
    // The streaming thread: a refill step every millisecond while it runs.
    virtual void streamWorker();
    // One pass of the streaming thread: takes back what every channel has
    // played, decodes chunks into the freed buffers and restarts a group that
    // ran dry. False when the thread must end.
    bool refillStep();

private:
    bool decodeWhole(const std::string& path);
    bool decodeChunk(const std::string& path);  // call with streamLock held
    float upcomingSample(size_t channel, size_t index) const;  // call with streamLock held
    void subscribeUpdate();
    void unsubscribeUpdate();
    void stopStreamThread();
    // Stream starts, stops and seeks (each with streamLock held): a sounding
    // stream is muted first and stopped only once its gain has ramped down, and
    // a fresh queue is decoded from the decoder's position before it plays.
    bool groupSounding() const;
    int64_t framesPlayed() const;
    void silenceGroup();
    bool silenceRampDone() const;
    bool rebuildQueue();
    // With streamLock held (or before the thread runs): the free lists hold
    // every stream buffer from bufferIds[first] on, each with its channel.
    void freeBuffersFrom(size_t first);
    // Each with streamLock held: the buffers the group's sources have played
    // go back to the free lists; the next chunk is decoded into a free buffer of
    // every channel (false when the thread must end); every source plays.
    void takeBackPlayedBuffers(bool groupStopped);
    bool queueNextChunk();
    bool groupPlaying() const;
    void seekStreamSeconds(double seconds);
    bool moveStreamTo(double seconds);  // call with streamLock held; true when it moved
    void masterVolumeChanged(float& volume);
    float masterGain() const;
    void writeGain(size_t sourceIndex, float baseGain);
    float positionSeconds();
    // Puts one channel of interleaved samples into a buffer; bufferChannel also
    // logs an error the library reports.
    void fillBuffer(uint32_t buffer, int channel, const std::vector<int16_t>& samples) const;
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
    ofVorbisFilePtr decoderHandle;            // streams only; guarded by streamLock
    bool streamStopped = false;               // guarded by streamLock
    std::vector<int16_t> sampleData;          // a stream's chunk: guarded by streamLock
    bool streamEnded = false;                 // guarded by streamLock
    // What is queued is stale (a start, or a seek of a playing stream): the
    // streaming thread drops it and decodes afresh before the sources play.
    bool freshQueuePending = false;           // guarded by streamLock
    // A seek has put the stopped stream where its next start begins.
    bool startPlaced = false;                 // guarded by streamLock
    // The sources were muted (AL_MAX_GAIN 0) when this many frames had played
    // (framesPlayed); they play on unheard until the library has ramped their
    // gain down, and are stopped by the next start.
    bool silenced = false;                    // guarded by streamLock
    int64_t silencedAtFrame = 0;              // guarded by streamLock
    // Frames of the queue played and taken off since it was last rebuilt: with
    // the sources' offset, how far it has played.
    int64_t framesDequeued = 0;               // guarded by streamLock
    // Each channel's buffers that are on no queue: taken back after they were
    // played (or never queued since the queue was rebuilt). Only these are
    // filled and queued, and a chunk goes in only when every channel has one,
    // so the channels' queues hold the same chunks in the same order.
    std::vector<std::vector<uint32_t>> freeBuffers;  // guarded by streamLock
    // The queue was built by the streaming thread from the decoder's position
    // (not the one queued at open), so the chunks it holds say where the
    // decoder stood after each.
    bool liveQueue = false;                   // guarded by streamLock
    // The last chunk of a stream that does not loop is queued: nothing more is
    // decoded, and the thread ends as the queue plays out.
    bool endQueued = false;                   // guarded by streamLock
    // The float copy of the last decode, one list per channel: the whole sound,
    // or a stream's latest chunk. Guarded by streamLock.
    std::vector<std::vector<float>> decodedFloats;
    // A stream's chunks queued on the sources, oldest first, as the first
    // source holds them: their float copies (what it is about to play, for the
    // spectrum) and the decoder's position after each was decoded (for the
    // position it reports). Guarded by streamLock.
    struct QueuedChunk {
        std::vector<std::vector<float>> floats;
        int64_t decoderFramesAfter = 0;
    };
    std::deque<QueuedChunk> queuedChunks;
    std::string openedPath;  // resolved path of the open sound, for messages
    bool pruneSubscribed = false;
    bool masterSubscribed = false;

    std::mutex streamLock;
};

namespace audio {

// The spectrum of everything the device's audible players are about to play,
// in `bands` bands: 2 x bands - 2 samples from each playing group, summed,
// weighted by the Hamming window, transformed with a real FFT; band i is the
// magnitude of bin i times 2 over the sum of the window's weights. Fewer than
// one band gives an empty list, one band a single 0 (no samples to transform);
// more than maxSpectrumBands an empty list.
constexpr int32_t maxSpectrumBands = 1 << 20;
std::vector<float> mixedSpectrum(const ofOpenALDevice& device, int32_t bands);
// The bands of `samples` (2 x bands - 2 of them) as mixedSpectrum makes them.
std::vector<float> spectrumOfSamples(std::vector<float> samples, int32_t bands);
// The Hamming window of `size` weights, 0.54 - 0.46 cos(2 pi i / (size - 1)); a
// window of one weight is {1}.
std::vector<float> hammingWindow(int32_t size);
// Multiplies each value by the Hamming window of the list's length.
void applyHammingWindow(std::vector<float>& values);
// Whether every source of the player is stopped (true when it has none).
bool allSourcesStopped(const ofOpenALSoundPlayer& player);

// The factory the application installs in the sound manager: players that play
// through `device` (opened by the first load).
ofSoundPlayerFactory makeOpenALPlayerFactory(std::shared_ptr<ofOpenALDevice> device);

}  // namespace audio
