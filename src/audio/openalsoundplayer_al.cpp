#include "audio/openalsoundplayer.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <kiss_fftr.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>

#include "toolkit/ofLog.h"
#include "toolkit/ofUtils.h"

namespace {
std::vector<int16_t> channelSamples(const std::vector<int16_t>& interleaved, int channel, int channels) {
    const size_t frames = interleaved.size() / static_cast<size_t>(channels);
    std::vector<int16_t> samples(frames);
    for (size_t i = 0; i < frames; ++i) samples[i] = interleaved[i * channels + channel];
    return samples;
}

// Queues one buffer; false when the source did not take it. Judged by the
// source's own count: the library's error flag is shared with the main thread.
bool queueOnSource(ALuint source, ALuint buffer) {
    ALint before = 0;
    ALint after = 0;
    alGetSourcei(source, AL_BUFFERS_QUEUED, &before);
    alSourceQueueBuffers(source, 1, &buffer);
    alGetSourcei(source, AL_BUFFERS_QUEUED, &after);
    return after == before + 1;
}

// Chunks a stream queues before it starts to play; the rest of its buffers are
// filled by the streaming thread's next passes, so a start sounds as soon as it
// always did.
constexpr size_t startChunks = 2;
}  // namespace

// ---------------------------------------------------------------------------
// Device

ofOpenALDevice::~ofOpenALDevice() {
    // Every player holds the device, so none is left to release here.
    if (context != nullptr) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(static_cast<ALCcontext*>(context));
    }
    if (device != nullptr) alcCloseDevice(static_cast<ALCdevice*>(device));
}

void ofOpenALDevice::close() {
    // Every streaming thread has ended once its player is released, so no
    // change set is waited for below that could wait for this thread.
    for (ofOpenALSoundPlayer* player : playerRegistry) player->releaseSound();
    std::lock_guard<std::mutex> guard(changeLock);
    if (context != nullptr) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(static_cast<ALCcontext*>(context));
        context = nullptr;
    }
    if (device != nullptr) {
        alcCloseDevice(static_cast<ALCdevice*>(device));
        device = nullptr;
    }
    deferUpdates = nullptr;
    processUpdates = nullptr;
    openTried = false;
}

// AL_SOFT_deferred_updates first: OpenAL Soft turns alcSuspendContext into a
// no-op when __ALSOFT_SUSPEND_CONTEXT=ignore is set, the extension never. Both
// defer property changes on this library (1.19) and apply them all at once when
// processed. Neither holds the mix, nor another thread's play, stop or queue, nor
// the gain a play then takes from a stopped source (all checked here).
void ofOpenALDevice::deferChanges() {
    if (deferUpdates != nullptr) deferUpdates();
    else alcSuspendContext(static_cast<ALCcontext*>(context));
}

void ofOpenALDevice::applyChanges() {
    if (processUpdates != nullptr) processUpdates();
    else alcProcessContext(static_cast<ALCcontext*>(context));
}

ofOpenALChangeSet::ofOpenALChangeSet(ofOpenALDevice* device) : target(device) {
    if (target == nullptr) return;
    hold = std::unique_lock<std::mutex>(target->changeLock);
    if (target->isOpen()) target->deferChanges();
}

ofOpenALChangeSet::~ofOpenALChangeSet() {
    if (target != nullptr && target->isOpen()) target->applyChanges();
}

void ofOpenALDevice::enterPlayer(ofOpenALSoundPlayer* player) { playerRegistry.push_back(player); }

void ofOpenALDevice::leavePlayer(ofOpenALSoundPlayer* player) {
    playerRegistry.erase(std::remove(playerRegistry.begin(), playerRegistry.end(), player), playerRegistry.end());
}

bool ofOpenALDevice::open() {
    if (openTried) return isOpen();
    openTried = true;
    ALCdevice* newDevice = alcOpenDevice(nullptr);
    if (newDevice == nullptr) {
        ofLog(OF_LOG_WARNING, "ofOpenALSoundPlayer: no audio device, the game plays without sound");
        return false;
    }
    // The library's output limiter holds a pile-up of cues under full scale
    // instead of letting it clip; the data files are levelled for the rest.
    const ALCint attributes[] = {ALC_OUTPUT_LIMITER_SOFT, ALC_TRUE, 0};
    ALCcontext* newContext = alcCreateContext(newDevice, attributes);
    if (newContext == nullptr || alcMakeContextCurrent(newContext) != ALC_TRUE) {
        if (newContext != nullptr) alcDestroyContext(newContext);
        alcCloseDevice(newDevice);
        ofLog(OF_LOG_WARNING, "ofOpenALSoundPlayer: no audio context, the game plays without sound");
        return false;
    }
    {
        std::lock_guard<std::mutex> guard(changeLock);
        device = newDevice;
        context = newContext;
        if (alIsExtensionPresent("AL_SOFT_deferred_updates") == AL_TRUE) {
            void* defer = alGetProcAddress("alDeferUpdatesSOFT");
            void* process = alGetProcAddress("alProcessUpdatesSOFT");
            if (defer != nullptr && process != nullptr) {
                deferUpdates = reinterpret_cast<void (*)()>(defer);
                processUpdates = reinterpret_cast<void (*)()>(process);
            }
        }
    }
    alListener3f(AL_POSITION, 0.0f, 0.0f, 0.0f);
    ALCint refresh = 0;
    alcGetIntegerv(newDevice, ALC_REFRESH, 1, &refresh);
    if (refresh > 0) mixPeriod = 1.0 / refresh;
    ALCint limiter = ALC_FALSE;
    if (alcIsExtensionPresent(newDevice, "ALC_SOFT_output_limiter") == ALC_TRUE)
        alcGetIntegerv(newDevice, ALC_OUTPUT_LIMITER_SOFT, 1, &limiter);
    if (limiter == ALC_TRUE) ofLog(OF_LOG_NOTICE, "ofOpenALSoundPlayer: output limiter on");
    else ofLog(OF_LOG_WARNING, "ofOpenALSoundPlayer: output limiter off, many sounds at once may clip");
    return true;
}

