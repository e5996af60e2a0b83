// Sound: background music and sound effects.
//
// Owns the process's audio engine, chosen at start-up: the SDL_mixer engine
// (MixerAudio) for the game, or the recording engine (RecordingAudio) for
// tests, which plays nothing and keeps every request with the volume it would
// have sounded at. When no audio device can be opened the mixer engine runs
// silent after one log line; nothing fails. Called by the game's screens;
// calls FileUtils to find sound files and SDL_mixer.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioEngine {
public:
    virtual ~AudioEngine() = default;

    virtual void PlayBackgroundMusic(std::string_view file, bool loop) = 0;
    virtual void StopBackgroundMusic() = 0;
    virtual void PauseBackgroundMusic() = 0;
    virtual void ResumeBackgroundMusic() = 0;
    virtual bool IsBackgroundMusicPlaying() const = 0;
    // Volumes run from 0 to 1; values outside are clamped.
    virtual void SetBackgroundMusicVolume(float volume) = 0;
    virtual float BackgroundMusicVolume() const = 0;

    virtual void PreloadEffect(std::string_view file) = 0;
    // Answers an id for the playing effect; 0 when nothing plays.
    virtual unsigned PlayEffect(std::string_view file, bool loop = false) = 0;
    virtual void PauseAllEffects() = 0;
    virtual void ResumeAllEffects() = 0;
    virtual void StopAllEffects() = 0;
    virtual void SetEffectsVolume(float volume) = 0;
    virtual float EffectsVolume() const = 0;

    // The process's engine; a silent recording engine until one is installed.
    static AudioEngine& Instance();
    // Installs an engine (the old one is destroyed); answers it.
    static AudioEngine& Install(std::unique_ptr<AudioEngine> engine);
};

// SDL_mixer: music streamed through Mix_Music, effects as loaded chunks.
class MixerAudio : public AudioEngine {
public:
    MixerAudio();
    ~MixerAudio() override;
    bool HasDevice() const { return open_; }

    void PlayBackgroundMusic(std::string_view file, bool loop) override;
    void StopBackgroundMusic() override;
    void PauseBackgroundMusic() override;
    void ResumeBackgroundMusic() override;
    bool IsBackgroundMusicPlaying() const override;
    void SetBackgroundMusicVolume(float volume) override;
    float BackgroundMusicVolume() const override { return musicVolume_; }
    void PreloadEffect(std::string_view file) override;
    unsigned PlayEffect(std::string_view file, bool loop = false) override;
    void PauseAllEffects() override;
    void ResumeAllEffects() override;
    void StopAllEffects() override;
    void SetEffectsVolume(float volume) override;
    float EffectsVolume() const override { return effectsVolume_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool open_ = false;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
};

// Plays nothing; keeps what was asked, for tests.
class RecordingAudio : public AudioEngine {
public:
    struct Event {
        std::string what;  // "music", "stop-music", "pause-music", "resume-music", "effect", "preload",
                           // "pause-effects", "resume-effects", "stop-effects"
        std::string file;
        bool loop = false;
        float volume = 0.0f;  // the volume of its kind at that moment
        bool operator==(const Event&) const = default;
    };

    void PlayBackgroundMusic(std::string_view file, bool loop) override;
    void StopBackgroundMusic() override;
    void PauseBackgroundMusic() override;
    void ResumeBackgroundMusic() override;
    bool IsBackgroundMusicPlaying() const override { return musicPlaying_ && !musicPaused_; }
    void SetBackgroundMusicVolume(float volume) override;
    float BackgroundMusicVolume() const override { return musicVolume_; }
    void PreloadEffect(std::string_view file) override;
    unsigned PlayEffect(std::string_view file, bool loop = false) override;
    void PauseAllEffects() override;
    void ResumeAllEffects() override;
    void StopAllEffects() override;
    void SetEffectsVolume(float volume) override;
    float EffectsVolume() const override { return effectsVolume_; }

    const std::vector<Event>& Events() const { return events_; }
    std::vector<Event> EffectsPlayed() const;
    const std::string& CurrentMusic() const { return music_; }
    bool IsMusicPaused() const { return musicPaused_; }
    bool AreEffectsPaused() const { return effectsPaused_; }
    void Clear() { events_.clear(); }
    // Keeps at most the last `limit` events (0, the default: all): a long
    // scripted run (hours of autoplay) must not grow with every sound played.
    void SetLimit(std::size_t limit) { limit_ = limit; }
    // Events let go to keep within the limit; Events()[i] is event Dropped() + i.
    std::size_t Dropped() const { return dropped_; }

private:
    void Record(Event event);

    std::vector<Event> events_;
    std::size_t limit_ = 0;
    std::size_t dropped_ = 0;
    std::string music_;
    bool musicPlaying_ = false;
    bool musicPaused_ = false;
    bool effectsPaused_ = false;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    unsigned nextEffect_ = 1;
};

}  // namespace engine
