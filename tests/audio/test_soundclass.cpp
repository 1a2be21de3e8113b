// The sound manager with recording players put in through its factory: the
// calls it makes are the behaviour.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "audio/soundclass.h"
#include "toolkit/ofUtils.h"

namespace {

using Journal = std::vector<std::string>;

// Formats with "%.6g" so journal entries match expectations built through the same function, e.g.
// 1.0f / 30.0f becomes "0.0333333" on both sides.
std::string number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

// Writes "<name> <operation> [argument]" for every call that changes something.
class RecordingPlayer : public ofBaseSoundPlayer {
public:
    // Every player made for one sound manager shares one journal, so the order of calls across
    // music and effect players is kept. The master pointer is stored so a test can check that the
    // manager's master volume reaches each player.
    RecordingPlayer(std::string name, std::shared_ptr<Journal> journal, std::shared_ptr<ofMasterVolume> master)
        : name(std::move(name)), journal(std::move(journal)), master(std::move(master)) {}

    // Records whether the file is streamed or loaded whole, and always reports success so loading
    // never takes a failure path.
    bool openSound(const std::string& path, bool stream) override {
        note("open " + path + (stream ? " stream" : " whole"));
        return true;
    }
    void releaseSound() override { note("release"); }
    void startPlayback() override { note("start"); }
    void haltPlayback() override { note("halt"); }
    // Keeps the value so readVolume returns it; the fade test sets volume to -1 first and treats
    // any non-negative value as "updateSound set a volume this step".
    void applyVolume(float v) override {
        volume = v;
        note("volume " + number(v));
    }
    void applyPan(float p) override { note("pan " + number(p)); }
    void applyPitch(float p) override { note("pitch " + number(p)); }
    void holdPlayback(bool pause) override { note(pause ? "pause" : "resume"); }
    void applyLooping(bool loop) override { note(loop ? "loop" : "noloop"); }
    void allowOverlap(bool overlap) override { note(overlap ? "overlap" : "nooverlap"); }
    void seekFraction(float f) override { note("seekfraction " + number(f)); }
    void seekMillis(int32_t ms) override { note("seek " + std::to_string(ms)); }
    // The queries record nothing, so the journal holds only calls that change a player; tellMillis
    // returns the position a test wrote.
    float tellFraction() override { return 0.0f; }
    int32_t tellMillis() override { return position; }
    bool isAudible() override { return false; }
    float readPitch() override { return 1.0f; }
    float readPan() override { return 0.0f; }
    bool hasSound() override { return true; }
    float readVolume() override { return volume; }

    std::string name;
    std::shared_ptr<Journal> journal;
    std::shared_ptr<ofMasterVolume> master;
    // Set directly by tests to drive musicPositionMillis and beatAtMusicPosition.
    int32_t position = 0;
    float volume = 1.0f;

private:
    // Prefixes the player's name so entries from different players can be told apart in the shared
    // journal.
    void note(const std::string& what) { journal->push_back(name + " " + what); }
};

// A manager whose factory names players in creation order: the first musicTrackCount are music0,
// music1, …, the rest effect0, effect1, …. Construction runs loadSounds and clears the journal, so
// tests see only the calls they cause.
struct Rig {
    soundclass sound;
    std::shared_ptr<Journal> journal = std::make_shared<Journal>();

    Rig() {
        // The counter lives behind a shared_ptr so every call of the copied lambda advances the
        // same count.
        auto made = std::make_shared<int>(0);
        auto log = journal;
        sound.playerFactory = [made, log](const std::shared_ptr<ofMasterVolume>& master) {
            const int i = (*made)++;
            const std::string name = i < musicTrackCount ? "music" + std::to_string(i)
                                                         : "effect" + std::to_string(i - musicTrackCount);
            return std::make_shared<RecordingPlayer>(name, log, master);
        };
        sound.loadSounds();
        journal->clear();
    }
    // The cast holds because this Rig's factory makes only RecordingPlayer objects.
    RecordingPlayer& music(int track) {
        return static_cast<RecordingPlayer&>(*sound.musicPlayers[static_cast<size_t>(track)].player());
    }
    // Returns and empties the journal, so each check sees only the calls since the previous take.
    Journal take() {
        Journal out = *journal;
        journal->clear();
        return out;
    }
};

}  // namespace