// ---------------------------------------------------------------------------
// Helpers

namespace audio {

ofPanWeights panWeights(float pan) {
    const float quarterPi = static_cast<float>(M_PI / 4.0);
    const float angle = pan * quarterPi;
    const float s = std::sin(angle);
    const float k = std::cos(angle);
    ofPanWeights weights;
    weights.left = static_cast<float>(static_cast<double>(k - s) * 0.7071067811865475);
    weights.right = static_cast<float>(static_cast<double>(k + s) * 0.7071067811865475);
    return weights;
}

ofSoundPlayerFactory makeOpenALPlayerFactory(std::shared_ptr<ofOpenALDevice> device) {
    return [device](const std::shared_ptr<ofMasterVolume>& master) -> std::shared_ptr<ofBaseSoundPlayer> {
        return std::make_shared<ofOpenALSoundPlayer>(device, master);
    };
}

}  // namespace audio

// ---------------------------------------------------------------------------
// Player: construction, opening, releasing

ofOpenALSoundPlayer::ofOpenALSoundPlayer(std::shared_ptr<ofOpenALDevice> device,
                                         std::shared_ptr<ofMasterVolume> master)
    : audioDevice(std::move(device)), masterVolume(std::move(master)) {
    if (audioDevice) audioDevice->enterPlayer(this);
    if (masterVolume) {
        ofAddListener(masterVolume->changed, this, &ofOpenALSoundPlayer::masterVolumeChanged);
        masterSubscribed = true;
    }
}

ofOpenALSoundPlayer::~ofOpenALSoundPlayer() {
    {
        std::lock_guard<std::mutex> guard(streamLock);
        streamStopped = true;
    }
    stopStreamThread();
    releaseSound();
    if (masterSubscribed) ofRemoveListener(masterVolume->changed, this, &ofOpenALSoundPlayer::masterVolumeChanged);
    // The spectrum data goes now, not with the members: nothing reads it after
    // this point.
    std::vector<std::vector<float>>().swap(decodedFloats);
    std::deque<QueuedChunk>().swap(queuedChunks);
    if (audioDevice) audioDevice->leavePlayer(this);
    // audioDevice goes with the members: the device closes after the last
    // player has deleted its sources and buffers.
}

float ofOpenALSoundPlayer::masterGain() const { return masterVolume ? masterVolume->get() : 1.0f; }

bool ofOpenALSoundPlayer::openSound(const std::string& givenPath, bool stream) {
    const std::string path = ofToDataPath(givenPath);
    overlapAllowed = false;
    isStream = stream;
    const bool deviceReady = audioDevice && audioDevice->open();
    releaseSound();
    loaded = false;
    // Without a device the player stays empty, and so makes no OpenAL call.
    if (!deviceReady) return false;

    std::lock_guard<std::mutex> guard(streamLock);
    // A halted or destroyed-then-reused stream left its stop flag set; a fresh
    // open must be able to decode.
    streamStopped = false;
    streamEnded = false;
    freshQueuePending = false;
    silenced = false;
    startPlaced = false;
    liveQueue = false;
    endQueued = false;
    queuedChunks.clear();
    freeBuffers.clear();
    if (stream ? !decodeChunk(path) : !decodeWhole(path)) return false;

    const int channels = channelCount;
    const size_t buffersPerChannel = stream ? streamBuffersPerChannel : 1;
    bufferIds.assign(buffersPerChannel * static_cast<size_t>(channels), 0);
    alGenBuffers(static_cast<ALsizei>(bufferIds.size()), bufferIds.data());  // errors surface at alBufferData

    sourceIds.assign(static_cast<size_t>(channels), 0);
    sourceBaseGains.assign(static_cast<size_t>(channels), 1.0f);
    alGetError();
    alGenSources(channels, sourceIds.data());
    const ALenum sourceError = alGetError();
    if (sourceError != AL_NO_ERROR) {
        if (channels == 1) {
            ofLogModule(OF_LOG_ERROR, "ofOpenALSoundPlayer",
                        "error " + std::to_string(sourceError) + " generating source for " + path);
        }
        // A failed generation leaves no usable names: forget them so that no
        // later call touches them.
        sourceIds.clear();
        sourceBaseGains.clear();
        alDeleteBuffers(static_cast<ALsizei>(bufferIds.size()), bufferIds.data());
        bufferIds.clear();
        closeDecoder();
        return false;
    }

    if (channels == 1) {
        const ALuint source = sourceIds[0];
        if (!bufferChannel(bufferIds[0], 0, sampleData)) return false;
        if (!stream) {
            alSourcei(source, AL_BUFFER, static_cast<ALint>(bufferIds[0]));
        } else {
            queuedChunks.push_back({decodedFloats, 0});
            decodeChunk(std::string());
            if (!bufferChannel(bufferIds[1], 0, sampleData)) return false;
            queuedChunks.push_back({decodedFloats, 0});
            decodeChunk(std::string());
            alSourceQueueBuffers(source, 2, bufferIds.data());
            freeBuffersFrom(2);
        }
        alSourcef(source, AL_PITCH, 1.0f);
        writeGain(0, 1.0f);
        alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
        loaded = true;
        return true;
    }

    for (int c = 0; c < channels; ++c) writeGain(static_cast<size_t>(c), 1.0f);
    const int rounds = stream ? 2 : 1;
    for (int round = 0; round < rounds; ++round) {
        for (int c = 0; c < channels; ++c) {
            const ALuint buffer = bufferIds[static_cast<size_t>(round * channels + c)];
            if (!bufferChannel(buffer, c, sampleData)) return false;
            if (stream) alSourceQueueBuffers(sourceIds[c], 1, &buffer);
            else alSourcei(sourceIds[c], AL_BUFFER, static_cast<ALint>(buffer));
        }
        if (stream) {
            queuedChunks.push_back({decodedFloats, 0});
            decodeChunk(std::string());
        }
    }
    // Open queues two chunks, as a start does; the other buffers wait.
    if (stream) freeBuffersFrom(2 * static_cast<size_t>(channels));
    for (int c = 0; c < channels; ++c) {
        const ALuint source = sourceIds[c];
        alSource3f(source, AL_POSITION, c == 0 ? -1.0f : 1.0f, 0.0f, 0.0f);
        alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    }
    loaded = true;
    return true;
}

