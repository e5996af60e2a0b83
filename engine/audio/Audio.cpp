/*
 * Routes the game's sound requests through one process-wide engine that either drives SDL_mixer or
 * only writes them down. Instance and Install share a single owning slot, which is filled with a
 * recording engine whenever nothing else is there, so callers can rely on getting an engine. The
 * mixer engine resolves names through FileUtils, holds one piece of music and a cache of loaded
 * effects, and turns playback calls into no-ops unless its constructor opened the device. Both
 * engines clamp and keep volumes the same way, and the recording one stamps them on its events.
 */
#include "engine/audio/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#if XUEZHAN_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <map>

#include "engine/assets/FileUtils.h"
#include "engine/base/Log.h"

namespace engine {

namespace {
std::unique_ptr<AudioEngine>& Installed() {
    static std::unique_ptr<AudioEngine> engine;
    return engine;
}

#if XUEZHAN_HAVE_ALSA
// ALSA prints every failed probe of a sound card on standard error (eight
// lines on a machine without one, before SDL even reports the failure).
// They describe no problem of the game's: they go to the debug log.
void AlsaToDebugLog(const char* file, int line, const char* function, int error, const char* format, ...) {
    // Messages longer than 511 characters are cut by vsnprintf, which still terminates the text.
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    if (error != 0) {
        DebugLog("Audio: ALSA %s:%d (%s): %s: %s", file ? file : "?", line, function ? function : "?", text,
                 snd_strerror(error));
    } else {
        DebugLog("Audio: ALSA %s:%d (%s): %s", file ? file : "?", line, function ? function : "?", text);
    }
}
#endif

// SDL reaches ALSA through the same shared library (it loads libasound.so.2
// at run time), so the handler set here is the one its probes meet.
void QuietenSoundLibraries() {
#if XUEZHAN_HAVE_ALSA
    snd_lib_error_set_handler(&AlsaToDebugLog);
#endif
}

// NaN is caught first because std::clamp would hand it back unchanged, and converting NaN to int
// in MixerVolume is undefined.
float Clamp01(float volume) { return std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f); }
// Adding 0.5 before the cast rounds to the nearest step: with MIX_MAX_VOLUME at 128, a volume of
// 0.7 gives 89.6, then 90.1, so 90.
int MixerVolume(float volume) { return static_cast<int>(Clamp01(volume) * MIX_MAX_VOLUME + 0.5f); }
}  // namespace

AudioEngine& AudioEngine::Instance() {
    auto& engine = Installed();
    if (!engine) engine = std::make_unique<RecordingAudio>();
    return *engine;
}

// The assignment destroys the previous engine, so references obtained earlier from Instance or
// Install dangle afterwards. A null argument puts a fresh recording engine in the slot, which is
// also how a mixer engine gets shut down.
AudioEngine& AudioEngine::Install(std::unique_ptr<AudioEngine> engine) {
    auto& installed = Installed();
    installed = engine ? std::move(engine) : std::make_unique<RecordingAudio>();
    return *installed;
}

struct MixerAudio::Impl {
    Mix_Music* music = nullptr;
    std::string musicPath;
    std::map<std::string, Mix_Chunk*, std::less<>> chunks;  // by full path
    bool audioSubsystem = false;

    // Loads an effect on first use and answers the cached chunk later. The key is the resolved
    // path, so two names that lead to the same file share one chunk. Failures are not cached: each
    // new request tries, and logs, again. The map owns the chunks until the engine's destructor
    // frees them, so callers must not.
    Mix_Chunk* Chunk(std::string_view file) {
        std::string path = FileUtils::Instance().FullPathForFilename(file);
        if (path.empty()) {
            DebugLog("Audio: sound %.*s not found along the asset search paths", static_cast<int>(file.size()),
                     file.data());
            return nullptr;
        }
        if (auto found = chunks.find(path); found != chunks.end()) return found->second;
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        if (!chunk) {
            DebugLog("Audio: cannot load sound %s: %s", path.c_str(), Mix_GetError());
            return nullptr;
        }
        chunks.emplace(path, chunk);
        return chunk;
    }
};