// 22 players are expected: 6 streamed, looping music players and 16 effect players opened whole
// with overlap. The beat table entries check that loadSounds zeroes entries 0 and 4999 but leaves
// entry 5000.
TEST(SoundClass, LoadSoundsOpensEveryTrackAsALoopingStreamAndEveryEffectWholeWithOverlap) {
    soundclass sound;
    auto journal = std::make_shared<Journal>();
    std::shared_ptr<ofMasterVolume> handedOut;
    int made = 0;
    sound.playerFactory = [&](const std::shared_ptr<ofMasterVolume>& master) {
        handedOut = master;
        return std::make_shared<RecordingPlayer>("p" + std::to_string(made++), journal, master);
    };
    // Marks entries on both sides of 5000 with 9 so the test can see which ones loadSounds resets.
    sound.beatTable[0] = 9;
    sound.beatTable[4999] = 9;
    sound.beatTable[5000] = 9;
    sound.loadSounds();
    EXPECT_EQ(made, 22);
    // The factory receives the manager's own masterVolume object, not a copy of its value.
    EXPECT_EQ(handedOut, sound.masterVolume);
    EXPECT_EQ(sound.beatTable[0], 0);
    EXPECT_EQ(sound.beatTable[4999], 0);
    EXPECT_EQ(sound.beatTable[5000], 9);

    Journal expected;
    for (int i = 0; i < 6; ++i)
        expected.push_back("p" + std::to_string(i) + " open data/music/music" + std::to_string(i) + ".dat stream");
    for (int i = 0; i < 6; ++i) expected.push_back("p" + std::to_string(i) + " loop");
    const char* names[] = {"begin",      "excellent",  "gameover", "start",     "die",         "rankup",
                           "line",       "triangle",   "square",   "pentagon",  "vortane",     "menuselect",
                           "menuchoose", "awesome",    "wonderful", "zarvivortane"};
    for (int k = 0; k < 16; ++k)
        expected.push_back("p" + std::to_string(6 + k) + " open data/sounds/" + names[k] + ".ogg whole");
    for (int k = 0; k < 16; ++k) expected.push_back("p" + std::to_string(6 + k) + " overlap");
    EXPECT_EQ(*journal, expected);
}

// For each track, seeds are tried until every draw index has been seen once. The same seed is set
// again before playMusic, so playMusic draws the same r that ofRandomBelow(draws) gave here. Track
// 2 lists repeated points, so several draws share one start point.
TEST(SoundClass, StartPointsFollowTheDraw) {
    struct Track {
        int track;
        std::vector<int32_t> starts;  // by draw
    };
    const Track tracks[] = {
        {1, {0, 27477, 80410, 110000}},
        {2, {0, 29000, 44000, 44000, 57500, 29000, 44000, 44000, 57500}},
        {3, {0, 30000, 45000}},
    };
    for (const Track& t : tracks) {
        const int draws = static_cast<int>(t.starts.size());
        std::vector<bool> seen(t.starts.size(), false);
        for (unsigned seed = 1; seed < 400; ++seed) {
            ofSeedRandom(seed);
            const int r = ofRandomBelow(draws);
            // A draw already checked is skipped; the check after the loop fails if 399 seeds did
            // not reach some draw.
            if (seen[static_cast<size_t>(r)]) continue;
            seen[static_cast<size_t>(r)] = true;
            Rig rig;
            rig.sound.musicStarts = 1;  // not the first start since a reset
            ofSeedRandom(seed);
            rig.sound.playMusic(t.track);
            const std::string name = "music" + std::to_string(t.track);
            // The fade's first gain and the start point come before the start:
            // the track's first sound is at both.
            const Journal expected = {name + " volume " + number(1.0f / 30.0f),
                                      name + " seek " + std::to_string(t.starts[r]), name + " start"};
            EXPECT_EQ(rig.take(), expected) << "track " << t.track << " draw " << r;
            // A level start counts: musicStarts goes from 1 to 2.
            EXPECT_EQ(rig.sound.musicStarts, 2);
            EXPECT_EQ(rig.sound.currentMusic, t.track);
        }
        for (int r = 0; r < draws; ++r) EXPECT_TRUE(seen[static_cast<size_t>(r)]) << "draw " << r << " not reached";
    }
}