void ofOpenALSoundPlayer::fillBuffer(uint32_t buffer, int channel, const std::vector<int16_t>& samples) const {
    std::vector<int16_t> single;
    const std::vector<int16_t>* data = &samples;
    if (channelCount > 1) {
        single = channelSamples(samples, channel, channelCount);
        data = &single;
    }
    alBufferData(buffer, AL_FORMAT_MONO16, data->data(), static_cast<ALsizei>(data->size() * sizeof(int16_t)),
                 sampleRateHz);
}

bool ofOpenALSoundPlayer::bufferChannel(uint32_t buffer, int channel, const std::vector<int16_t>& samples) {
    alGetError();
    fillBuffer(buffer, channel, samples);
    const ALenum error = alGetError();
    if (error == AL_NO_ERROR) return true;
    if (channelCount == 1) {
        ofLogModule(OF_LOG_ERROR, "ofOpenALSoundPlayer:",
                    "error " + std::to_string(error) + " creating buffer for " + openedPath);
    } else {
        ofLogModule(OF_LOG_ERROR, "ofOpenALSoundPlayer",
                    "error " + std::to_string(error) + " creating stereo buffers for " + openedPath);
    }
    return false;
}

bool ofOpenALSoundPlayer::decodeWhole(const std::string& path) {
    ofVorbisFormat format;
    if (!audio::decodeVorbisWhole(path, format, sampleData)) return false;
    openedPath = path;
    channelCount = format.channels;
    sampleRateHz = format.rate;
    lengthSeconds = format.seconds();
    audio::splitFloatChannels(sampleData, channelCount, decodedFloats);
    return true;
}

void ofOpenALSoundPlayer::closeDecoder() { decoderHandle.reset(); }

void ofOpenALSoundPlayer::releaseSound() {
    unsubscribeUpdate();
    stopStreamThread();
    if (!sourceIds.empty() || !bufferIds.empty()) {
        // Sources first: a buffer still attached to or queued on a source cannot
        // be deleted.
        alDeleteSources(static_cast<ALsizei>(sourceIds.size()), sourceIds.data());
        alDeleteBuffers(static_cast<ALsizei>(bufferIds.size()), bufferIds.data());
        alGetError();
    }
    sourceIds.clear();
    sourceBaseGains.clear();
    bufferIds.clear();
    {
        std::lock_guard<std::mutex> guard(streamLock);
        closeDecoder();
        freshQueuePending = false;
        silenced = false;
        startPlaced = false;
        liveQueue = false;
        endQueued = false;
        queuedChunks.clear();
        freeBuffers.clear();
    }
    loaded = false;
}

// ---------------------------------------------------------------------------
// Gains

void ofOpenALSoundPlayer::writeGain(size_t sourceIndex, float baseGain) {
    sourceBaseGains[sourceIndex] = baseGain;
    alSourcef(sourceIds[sourceIndex], AL_GAIN, baseGain * masterGain());
}

void ofOpenALSoundPlayer::masterVolumeChanged(float& /*volume*/) {
    // Every source takes the new master at once, playing or not; the channels
    // of a group in the same mix update.
    const float master = masterGain();
    ofOpenALChangeSet together(channelCount > 1 ? audioDevice.get() : nullptr);
    for (size_t i = 0; i < sourceIds.size(); ++i) alSourcef(sourceIds[i], AL_GAIN, sourceBaseGains[i] * master);
}

void ofOpenALSoundPlayer::applyVolume(float volume) {
    gainLevel = volume;
    if (sourceIds.empty()) return;
    if (channelCount == 1) writeGain(sourceIds.size() - 1, volume);
    else applyPan(panPosition);
}