MixerAudio::MixerAudio() : impl_(std::make_unique<Impl>()) {
    // Must precede SDL_InitSubSystem, since starting SDL's audio is what sets off the ALSA probes.
    QuietenSoundLibraries();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        DebugLog("Audio: no audio device (%s); the game runs silent", SDL_GetError());
        return;
    }
    // Noted before the mixer is opened, so that the destructor shuts the subsystem down even when
    // Mix_OpenAudio fails.
    impl_->audioSubsystem = true;
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    // The buffer of 2048 sample frames lasts about 46 ms at 44100 Hz, which bounds how promptly an
    // effect can start.
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
        DebugLog("Audio: no audio device (%s); the game runs silent", Mix_GetError());
        Mix_Quit();
        return;
    }
    // At most 16 effects sound at once; PlayEffect answers 0 for one more.
    Mix_AllocateChannels(16);
    open_ = true;
}

MixerAudio::~MixerAudio() {
    // Playback is halted and the music and chunks are freed while the mixer is still open; closing
    // it comes after, and SDL's audio subsystem goes last.
    if (open_) {
        Mix_HaltMusic();
        Mix_HaltChannel(-1);
        if (impl_->music) Mix_FreeMusic(impl_->music);
        for (auto& [path, chunk] : impl_->chunks) Mix_FreeChunk(chunk);
        Mix_CloseAudio();
        Mix_Quit();
    }
    if (impl_->audioSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerAudio::PlayBackgroundMusic(std::string_view file, bool loop) {
    if (!open_) return;
    std::string path = FileUtils::Instance().FullPathForFilename(file);
    if (path.empty()) {
        DebugLog("Audio: music %.*s not found along the asset search paths", static_cast<int>(file.size()),
                 file.data());
        return;
    }
    // Reached only once the file is found, so a missing file leaves the current music playing,
    // while one that fails to load leaves silence.
    Mix_HaltMusic();
    // The same path keeps its loaded music and merely restarts it.
    if (impl_->music && impl_->musicPath != path) {
        Mix_FreeMusic(impl_->music);
        impl_->music = nullptr;
    }
    if (!impl_->music) {
        impl_->music = Mix_LoadMUS(path.c_str());
        if (!impl_->music) {
            DebugLog("Audio: cannot load music %s: %s", path.c_str(), Mix_GetError());
            return;
        }
        impl_->musicPath = path;
    }
    Mix_VolumeMusic(MixerVolume(musicVolume_));
    // Always from the beginning.
    if (Mix_PlayMusic(impl_->music, loop ? -1 : 1) != 0) {
        DebugLog("Audio: cannot play music %s: %s", path.c_str(), Mix_GetError());
    }
}

void MixerAudio::StopBackgroundMusic() {
    if (open_) Mix_HaltMusic();
}
void MixerAudio::PauseBackgroundMusic() {
    if (open_) Mix_PauseMusic();
}
void MixerAudio::ResumeBackgroundMusic() {
    if (open_) Mix_ResumeMusic();
}
// Mix_PlayingMusic also reports paused music as playing, hence the second test.
bool MixerAudio::IsBackgroundMusicPlaying() const { return open_ && Mix_PlayingMusic() && !Mix_PausedMusic(); }

void MixerAudio::SetBackgroundMusicVolume(float volume) {
    // Kept even without a device, so the getter still answers what was set.
    musicVolume_ = Clamp01(volume);
    if (open_) Mix_VolumeMusic(MixerVolume(musicVolume_));
}

void MixerAudio::PreloadEffect(std::string_view file) {
    if (open_) impl_->Chunk(file);
}

unsigned MixerAudio::PlayEffect(std::string_view file, bool loop) {
    if (!open_) return 0;
    Mix_Chunk* chunk = impl_->Chunk(file);
    if (!chunk) return 0;
    // Mix_PlayChannel counts repeats, so 0 plays once, whereas Mix_PlayMusic above counts plays
    // and takes 1 for that.
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) return 0;  // every channel busy: the effect is skipped
    Mix_Volume(channel, MixerVolume(effectsVolume_));
    // Channels start at 0, which is the answer for "nothing plays", so channel 0 becomes id 1. An
    // id returns when its channel is reused.
    return static_cast<unsigned>(channel) + 1;
}

void MixerAudio::PauseAllEffects() {
    if (open_) Mix_Pause(-1);
}
void MixerAudio::ResumeAllEffects() {
    if (open_) Mix_Resume(-1);
}
void MixerAudio::StopAllEffects() {
    if (open_) Mix_HaltChannel(-1);
}

void MixerAudio::SetEffectsVolume(float volume) {
    effectsVolume_ = Clamp01(volume);
    if (open_) Mix_Volume(-1, MixerVolume(effectsVolume_));
}

void RecordingAudio::PlayBackgroundMusic(std::string_view file, bool loop) {
    // The name outlives a stop, so later stop, pause and resume events still carry the last music
    // requested.
    music_ = std::string(file);
    musicPlaying_ = true;
    musicPaused_ = false;
    Record({"music", music_, loop, musicVolume_});
}

void RecordingAudio::StopBackgroundMusic() {
    musicPlaying_ = false;
    musicPaused_ = false;
    Record({"stop-music", music_, false, musicVolume_});
}

void RecordingAudio::PauseBackgroundMusic() {
    // Pausing without music changes no state, but the request is recorded all the same.
    if (musicPlaying_) musicPaused_ = true;
    Record({"pause-music", music_, false, musicVolume_});
}

void RecordingAudio::ResumeBackgroundMusic() {
    musicPaused_ = false;
    Record({"resume-music", music_, false, musicVolume_});
}

// Adds no event; the new volume shows only in the events that follow.
void RecordingAudio::SetBackgroundMusicVolume(float volume) { musicVolume_ = Clamp01(volume); }

void RecordingAudio::Record(Event event) {
    // With a limit of 4096, the event that finds 4096 kept drops 2048 and becomes number 2049, so
    // the costly erase at the front happens only once in about 2048 events.
    if (limit_ > 0 && events_.size() >= limit_) {
        // The older half goes; whoever reads on counts from Dropped().
        const std::size_t drop = events_.size() - limit_ / 2;
        events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(drop));
        dropped_ += drop;
    }
    events_.push_back(std::move(event));
}