// A fresh Rig has musicStarts 0, so tracks 1 to 3 start at 0 without a draw. Reseeding and
// comparing the next ofRandom value shows that no random number was taken.
TEST(SoundClass, FirstStartAfterAResetPlaysFromTheTopWithoutADraw) {
    for (int track : {1, 2, 3}) {
        Rig rig;
        ofSeedRandom(42);
        const float untouched = ofRandom(1.0f);
        ofSeedRandom(42);
        rig.sound.playMusic(track);
        EXPECT_EQ(ofRandom(1.0f), untouched) << "no random number consumed";
        const std::string name = "music" + std::to_string(track);
        EXPECT_EQ(rig.take(), (Journal{name + " volume " + number(1.0f / 30.0f), name + " seek 0", name + " start"}));
        // The first start after a reset still counts, taking musicStarts from 0 to 1.
        EXPECT_EQ(rig.sound.musicStarts, 1);
    }
    // Tracks 0, 4 and 5 always start at 0 and never count as starts.
    for (int track : {0, 4, 5}) {
        Rig rig;
        rig.sound.musicStarts = 3;
        ofSeedRandom(42);
        const float untouched = ofRandom(1.0f);
        ofSeedRandom(42);
        testing::internal::CaptureStdout();  // track 5's table writes its index pairs
        rig.sound.playMusic(track);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(ofRandom(1.0f), untouched);
        const std::string name = "music" + std::to_string(track);
        EXPECT_EQ(rig.take(), (Journal{name + " volume " + number(1.0f / 30.0f), name + " seek 0", name + " start"}));
        // musicStarts stays at 3: these tracks neither draw nor count.
        EXPECT_EQ(rig.sound.musicStarts, 3);
    }
}

// Asking for the playing track again must leave everything as it is: no calls, the same fade-in
// count and the same beat table entry. Another track halts the old one as its first call and
// restarts the fade-in at 29.
TEST(SoundClass, SwitchingTracksStopsTheOldOneAtOnceAndTheSameTrackPlaysOnUntouched) {
    Rig rig;
    rig.sound.playMusic(1);
    rig.sound.updateSound();
    rig.take();
    // Read after one update, so it is one below a fresh fade-in.
    const int fadeLeft = rig.sound.fadeInSteps;
    const int32_t beat = rig.sound.beatTable[100];

    rig.sound.playMusic(1);
    EXPECT_TRUE(rig.take().empty());
    EXPECT_EQ(rig.sound.fadeInSteps, fadeLeft);
    EXPECT_EQ(rig.sound.beatTable[100], beat);
    EXPECT_EQ(rig.sound.musicStarts, 1);

    rig.sound.playMusic(4);
    Journal calls = rig.take();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0], "music1 halt");
    EXPECT_EQ(rig.sound.fadeInSteps, 29);

    // -1 stops at once; a running fade-in then only counts down.
    rig.sound.playMusic(-1);
    EXPECT_EQ(rig.take(), Journal{"music4 halt"});
    EXPECT_EQ(rig.sound.currentMusic, -1);
    rig.sound.updateSound();
    EXPECT_TRUE(rig.take().empty());
    // With no track playing, the fade-in still counts down from 29 to 28 but sets no volume.
    EXPECT_EQ(rig.sound.fadeInSteps, 28);

    // Numbers outside -1 .. 5 change nothing.
    rig.sound.playMusic(6);
    rig.sound.playMusic(-2);
    EXPECT_TRUE(rig.take().empty());
    EXPECT_EQ(rig.sound.currentMusic, -1);
}

