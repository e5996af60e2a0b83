// Audio: the mixer without a device, with SDL's dummy device, and the
// recording engine the screen tests use.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/assets/FileUtils.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "tests/engine/common/EngineTestSupport.h"

using namespace engine;

namespace {

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    // The old value is copied into a string because the pointer from getenv may not survive the
    // setenv that follows. The name is kept as a pointer only, so it must outlive the object; the
    // tests pass literals.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (had_) setenv(name_, old_.c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    std::string old_;
    // Tells a variable that was unset from one set to an empty string, so that the destructor
    // removes the first and restores the second.
    bool had_ = false;
};

// A short silent 16-bit mono WAV file.
void WriteWav(const std::string& path) {
    // 800 samples at 8000 per second last a tenth of a second and take 1600 bytes.
    const std::uint32_t samples = 800, rate = 8000, dataBytes = samples * 2;
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    // The RIFF size counts everything after its own field: 36 bytes of headers plus the data, here
    // 1636.
    out.write("RIFF", 4), u32(36 + dataBytes), out.write("WAVE", 4);
    // A 16-byte format block: PCM, one channel, the sample rate, 16000 bytes per second, 2 bytes
    // per sample frame, 16 bits per sample.
    out.write("fmt ", 4), u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
    out.write("data", 4), u32(dataBytes);
    for (std::uint32_t i = 0; i < samples; ++i) u16(0);
}

TEST(AudioTest, WithoutADeviceTheGameRunsSilentAfterOneLogLine) {
    // The driver name must be in place before the mixer is built, and the log capture too, since
    // the one expected line may come from the constructor.
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    LogCapture log;
    MixerAudio audio;
    EXPECT_FALSE(audio.HasDevice());
    audio.PlayBackgroundMusic("sound/gmain.mp3", true);
    audio.SetBackgroundMusicVolume(0.3f);
    EXPECT_EQ(audio.PlayEffect("sound/man/4.mp3"), 0u);
    audio.PauseAllEffects();
    audio.ResumeAllEffects();
    audio.StopAllEffects();
    audio.PauseBackgroundMusic();
    audio.ResumeBackgroundMusic();
    audio.StopBackgroundMusic();
    EXPECT_FALSE(audio.IsBackgroundMusicPlaying());
    // The volume is remembered even though nothing can play.
    EXPECT_FLOAT_EQ(audio.BackgroundMusicVolume(), 0.3f);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("silent"), std::string::npos);
}

TEST(AudioTest, TheMixerPlaysEffectsOnTheDummyDeviceAndLogsMissingFiles) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    enginetest::TempDir dir;
    WriteWav(dir.File("click.wav"));
    FileUtils::Instance().AddSearchPath(dir.Path().string(), true);
    {
        // The inner scope destroys the mixer while the dummy driver and the search path are still
        // set.
        MixerAudio audio;
        ASSERT_TRUE(audio.HasDevice());
        audio.PreloadEffect("click.wav");
        EXPECT_NE(audio.PlayEffect("click.wav"), 0u);
        audio.SetEffectsVolume(2.0f);  // clamped
        EXPECT_FLOAT_EQ(audio.EffectsVolume(), 1.0f);
        // Starts only now, so the two lines counted are those of the missing effect and the
        // missing music.
        LogCapture log;
        EXPECT_EQ(audio.PlayEffect("absent.wav"), 0u);
        audio.PlayBackgroundMusic("absent.mp3", true);
        EXPECT_FALSE(audio.IsBackgroundMusicPlaying());
        EXPECT_EQ(log.Lines().size(), 2u);
    }
    FileUtils::Instance().ResetSearchPaths();
}

TEST(AudioTest, TheRecordingEngineKeepsWhatWasPlayedAtWhichVolume) {
    // The cast is valid because the engine just installed is a RecordingAudio. Ownership passes to
    // AudioEngine, so `audio` must not be used after the last line replaces it.
    auto& audio = static_cast<RecordingAudio&>(AudioEngine::Install(std::make_unique<RecordingAudio>()));
    EXPECT_EQ(&AudioEngine::Instance(), &audio);
    audio.SetBackgroundMusicVolume(0.5f);
    audio.PlayBackgroundMusic("sound/gmain.mp3", true);
    audio.SetEffectsVolume(-1.0f);
    audio.PlayEffect("sound/man/4.mp3");
    audio.SetEffectsVolume(0.25f);
    audio.PlayEffect("sound/woman/hu.mp3");
    audio.PauseBackgroundMusic();
    EXPECT_FALSE(audio.IsBackgroundMusicPlaying());
    // Paused music isn't playing but stays the current music.
    EXPECT_EQ(audio.CurrentMusic(), "sound/gmain.mp3");
    // The volume was set before the music started, yet the music is the first event: volume
    // changes aren't events, they show up in the volume of what is played next. The -1 is clamped,
    // so the first effect below has volume 0.
    EXPECT_EQ(audio.Events().front(), (RecordingAudio::Event{"music", "sound/gmain.mp3", true, 0.5f}));
    EXPECT_EQ(audio.EffectsPlayed(), (std::vector<RecordingAudio::Event>{
                                         {"effect", "sound/man/4.mp3", false, 0.0f},
                                         {"effect", "sound/woman/hu.mp3", false, 0.25f}}));
    AudioEngine::Install(nullptr);
}

}  // namespace