void RecordingAudio::PreloadEffect(std::string_view file) {
    Record({"preload", std::string(file), false, effectsVolume_});
}

unsigned RecordingAudio::PlayEffect(std::string_view file, bool loop) {
    Record({"effect", std::string(file), loop, effectsVolume_});
    // Counts up from 1 with each request, unlike the mixer's ids, which follow channels.
    return nextEffect_++;
}

void RecordingAudio::PauseAllEffects() {
    effectsPaused_ = true;
    Record({"pause-effects", "", false, effectsVolume_});
}

void RecordingAudio::ResumeAllEffects() {
    effectsPaused_ = false;
    Record({"resume-effects", "", false, effectsVolume_});
}

void RecordingAudio::StopAllEffects() { Record({"stop-effects", "", false, effectsVolume_}); }

void RecordingAudio::SetEffectsVolume(float volume) { effectsVolume_ = Clamp01(volume); }

// Answers copies in the order played, drawn only from events still kept: effects trimmed by the
// limit or removed by Clear are absent.
std::vector<RecordingAudio::Event> RecordingAudio::EffectsPlayed() const {
    std::vector<Event> effects;
    for (const Event& event : events_) {
        if (event.what == "effect") effects.push_back(event);
    }
    return effects;
}

}  // namespace engine