// playMusic sets the first volume of 1/30. The next 29 updates set 2/30 … 29/30 and then 1.0,
// giving 30 values. The remaining 11 of the 40 steps set nothing, which the -1 marker shows.
TEST(SoundClass, FadeInRisesInThirtiethsAndFadeOutFallsInFortyFifthsThenStops) {
    Rig rig;
    rig.sound.playMusic(0);
    std::vector<float> volumes = {rig.music(0).volume};
    for (int step = 0; step < 40; ++step) {
        rig.music(0).volume = -1.0f;
        rig.sound.updateSound();
        if (rig.music(0).volume >= 0.0f) volumes.push_back(rig.music(0).volume);
    }
    ASSERT_EQ(volumes.size(), 30u);
    for (int i = 0; i < 29; ++i) EXPECT_FLOAT_EQ(volumes[static_cast<size_t>(i)], (i + 1) / 30.0f);
    EXPECT_EQ(volumes.back(), 1.0f);
    EXPECT_EQ(rig.sound.fadeInSteps, 0);
    rig.take();

    rig.sound.fadeOutMusic();
    // 46 steps: 45 volume steps from 45/45 down to 1/45, then the halt.
    EXPECT_EQ(rig.sound.fadeOutSteps, 46);
    Journal expected;
    for (int c = 45; c >= 1; --c) expected.push_back("music0 volume " + number(c / 45.0f));
    expected.push_back("music0 halt");
    for (int step = 0; step < 46; ++step) {
        rig.sound.updateSound();
        // After 11 updates, 46 - 11 = 35 steps are left. The second fadeOutMusic call must leave
        // that count, so the journal still matches one uninterrupted fade.
        if (step == 10) {
            rig.sound.fadeOutMusic();  // a running fade-out is not restarted
            EXPECT_EQ(rig.sound.fadeOutSteps, 35);
        }
    }
    EXPECT_EQ(rig.take(), expected);
    EXPECT_EQ(rig.sound.currentMusic, -1);
    EXPECT_EQ(rig.sound.fadeOutSteps, 0);

    // A fade-out with no track ends at its next step and stops nothing.
    rig.sound.fadeOutMusic();
    rig.sound.updateSound();
    EXPECT_EQ(rig.sound.fadeOutSteps, 0);
    EXPECT_TRUE(rig.take().empty());
}