void ofOpenALSoundPlayer::applyPan(float pan) {
    if (sourceIds.empty()) return;
    pan = pan < 1.0f ? (pan > -1.0f ? pan : -1.0f) : 1.0f;
    panPosition = pan;
    if (channelCount == 1) {
        alSource3f(sourceIds.back(), AL_POSITION, pan, 0.0f, 0.0f);
        return;
    }
    const ofPanWeights weights = audio::panWeights(pan);
    const size_t first = sourceIds.size() - static_cast<size_t>(channelCount);
    // One channel a step of a fade ahead of the other would sound off-centre.
    ofOpenALChangeSet together(audioDevice.get());
    for (int c = 0; c < channelCount; ++c)
        writeGain(first + static_cast<size_t>(c), (c == 0 ? weights.left : weights.right) * gainLevel);
}

// ---------------------------------------------------------------------------
// Playing

size_t ofOpenALSoundPlayer::sourceGroupCount() const {
    return channelCount > 0 ? sourceIds.size() / static_cast<size_t>(channelCount) : 0;
}

void ofOpenALSoundPlayer::startPlayback() {
    if (!loaded) return;
    if (isStream) {
        // A pass of a thread still running must not requeue while the queue is
        // rebuilt.
        stopStreamThread();
        {
            std::lock_guard<std::mutex> guard(streamLock);
            silenceGroup();
            // From the beginning, or from where a seek put the stopped stream.
            if (!startPlaced) moveStreamTo(0.0);
            startPlaced = false;
            streamEnded = false;
            streamStopped = false;
            // The chunks left queued by open or by the last stop belong to another
            // position: the thread first puts in fresh ones from the decoder's.
            freshQueuePending = true;
        }
        startThread(true, false);
        return;
    }
    const size_t channels = static_cast<size_t>(channelCount);
    if (overlapAllowed && !looping.load()) {
        std::vector<ALuint> fresh(channels, 0);
        alGetError();
        alGenSources(static_cast<ALsizei>(channels), fresh.data());
        if (alGetError() != AL_NO_ERROR) {
            ofLog(OF_LOG_ERROR, "ofOpenALSoundPlayer: error creating multiplay stereo sources");
            return;
        }
        const size_t first = sourceIds.size();
        sourceIds.insert(sourceIds.end(), fresh.begin(), fresh.end());
        sourceBaseGains.insert(sourceBaseGains.end(), channels, 1.0f);
        for (size_t c = 0; c < channels; ++c) {
            const ALuint source = sourceIds[first + c];
            alSourcei(source, AL_BUFFER, static_cast<ALint>(bufferIds[c]));
            const float x = channels == 1 ? 0.0f : (c == 0 ? -1.0f : 1.0f);
            alSource3f(source, AL_POSITION, x, 0.0f, 0.0f);
            alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
            alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
            writeGain(first + c, 1.0f);
        }
        if (alGetError() != AL_NO_ERROR) {
            ofLog(OF_LOG_ERROR, "ofOpenALSoundPlayer: error assigning multiplay buffers");
            return;
        }
    }
    alSourcePlayv(static_cast<ALsizei>(channels), sourceIds.data() + (sourceIds.size() - channels));
    if (overlapAllowed) subscribeUpdate();
    std::lock_guard<std::mutex> guard(streamLock);
    streamStopped = false;
}

void ofOpenALSoundPlayer::stopStreamThread() {
    // Never wait with streamLock held: the thread takes it for every chunk.
    waitForThread(true);
}

void ofOpenALSoundPlayer::haltPlayback() {
    if (isStream) {
        {
            std::lock_guard<std::mutex> guard(streamLock);
            streamStopped = true;
            freshQueuePending = false;
            startPlaced = false;
        }
        // The thread ends before the sources stop, so it cannot restart them.
        stopStreamThread();
        if (sourceIds.empty()) return;
        // Stopped at once, a sounding track would end with a click.
        std::lock_guard<std::mutex> guard(streamLock);
        silenceGroup();
        return;
    }
    if (sourceIds.empty()) return;
    const size_t channels = static_cast<size_t>(channelCount);
    alSourceStopv(static_cast<ALsizei>(channels), sourceIds.data() + (sourceIds.size() - channels));
}

void ofOpenALSoundPlayer::holdPlayback(bool pause) {
    if (sourceIds.empty()) return;
    const ALsizei count = static_cast<ALsizei>(sourceIds.size());
    if (pause) {
        if (isStream) stopStreamThread();  // first, so it does not restart them
        alSourcePausev(count, sourceIds.data());
    } else {
        bool stale = false;
        if (isStream) {
            std::lock_guard<std::mutex> guard(streamLock);
            // A seek while paused: go on from there.
            if (startPlaced) {
                startPlaced = false;
                silenceGroup();
                freshQueuePending = true;
            }
            stale = freshQueuePending;
        }
        // A queue waiting to be rebuilt must not sound: the thread plays it once
        // it is fresh.
        if (!stale) alSourcePlayv(count, sourceIds.data());
        if (isStream) startThread(true, false);
    }
    paused = pause;
}

void ofOpenALSoundPlayer::applyPitch(float pitch) {
    if (!sourceIds.empty()) {
        const size_t first = sourceIds.size() - static_cast<size_t>(channelCount);
        // A channel that ran one update at another speed would stay apart from
        // the others for as long as the group plays.
        ofOpenALChangeSet together(channelCount > 1 ? audioDevice.get() : nullptr);
        for (size_t i = first; i < sourceIds.size(); ++i) alSourcef(sourceIds[i], AL_PITCH, pitch);
    }
    pitchRate.store(pitch);
}

void ofOpenALSoundPlayer::applyLooping(bool loop) {
    if (overlapAllowed) return;
    looping.store(loop);
    if (isStream) return;  // streams loop by rewinding their decoder
    for (ALuint source : sourceIds) alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void ofOpenALSoundPlayer::allowOverlap(bool overlap) {
    if (isStream) {
        if (overlap) {
            ofLog(OF_LOG_WARNING, "ofOpenALSoundPlayer: no support for multiplay streams by now");
            return;
        }
        overlapAllowed = false;
        if (!sourceIds.empty()) unsubscribeUpdate();
        return;
    }
    overlapAllowed = overlap;
    if (sourceIds.empty()) return;
    if (overlap) subscribeUpdate();
    else unsubscribeUpdate();
}

void ofOpenALSoundPlayer::subscribeUpdate() {
    if (pruneSubscribed) return;
    ofAddListener(ofEvents().update, this, &ofOpenALSoundPlayer::pruneOverlapVoices);
    pruneSubscribed = true;
}

void ofOpenALSoundPlayer::unsubscribeUpdate() {
    if (!pruneSubscribed) return;
    ofRemoveListener(ofEvents().update, this, &ofOpenALSoundPlayer::pruneOverlapVoices);
    pruneSubscribed = false;
}

void ofOpenALSoundPlayer::pruneOverlapVoices(ofEventArgs& /*args*/) {
    if (channelCount < 1) return;
    const size_t channels = static_cast<size_t>(channelCount);
    // Group 0 was made at open and is never played, so it is never pruned.
    size_t group = 1;
    while ((group + 1) * channels <= sourceIds.size()) {
        const size_t first = group * channels;
        ALint state = AL_STOPPED;
        alGetSourcei(sourceIds[first], AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING) {
            ++group;
            continue;
        }
        alDeleteSources(static_cast<ALsizei>(channels), sourceIds.data() + first);
        sourceIds.erase(sourceIds.begin() + static_cast<long>(first),
                        sourceIds.begin() + static_cast<long>(first + channels));
        sourceBaseGains.erase(sourceBaseGains.begin() + static_cast<long>(first),
                              sourceBaseGains.begin() + static_cast<long>(first + channels));
    }
}

// ---------------------------------------------------------------------------
// Position

bool ofOpenALSoundPlayer::moveStreamTo(double seconds) {
    if (!decoderHandle) return false;
    const ofSeekResult result = audio::seekVorbisSeconds(decoderHandle.get(), seconds, openedPath);
    // A decoder whose seek failed is closed: what is queued plays out, and the
    // stream stays silent.
    if (result.lost) closeDecoder();
    return result.moved;
}

void ofOpenALSoundPlayer::seekStreamSeconds(double seconds) {
    std::lock_guard<std::mutex> guard(streamLock);
    if (!moveStreamTo(seconds)) return;
    // A stopped stream starts from here next time (the sound manager moves a
    // track to its start point first, then starts it).
    if (!isThreadRunning()) {
        startPlaced = true;
        return;
    }
    // A playing stream ramps out what it queued before the seek, and the thread
    // goes on with chunks from the new position.
    if (!freshQueuePending) {
        silenceGroup();
        freshQueuePending = true;
    }
}

void ofOpenALSoundPlayer::seekFraction(float fraction) {
    if (sourceIds.empty()) return;
    const float seconds = fraction * lengthSeconds;
    if (isStream) {
        seekStreamSeconds(seconds);
        return;
    }
    const size_t first = sourceIds.size() - static_cast<size_t>(channelCount);
    for (size_t i = first; i < sourceIds.size(); ++i) alSourcef(sourceIds[i], AL_SEC_OFFSET, seconds);
}

void ofOpenALSoundPlayer::seekMillis(int32_t ms) {
    if (sourceIds.empty()) return;
    if (isStream) {
        seekStreamSeconds(ms / 1000.0);
        return;
    }
    const float seconds = static_cast<float>(ms) / 1000.0f;
    const size_t first = sourceIds.size() - static_cast<size_t>(channelCount);
    for (size_t i = first; i < sourceIds.size(); ++i) alSourcef(sourceIds[i], AL_SEC_OFFSET, seconds);
}

float ofOpenALSoundPlayer::positionSeconds() {
    if (isStream) {
        std::lock_guard<std::mutex> guard(streamLock);
        int64_t frames = audio::tellVorbisFrames(decoderHandle.get());
        // The decoder runs ahead of what is heard by what is queued. The music's
        // effects are timed to a lead of at most two chunks, so a playing queue
        // reports where the decoder stood after the second chunk still to be
        // played out, whatever the depth of the queue. A queue that is about to
        // be replaced (a start or a seek) reports the decoder, which is already
        // at the new position.
        if (liveQueue && !freshQueuePending && !startPlaced) {
            size_t second = 1;
            // Chunks the first source has played that the thread has not taken
            // back yet (a stopped stream's count says nothing: it stopped at once
            // or plays on unheard).
            if (!streamStopped) {
                ALint played = 0;
                alGetSourcei(sourceIds[0], AL_BUFFERS_PROCESSED, &played);
                second += static_cast<size_t>(std::max(played, 0));
            }
            // Past the queue everything has been played: the decoder is where
            // the sound is.
            if (second < queuedChunks.size()) frames = queuedChunks[second].decoderFramesAfter;
        }
        if (frames < 0) return 0.0f;
        return static_cast<float>(frames) / static_cast<float>(sampleRateHz);
    }
    ALfloat seconds = 0.0f;
    alGetSourcef(sourceIds.back(), AL_SEC_OFFSET, &seconds);
    return seconds;
}

float ofOpenALSoundPlayer::tellFraction() {
    if (lengthSeconds == 0.0f || sourceIds.empty()) return 0.0f;
    return positionSeconds() / lengthSeconds;
}

int32_t ofOpenALSoundPlayer::tellMillis() {
    if (lengthSeconds == 0.0f || sourceIds.empty()) return 0;
    const float ms = positionSeconds() * 1000.0f;
    if (!(ms < 2147483520.0f)) return INT32_MAX;
    return static_cast<int32_t>(ms);
}

bool ofOpenALSoundPlayer::isAudible() {
    if (sourceIds.empty()) return false;
    if (isStream) return isThreadRunning();
    for (ALuint source : sourceIds) {
        ALint state = AL_STOPPED;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING) return true;
    }
    return false;
}