// A run started while the music fades out (Escape, Escape to the ring, Space
// within 46 steps) asks for its track during the fade: the track starts from
// its start point, rises through its fade-in and plays on once the fade's
// steps have passed. The track that plays without a fade is left alone.
TEST(SoundClass, AStartDuringAFadeOutPlaysOnAndThePlayingTrackIsLeftAlone) {
    const std::vector<int32_t> fromTheTop = {0};
    const std::vector<int32_t> track2Starts = {0, 29000, 44000, 44000, 57500, 29000, 44000, 44000, 57500};
    // Each case plays a track, optionally runs part of a fade-out, then sets musicStarts before
    // the request, because musicStarts decides whether a start point is drawn.
    const struct Case {
        const char* what;
        int playing;                  // the track playing when the fade-out starts
        int stepsPlayed;              // steps it played before (its fade-in takes 29)
        int fadeStepsRun;             // steps of the fade-out before the request; -1: none runs
        int requested;
        int32_t musicStarts;          // as the screens left it before the request
        std::vector<int32_t> points;  // start points by draw; empty: the request starts nothing
    } cases[] = {
        {"the same level from the ring", 1, 100, 20, 1, 0, fromTheTop},
        {"the same level from a drawn point", 2, 100, 20, 2, 1, track2Starts},
        {"another level", 1, 100, 20, 3, 0, fromTheTop},
        {"the same level at the fade's last volume step", 1, 100, 45, 1, 1, {0, 27477, 80410, 110000}},
        {"the same level while it still fades in", 2, 10, 3, 2, 0, fromTheTop},
        {"the menus' track over its own fade", 0, 100, 5, 0, 0, fromTheTop},
        {"the menus' track over a level's fade", 3, 100, 30, 0, 2, fromTheTop},
        {"the track playing without a fade", 1, 100, -1, 1, 1, {}},
        {"the track playing without a fade, still fading in", 2, 10, -1, 2, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        rig.sound.playMusic(c.playing);
        // The track plays stepsPlayed updates; then, unless fadeStepsRun is -1, a fade-out runs
        // that many updates before the request.
        for (int step = 0; step < c.stepsPlayed; ++step) rig.sound.updateSound();
        if (c.fadeStepsRun >= 0) rig.sound.fadeOutMusic();
        for (int step = 0; step < c.fadeStepsRun; ++step) rig.sound.updateSound();
        ASSERT_EQ(rig.sound.currentMusic, c.playing);
        rig.sound.musicStarts = c.musicStarts;
        rig.sound.beatTable[100] = -7;  // a table loaded again overwrites it
        const int32_t pulseTrack = rig.sound.pulseTrack;
        const int fadeInLeft = rig.sound.fadeInSteps;
        const int fadeOutLeft = rig.sound.fadeOutSteps;
        rig.take();

        const unsigned seed = 11;
        ofSeedRandom(seed);
        const int draws = static_cast<int>(c.points.size());
        // Only a list with more than one point needs a draw. fromTheTop has one entry, so draw is
        // 0 and no random number is taken here. Reseeding makes playMusic draw the same index.
        const size_t draw = draws > 1 ? static_cast<size_t>(ofRandomBelow(draws)) : 0;
        ofSeedRandom(seed);
        rig.sound.playMusic(c.requested);
        const std::string old = "music" + std::to_string(c.playing);
        const std::string name = "music" + std::to_string(c.requested);
        // Only tracks 1 to 3 count toward musicStarts.
        const bool level = c.requested >= 1 && c.requested <= 3;

        if (c.points.empty()) {
            EXPECT_TRUE(rig.take().empty()) << "no restart";
            EXPECT_EQ(rig.sound.fadeInSteps, fadeInLeft) << "no fade-in";
            EXPECT_EQ(rig.sound.fadeOutSteps, fadeOutLeft);
            EXPECT_EQ(rig.sound.musicStarts, c.musicStarts);
            EXPECT_EQ(rig.sound.beatTable[100], -7) << "no pulse table change";
        } else {
            EXPECT_EQ(rig.take(), (Journal{old + " halt", name + " volume " + number(1.0f / 30.0f),
                                           name + " seek " + std::to_string(c.points[draw]), name + " start"}));
            EXPECT_EQ(rig.sound.fadeOutSteps, 0) << "the start ends the fade-out";
            EXPECT_EQ(rig.sound.fadeInSteps, 29);
            EXPECT_EQ(rig.sound.musicStarts, c.musicStarts + (level ? 1 : 0));
            // Asking for track 0 keeps the previous pulse track; any other track becomes the pulse
            // track.
            EXPECT_EQ(rig.sound.pulseTrack, c.requested == 0 ? pulseTrack : c.requested);
            if (c.requested != 0 && c.requested != c.playing) {
                EXPECT_NE(rig.sound.beatTable[100], -7) << "the track's pulse table";
            }
        }

        // Well past the fade-out's 46 steps: the track plays on, its volume
        // following the fade-in (what is left of it) and nothing else.
        Journal expected;
        // Builds the volumes the remaining fade-in should set. After a restart fadeInSteps is 29,
        // so left runs 28 … 0, giving 2/30 … 29/30 and then 1.0. After 100 played steps it is 0,
        // so nothing further is expected.
        for (int left = rig.sound.fadeInSteps - 1; left >= 0; --left)
            expected.push_back(name + " volume " + number(left > 0 ? (30 - left) / 30.0f : 1.0f));
        for (int step = 0; step < 60; ++step) rig.sound.updateSound();
        EXPECT_EQ(rig.take(), expected);
        EXPECT_EQ(rig.sound.currentMusic, c.requested);
        EXPECT_EQ(rig.sound.fadeOutSteps, 0);
        // The fade-out must start in full again (46 steps), so the earlier fade left no state that
        // blocks it.
        rig.sound.fadeOutMusic();  // the next run's end fades it out again
        EXPECT_EQ(rig.sound.fadeOutSteps, 46);
    }
}

// effect::start is the fourth effect loaded (begin, excellent, gameover, start), so its player is
// effect3. Two requests give two starts because effects may overlap, and 16 and -1 make no call.
TEST(SoundClass, EffectsPlayOverlappingAndMasterVolumeReachesThePlayers) {
    Rig rig;
    rig.sound.playSound(effect::start);
    rig.sound.playSound(effect::start);
    rig.sound.playSound(16);  // out of range: nothing
    rig.sound.playSound(-1);
    EXPECT_EQ(rig.take(), (Journal{"effect3 start", "effect3 start"}));

    float heard = -1.0f;
    struct Listener {
        float* heard;
        void changed(float& v) { *heard = v; }
    } listener{&heard};
    // The listener sees each change event. The players hold the same master object, so music2's
    // master reads the new value too.
    ofAddListener(rig.sound.masterVolume->changed, &listener, &Listener::changed);
    rig.sound.setMasterVolume(0.0f);
    EXPECT_EQ(heard, 0.0f);
    EXPECT_EQ(rig.music(2).master->get(), 0.0f);
    rig.sound.setMasterVolume(1.0f);
    EXPECT_EQ(heard, 1.0f);
    ofRemoveListener(rig.sound.masterVolume->changed, &listener, &Listener::changed);
}

// Filling the table with its own index makes the returned value the entry read. The entry is ms *
// 60 / 1000, truncated: 17 ms gives 1 and 123456 ms gives 7407. It is held at 30000 above (even
// for the largest int32) and at 0 below, including negative positions.
TEST(SoundClass, ThePulseIsReadAtTheTrackPositionAndNeverOutsideTheTable) {
    Rig rig;
    // Before any track plays, both the position and the pulse read 0.
    EXPECT_EQ(rig.sound.musicPositionMillis(), 0);
    EXPECT_EQ(rig.sound.beatAtMusicPosition(), 0);
    rig.sound.playMusic(0);
    for (int i = 0; i < beatTableSize; ++i) rig.sound.beatTable[static_cast<size_t>(i)] = i;
    const struct {
        int32_t ms;
        int32_t entry;
    } cases[] = {{0, 0}, {16, 0}, {17, 1}, {1000, 60}, {123456, 7407}, {500000, 30000},
                 {500016, 30000}, {2147483647, 30000}, {-20, 0}, {-2147483647 - 1, 0}};
    for (const auto& c : cases) {
        rig.music(0).position = c.ms;
        EXPECT_EQ(rig.sound.musicPositionMillis(), c.ms);
        EXPECT_EQ(rig.sound.beatAtMusicPosition(), c.entry) << c.ms << " ms";
    }
}

// With no factory set, every call must still run. No track becomes current, and each music player
// reports no sound, position 0 and volume 0.
TEST(SoundClass, WithoutAFactoryEveryPlayerIsEmptyAndSilent) {
    soundclass sound;
    sound.loadSounds();
    sound.playMusic(2);
    sound.playSound(effect::zarviVortane);
    for (int step = 0; step < 50; ++step) sound.updateSound();
    sound.fadeOutMusic();
    sound.setMasterVolume(0.0f);
    for (int step = 0; step < 50; ++step) sound.updateSound();
    EXPECT_EQ(sound.currentMusic, -1);
    EXPECT_EQ(sound.musicPositionMillis(), 0);
    for (auto& player : sound.musicPlayers) {
        EXPECT_FALSE(player.hasSound());
        EXPECT_EQ(player.tellMillis(), 0);
        EXPECT_EQ(player.readVolume(), 0.0f);
    }
}

// The facade keeps the pan within -1 … 1 before forwarding, so 2.5 and -7 arrive as 1 and -1.
// Values and results pass through as they are, and the path passed to openSound is left unchanged.
TEST(SoundClass, FacadeClampsThePanAndForwardsResultsUnchanged) {
    auto journal = std::make_shared<Journal>();
    auto recorder = std::make_shared<RecordingPlayer>("p", journal, nullptr);
    recorder->position = 1234;
    ofSoundPlayer facade(recorder);
    facade.applyPan(2.5f);
    facade.applyPan(-7.0f);
    facade.applyPan(0.25f);
    EXPECT_EQ(*journal, (Journal{"p pan 1", "p pan -1", "p pan 0.25"}));
    EXPECT_EQ(facade.tellMillis(), 1234);
    EXPECT_TRUE(facade.hasSound());
    std::string path = "data/sounds/begin.ogg";
    EXPECT_TRUE(facade.openSound(path, false));
    EXPECT_EQ(path, "data/sounds/begin.ogg");
}