float ofOpenALSoundPlayer::readPitch() { return pitchRate.load(); }
float ofOpenALSoundPlayer::readPan() { return panPosition; }
bool ofOpenALSoundPlayer::hasSound() { return loaded; }
float ofOpenALSoundPlayer::readVolume() { return gainLevel; }

// ---------------------------------------------------------------------------
// Streaming

bool ofOpenALSoundPlayer::decodeChunk(const std::string& path) {
    if (!decoderHandle) {
        if (path.empty()) return false;
        ofVorbisFormat format;
        ofVorbisFilePtr decoder = audio::openVorbisFile(path, format);
        if (!decoder) return false;
        decoderHandle = std::move(decoder);
        openedPath = path;
        channelCount = format.channels;
        sampleRateHz = format.rate;
        lengthSeconds = format.seconds();
    }
    if (streamStopped) return false;

    const ofChunkResult chunk = audio::decodeVorbisChunk(decoderHandle.get(), channelCount,
                                                         audio::chunkFramesForPitch(pitchRate.load()), sampleData,
                                                         openedPath);
    audio::splitFloatChannels(sampleData, channelCount, decodedFloats);
    if (!chunk.reachedEnd) return true;
    // The end of the stream: the short chunk plays as it is and the decoder is
    // back at the start. A stream that cannot go on loses its decoder, which
    // must not be asked again, and ends its thread; one that does not loop
    // queues nothing more (endQueued).
    if (chunk.failed) {
        closeDecoder();
        stopThread();
    }
    streamEnded = true;
    return !chunk.failed || !sampleData.empty();
}

bool ofOpenALSoundPlayer::groupSounding() const {
    ALint state = AL_STOPPED;
    alGetSourcei(sourceIds[0], AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

int64_t ofOpenALSoundPlayer::framesPlayed() const {
    ALint offset = 0;
    alGetSourcei(sourceIds[0], AL_SAMPLE_OFFSET, &offset);
    return framesDequeued + offset;
}

void ofOpenALSoundPlayer::silenceGroup() {
    if (silenced || sourceIds.empty()) return;
    const ALsizei channels = static_cast<ALsizei>(channelCount);
    const int64_t played = framesPlayed();
    // A group not playing is heard no more, and one that has not been mixed yet
    // never was: either stops at once.
    if (!groupSounding() || played == 0) {
        alSourceStopv(channels, sourceIds.data());
        return;
    }
    // The library ramps a gain change over its next mix; the queue plays on
    // unheard until then, and a later start stops it (silenceRampDone). All
    // channels ramp in the same mix.
    {
        ofOpenALChangeSet together(audioDevice.get());
        for (ALsizei c = 0; c < channels; ++c) alSourcef(sourceIds[static_cast<size_t>(c)], AL_MAX_GAIN, 0.0f);
    }
    silenced = true;
    silencedAtFrame = played;
}

bool ofOpenALSoundPlayer::silenceRampDone() const {
    if (!silenced || !groupSounding()) return true;
    // Two mixes: the one running when the gain was set, then the one that ramps.
    const double period = audioDevice ? audioDevice->mixPeriodSeconds() : 0.0;
    const double frames = std::ceil(2.0 * period * sampleRateHz * std::max(pitchRate.load(), 1.0f));
    return framesPlayed() - silencedAtFrame >= static_cast<int64_t>(frames);
}

void ofOpenALSoundPlayer::freeBuffersFrom(size_t first) {
    // Buffer i belongs to channel i modulo the channel count.
    const size_t channels = static_cast<size_t>(channelCount);
    freeBuffers.assign(channels, {});
    for (size_t i = first; i < bufferIds.size(); ++i) freeBuffers[i % channels].push_back(bufferIds[i]);
}

bool ofOpenALSoundPlayer::rebuildQueue() {
    const size_t channels = static_cast<size_t>(channelCount);
    alSourceStopv(static_cast<ALsizei>(channels), sourceIds.data());
    // A stopped source lets go of its whole queue at once.
    for (size_t c = 0; c < channels; ++c) alSourcei(sourceIds[c], AL_BUFFER, 0);
    freeBuffersFrom(0);
    queuedChunks.clear();
    silenced = false;
    freshQueuePending = false;
    liveQueue = true;
    endQueued = false;
    framesDequeued = 0;
    size_t rounds = 0;
    for (size_t round = 0; round < startChunks; ++round) {
        if (!queueNextChunk()) break;
        ++rounds;
        if (streamEnded && !looping.load()) break;
    }
    streamEnded = false;
    // A queue the sources would not take stays silent: the thread ends.
    if (freshQueuePending) {
        alSourceStopv(static_cast<ALsizei>(channels), sourceIds.data());
        freshQueuePending = false;
        return false;
    }
    if (rounds == 0) return false;
    // The sources are stopped: the play below takes the gain for all of them.
    for (size_t c = 0; c < channels; ++c) alSourcef(sourceIds[c], AL_MAX_GAIN, 1.0f);
    alSourcePlayv(static_cast<ALsizei>(channels), sourceIds.data());
    return true;
}

void ofOpenALSoundPlayer::takeBackPlayedBuffers(bool groupStopped) {
    const size_t channels = static_cast<size_t>(channelCount);
    std::vector<ALint> played(channels, 0);
    for (size_t c = 0; c < channels; ++c) alGetSourcei(sourceIds[c], AL_BUFFERS_PROCESSED, &played[c]);
    // A source can finish a chunk a moment before another (the library mixes
    // them one after the other): a playing group gives back only what every
    // source has played. A stopped one has played all it holds.
    const ALint least = *std::min_element(played.begin(), played.end());
    for (size_t c = 0; c < channels; ++c) {
        const ALint count = groupStopped ? played[c] : least;
        for (ALint k = 0; k < count; ++k) {
            // A failed unqueue leaves the name as it was, 0: that buffer stays
            // where it is, and so does the rest of this queue.
            ALuint buffer = 0;
            alSourceUnqueueBuffers(sourceIds[c], 1, &buffer);
            if (buffer == 0) break;
            freeBuffers[c].push_back(buffer);
            if (c != 0) continue;
            ALint bytes = 0;
            alGetBufferi(buffer, AL_SIZE, &bytes);
            framesDequeued += bytes / static_cast<ALint>(sizeof(int16_t));
            // The spectrum's copies follow the first source's queue.
            if (!queuedChunks.empty()) queuedChunks.pop_front();
        }
    }
}

bool ofOpenALSoundPlayer::queueNextChunk() {
    if (!decodeChunk(std::string())) return false;
    // An end that fell on a chunk boundary leaves nothing to queue; a looping
    // stream takes its next chunk from the start at once.
    if (sampleData.empty() && looping.load() && !decodeChunk(std::string())) return false;
    const size_t channels = static_cast<size_t>(channelCount);
    bool queuedEverywhere = true;
    for (size_t c = 0; c < channels; ++c) {
        const ALuint buffer = freeBuffers[c].back();
        freeBuffers[c].pop_back();
        fillBuffer(buffer, static_cast<int>(c), sampleData);
        if (!queueOnSource(sourceIds[c], buffer)) {
            freeBuffers[c].push_back(buffer);
            queuedEverywhere = false;
        } else if (c == 0) {
            queuedChunks.push_back({decodedFloats, audio::tellVorbisFrames(decoderHandle.get())});
        }
    }
    if (streamEnded && !looping.load()) endQueued = true;
    if (!queuedEverywhere) {
        // The channels would no longer play the same chunks: ramp out and
        // queue afresh from the decoder's position, as a seek does.
        ofLog(OF_LOG_ERROR, "ofOpenALSoundPlayer: a source refused a chunk of " + openedPath);
        silenceGroup();
        freshQueuePending = true;
    }
    return true;
}

bool ofOpenALSoundPlayer::groupPlaying() const {
    for (size_t c = 0; c < static_cast<size_t>(channelCount); ++c) {
        ALint state = AL_STOPPED;
        alGetSourcei(sourceIds[c], AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING) return false;
    }
    return true;
}

bool ofOpenALSoundPlayer::refillStep() {
    const ALsizei channels = static_cast<ALsizei>(channelCount);
    bool begun = false;
    bool ranDry = false;
    size_t queuedNow = 0;
    // One chunk at a time under the lock, so that the main thread never waits
    // for more than one decode.
    while (true) {
        std::lock_guard<std::mutex> guard(streamLock);
        if (freshQueuePending) return !silenceRampDone() || rebuildQueue();
        if (!begun) {
            begun = true;
            // A source whose queue ran dry has stopped. The group stops whole
            // and starts again together from the next chunk, so that no channel
            // goes on alone or plays a chunk twice.
            ranDry = !groupPlaying();
            if (ranDry) alSourceStopv(channels, sourceIds.data());
            takeBackPlayedBuffers(ranDry);
            // The end of a stream that does not loop is queued: the thread ends
            // once no more than the first chunks' worth is left to play, as it
            // did when that was the whole queue, so the stream counts as
            // audible until then.
            if (endQueued && queuedChunks.size() <= startChunks) {
                stopThread();
                return false;
            }
        }
        const bool bufferForEveryChannel = std::none_of(
            freeBuffers.begin(), freeBuffers.end(), [](const std::vector<uint32_t>& free) { return free.empty(); });
        if (bufferForEveryChannel && !streamEnded && !endQueued) {
            if (!queueNextChunk()) return false;
            ++queuedNow;
            continue;
        }
        streamEnded = false;
        // Under the lock, so that a seek or a stop cannot come in between and
        // have stale chunks played.
        if (ranDry && queuedNow > 0 && !streamStopped) alSourcePlayv(channels, sourceIds.data());
        return true;
    }
}

void ofOpenALSoundPlayer::streamWorker() {
    if (channelCount < 1) return;
    while (isThreadRunning()) {
        if (!refillStep()) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// ---------------------------------------------------------------------------
// Spectrum

float ofOpenALSoundPlayer::upcomingSample(size_t channel, size_t index) const {
    if (!isStream) {
        if (channel >= decodedFloats.size() || decodedFloats[channel].empty()) return 0.0f;
        const std::vector<float>& samples = decodedFloats[channel];
        if (index >= samples.size()) {
            // Past the end a looping sound starts again; any other is silent.
            if (!looping.load()) return 0.0f;
            index %= samples.size();
        }
        return samples[index];
    }
    // A stream's sources play their queued chunks in order; the offset counts
    // from the first of them.
    for (const QueuedChunk& chunk : queuedChunks) {
        if (channel >= chunk.floats.size()) return 0.0f;
        const std::vector<float>& samples = chunk.floats[channel];
        if (index < samples.size()) return samples[index];
        index -= samples.size();
    }
    return 0.0f;
}

void ofOpenALSoundPlayer::addUpcomingSamples(std::vector<float>& values) {
    if (!loaded || channelCount < 1) return;
    const size_t channels = static_cast<size_t>(channelCount);
    // Under the lock the streaming thread cannot requeue between the offset
    // being read and the copies it indexes.
    std::lock_guard<std::mutex> guard(streamLock);
    for (size_t first = 0; first + channels <= sourceIds.size(); first += channels) {
        ALint state = AL_STOPPED;
        alGetSourcei(sourceIds[first], AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING || (isStream && silenced)) continue;
        ALint offset = 0;
        alGetSourcei(sourceIds[first], AL_SAMPLE_OFFSET, &offset);
        const size_t from = offset > 0 ? static_cast<size_t>(offset) : 0;
        for (size_t c = 0; c < channels; ++c) {
            // The gain before the master volume: what the source's gain divided
            // by the master would be, without dividing by a master of 0.
            const float gain = sourceBaseGains[first + c];
            for (size_t j = 0; j < values.size(); ++j) values[j] += gain * upcomingSample(c, from + j);
        }
    }
}

namespace audio {

namespace {
// Multiplies the values by the Hamming window of their length; returns the sum
// of the window's weights.
double weighByHammingWindow(std::vector<float>& values) {
    const std::vector<float> window = hammingWindow(static_cast<int32_t>(values.size()));
    double weightSum = 0.0;
    for (size_t i = 0; i < values.size(); ++i) {
        values[i] *= window[i];
        weightSum += window[i];
    }
    return weightSum;
}

std::vector<float> spectrumOfPlayers(const std::vector<ofOpenALSoundPlayer*>& players, int32_t bands) {
    if (bands < 1 || bands > maxSpectrumBands) return {};
    std::vector<float> samples(static_cast<size_t>(2 * bands - 2), 0.0f);
    for (ofOpenALSoundPlayer* player : players)
        if (player->isAudible()) player->addUpcomingSamples(samples);
    return spectrumOfSamples(std::move(samples), bands);
}
}  // namespace

std::vector<float> hammingWindow(int32_t size) {
    if (size <= 0) return {};
    if (size == 1) return {1.0f};
    std::vector<float> window(static_cast<size_t>(size));
    const double span = static_cast<double>(size - 1);
    for (int32_t i = 0; i < size; ++i)
        window[static_cast<size_t>(i)] = static_cast<float>(0.54 - 0.46 * std::cos(2.0 * M_PI * i / span));
    return window;
}

void applyHammingWindow(std::vector<float>& values) {
    if (values.size() > static_cast<size_t>(INT32_MAX)) return;
    weighByHammingWindow(values);
}

std::vector<float> spectrumOfSamples(std::vector<float> samples, int32_t bands) {
    if (bands < 1 || bands > maxSpectrumBands) return {};
    std::vector<float> result(static_cast<size_t>(bands), 0.0f);
    // One band would take no samples at all (2 x 1 - 2): nothing to transform.
    if (bands == 1) return result;
    // 2 x bands - 2 is always even, as the real FFT needs, and gives exactly
    // `bands` bins, from 0 to the Nyquist frequency.
    const int32_t size = 2 * bands - 2;
    samples.resize(static_cast<size_t>(size), 0.0f);
    const double weightSum = weighByHammingWindow(samples);
    kiss_fftr_cfg config = kiss_fftr_alloc(size, 0, nullptr, nullptr);
    if (config == nullptr) return result;
    std::vector<kiss_fft_cpx> bins(static_cast<size_t>(bands));
    kiss_fftr(config, samples.data(), bins.data());
    kiss_fftr_free(config);
    for (size_t i = 0; i < bins.size(); ++i)
        result[i] = static_cast<float>(std::hypot(bins[i].r, bins[i].i) * 2.0 / weightSum);
    return result;
}

}  // namespace audio

std::vector<float> ofOpenALSoundPlayer::soundSpectrum(int32_t bands) { return audio::spectrumOfPlayers({this}, bands); }

namespace audio {

std::vector<float> mixedSpectrum(const ofOpenALDevice& device, int32_t bands) {
    return spectrumOfPlayers(device.players(), bands);
}

bool allSourcesStopped(const ofOpenALSoundPlayer& player) {
    for (uint32_t source : player.sourceNames()) {
        ALint state = AL_STOPPED;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        if (state != AL_STOPPED) return false;
    }
    return true;
}

}  // namespace audio
