/*
 * Produces the game's voices, effects and music as MP3 files with the help of espeak-ng, sox and
 * lame, which are started by name. SoundJobs only builds a list of closures; the work happens when
 * a job is called. Voice jobs have speech synthesised, trimmed, read back, levelled and encoded.
 * Synthesis jobs mix notes into one float buffer at kRate, add echo, fold or pad the end, and set
 * the level last before encoding. No two jobs use the same temporary or output name, and a failed
 * external program throws out of its job.
 */
#include "tools/assetgen/Sounds.h"

#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/Output.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

extern char** environ;

namespace assetgen {

// Runs a program to completion without a shell, so texts and paths need no quoting. The first
// element is both the program looked up on the PATH and its own first argument, so argv must not
// be empty. Standard output is discarded while standard error stays connected. It throws if the
// program cannot start, is ended by a signal or returns nonzero.
void Run(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) throw std::runtime_error("cannot start " + argv[0]);
    int status = 0;
    if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::string line;
        for (const auto& a : argv) line += a + " ";
        throw std::runtime_error("failed: " + line);
    }
}

namespace {

constexpr int kRate = 44100;

struct Voice {
    const char* folder;
    const char* variant;  // espeak-ng voice with variant
    const char* pitch;
    const char* speed;
};

const Voice kMan = {"man", "cmn+m3", "32", "150"};
const Voice kWoman = {"woman", "cmn+f3", "78", "165"};

struct Line {
    std::string file;  // without ".mp3"
    std::string text;
};

// Tile voices: codes 0 to 26, with the spoken variants of tiles 0, 10, 25, 26
// (two) and 9, 18, 22 (three), phrased as players say them at the table.
std::vector<Line> TileLines(bool woman) {
    static const char* numerals[9] = {"一", "二", "三", "四", "五", "六", "七", "八", "九"};
    static const char* suits[3] = {"万", "条", "筒"};
    std::vector<Line> lines;
    for (int code = 0; code < 27; ++code) {
        // The remainder selects the rank and the quotient the suit: 13 gives 4 and 1, hence 五条.
        // This text is used only in the default case, where the file is named by the bare number;
        // codes with variants get names ending in -0, -1 and so on.
        std::string plain = std::string(numerals[code % 9]) + suits[code / 9];
        std::string n = std::to_string(code);
        switch (code) {
        case 0: lines.push_back({n + "-0", "一万"}); lines.push_back({n + "-1", "幺万"}); break;
        case 9:
            lines.push_back({n + "-0", "幺鸡"});
            lines.push_back({n + "-1", "一条"});
            lines.push_back({n + "-2", woman ? "小鸟" : "一只鸟"});
            break;
        case 10: lines.push_back({n + "-0", "二条"}); lines.push_back({n + "-1", "两条"}); break;
        case 18:
            lines.push_back({n + "-0", "一筒"});
            lines.push_back({n + "-1", "一饼"});
            lines.push_back({n + "-2", "幺筒"});
            break;
        case 22:
            lines.push_back({n + "-0", "五筒"});
            lines.push_back({n + "-1", "五饼"});
            lines.push_back({n + "-2", "五个筒"});
            break;
        case 25: lines.push_back({n + "-0", "八筒"}); lines.push_back({n + "-1", "八饼"}); break;
        case 26: lines.push_back({n + "-0", "九筒"}); lines.push_back({n + "-1", "九饼"}); break;
        default: lines.push_back({n, plain}); break;
        }
    }
    return lines;
}

// Only the wording depends on the speaker. The file names are the same for both, so the two voice
// folders hold matching sets.
std::vector<Line> ActionLines(bool woman) {
    return {
        {"peng-0", "碰"},         {"peng-1", "碰！"},
        {"peng-2", "碰了"},       {"peng-3", woman ? "我碰" : "我碰了"},
        {"peng-4", "碰一个"},     {"gang-0", "杠"},
        {"gang-1", "杠了"},       {"gang-2", woman ? "我杠" : "杠一个"},
        {"angang-0", "暗杠"},     {"angang-1", "暗杠一个"},
        {"hu", "胡了"},           {"hu1", woman ? "我胡啦" : "我胡了"},
        {"hu2", "自摸，胡了"},
    };
}

void Encode(const std::string& wav, const std::string& mp3, int kbps, bool mono22k) {
    std::vector<std::string> argv = {"lame", "--quiet", "--noreplaygain", "-m", "m", "-b", std::to_string(kbps)};
    if (mono22k) {
        argv.push_back("--resample");
        argv.push_back("22.05");
    }
    argv.push_back(wav);
    argv.push_back(mp3);
    EnsureParent(mp3);
    Run(argv);
}

using Buffer = std::vector<float>;
Buffer ReadWav(const std::string& path);
void WriteWav(const std::string& path, const Buffer& b, int rate);
void Level(Buffer& b, double rmsDb, double peakDb);

// The silence effect of sox is used here to trim from the front, so the sound is reversed, trimmed
// again and turned back to reach its end. One channel and 16 bits are requested because ReadWav
// takes the samples to be in that form, and -D switches off dither noise.
Job VoiceJob(const std::string& outDir, const Voice& voice, const Line& line) {
    // Captures copies, since the job may run after the Line it was made from is gone. The
    // intermediate files are removed as the last step, so a job that throws leaves them in .work.
    return [outDir, voice, line] {
        std::string tmp = outDir + "/.work/" + voice.folder + "_" + line.file;
        EnsureParent(tmp);
        Run({"espeak-ng", "-v", voice.variant, "-p", voice.pitch, "-s", voice.speed, "-a", "100", "-w", tmp + ".raw.wav",
             line.text});
        // Clean the low end, trim the silence at both ends, leave a short tail.
        Run({"sox", "-R", "-D", tmp + ".raw.wav", "-r", "22050", "-c", "1", "-b", "16", tmp + ".trim.wav", "gain",
             "-6", "highpass", "70", "silence", "1", "0.02", "0.5%", "reverse", "silence", "1", "0.02", "0.5%",
             "reverse", "pad", "0.02", "0.12"});
        // Every voice gets the same loudness, so no seat sounds louder than another.
        Buffer b = ReadWav(tmp + ".trim.wav");
        Level(b, -20, -0.5);
        WriteWav(tmp + ".wav", b, 22050);
        Encode(tmp + ".wav", outDir + "/sound/" + voice.folder + "/" + line.file + ".mp3", 48, true);
        for (const char* ext : {".raw.wav", ".trim.wav", ".wav"}) std::filesystem::remove(tmp + ext);
    };
}

// ---- synthesis -------------------------------------------------------------

double Midi(double note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// A plucked string (Karplus-Strong) with a fixed noise seed: zither-like.
void Pluck(Buffer& out, double start, double freq, double seconds, double amp, unsigned seed, double damping = 0.996) {
    // The ring's length sets the pitch and has to be whole: 440 Hz gives 44100 / 440 = 100.2, so
    // 100 samples and in fact 441 Hz. High notes have short rings and are rounded more coarsely.
    // Two samples are the least that have a neighbour to average with.
    int period = std::max(2, int(std::lround(kRate / freq)));
    std::vector<float> ring(period);
    Rng rng(seed);
    for (auto& v : ring) v = float(rng.Uniform() * 2 - 1);
    size_t at = size_t(start * kRate), n = size_t(seconds * kRate);
    // The buffer only ever grows here, and the loop adds to what it already holds, so notes may
    // overlap and be written in any order.
    if (out.size() < at + n) out.resize(at + n, 0);
    size_t idx = 0;
    float prev = 0;
    for (size_t i = 0; i < n; ++i) {
        float v = ring[idx];
        float next = ring[(idx + 1) % period];
        // Each trip round the ring replaces a sample by the damped mean of itself and its
        // neighbour. That removes high partials faster than low ones, as on a real string; a
        // damping closer to 1 rings longer.
        float avg = float(damping) * 0.5f * (v + next);
        ring[idx] = avg;
        idx = (idx + 1) % period;
        // Fades out over the last 400 samples so the note does not end in a click. The test adds
        // to i instead of subtracting from n, because n is unsigned and would wrap for a shorter
        // note.
        float fade = i + 400 > n ? float(n - i) / 400.0f : 1.0f;
        float attack = i < 40 ? float(i) / 40.0f : 1.0f;
        // A one-pole low-pass softens the attack noise.
        prev = prev + 0.5f * (v - prev);
        out[at + i] += float(amp) * prev * fade * attack;
    }
}

// A bell or soft pad: a few partials with exponential decay.
void Bell(Buffer& out, double start, double freq, double seconds, double amp, double decay,
          std::initializer_list<std::pair<double, double>> partials) {
    size_t at = size_t(start * kRate), n = size_t(seconds * kRate);
    if (out.size() < at + n) out.resize(at + n, 0);
    for (size_t i = 0; i < n; ++i) {
        double t = double(i) / kRate;
        // The second factor ramps up over the first 5 ms, since a jump to full volume would click.
        // A decay of 3.5 brings the level down to about 37% after 0.29 seconds.
        double env = std::exp(-t * decay) * std::min(1.0, t * 200);
        double fade = i + 600 > n ? double(n - i) / 600.0 : 1.0;
        double v = 0;
        for (const auto& [ratio, gain] : partials) v += gain * std::sin(2 * M_PI * freq * ratio * t);
        out[at + i] += float(amp * env * fade * v);
    }
}

// Adds a soft sustained tone that swells over 0.4 seconds and dies away over the last 0.6. A tone
// shorter than one second therefore never reaches full level. The second partial lies slightly off
// the octave, so its phase drifts against the fundamental and the sound is not quite static.
void Pad(Buffer& out, double start, double freq, double seconds, double amp) {
    size_t at = size_t(start * kRate), n = size_t(seconds * kRate);
    if (out.size() < at + n) out.resize(at + n, 0);
    for (size_t i = 0; i < n; ++i) {
        double t = double(i) / kRate;
        double env = std::min(1.0, t / 0.4) * std::min(1.0, (seconds - t) / 0.6);
        double v = std::sin(2 * M_PI * freq * t) + 0.35 * std::sin(2 * M_PI * freq * 2.002 * t) +
                   0.15 * std::sin(2 * M_PI * freq * 3.0 * t);
        out[at + i] += float(amp * env * v);
    }
}

// A wood-block knock: a short burst of decaying filtered noise.
void Knock(Buffer& out, double start, double amp, unsigned seed, double pitch = 900) {
    // A fixed 0.08 seconds is enough without a separate fade: by then the envelope has fallen to
    // exp(-5.6), about 0.4% of its start.
    size_t at = size_t(start * kRate), n = size_t(0.08 * kRate);
    if (out.size() < at + n) out.resize(at + n, 0);
    Rng rng(seed);
    for (size_t i = 0; i < n; ++i) {
        double t = double(i) / kRate;
        double env = std::exp(-t * 70);
        double tone = std::sin(2 * M_PI * pitch * t) * 0.7 + (rng.Uniform() * 2 - 1) * 0.3;
        out[at + i] += float(amp * env * tone);
    }
}

// A simple feedback echo gives the room.
void Echo(Buffer& b, double delay, double feedback) {
    size_t d = size_t(delay * kRate);
    // Running forwards in place makes the echo repeat, because b[i - d] already holds earlier
    // echoes: 0.22 returns as 0.048 and so on. The feedback has to stay below 1 to die away. The
    // buffer is not lengthened, so echoes past its end are lost.
    for (size_t i = d; i < b.size(); ++i) b[i] += float(feedback) * b[i - d];
}

// Folds everything after the loop length back onto its start, so the loop has no seam.
void Wrap(Buffer& b, double seconds) {
    size_t n = size_t(seconds * kRate);
    if (b.size() < n) b.resize(n, 0);
    // The tail must not be longer than the loop. A sample at 2n would be added at n, which has
    // already been folded, and would then be cut off by the resize.
    for (size_t i = n; i < b.size(); ++i) b[i - n] += b[i];
    b.resize(n);
}

// Scales to the loudness (RMS, dBFS) unless that would push the peak above peakDb.
void Level(Buffer& b, double rmsDb, double peakDb) {
    double sum = 0, peak = 0;
    for (float v : b) {
        sum += double(v) * v;
        peak = std::max(peak, double(std::fabs(v)));
    }
    if (b.empty() || peak <= 0) return;
    double rms = std::sqrt(sum / b.size());
    // The smaller gain wins. With an RMS of 0.05 and a peak of 0.5, targets of -20 and -1 dB allow
    // 0.1 / 0.05 = 2 and 0.891 / 0.5 = 1.78, so 1.78 is used. Silent input has returned above,
    // which keeps both divisions away from zero.
    double k = std::min(std::pow(10.0, rmsDb / 20) / rms, std::pow(10.0, peakDb / 20) / peak);
    for (float& v : b) v = float(v * k);
}

// 16-bit PCM mono WAV as sox writes it (chunks walked, not assumed).
Buffer ReadWav(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (data.size() < 12 || data.compare(0, 4, "RIFF") != 0 || data.compare(8, 4, "WAVE") != 0) {
        throw std::runtime_error("not a WAV file: " + path);
    }
    auto u32 = [&data](size_t at) {
        return uint32_t(uint8_t(data[at])) | uint32_t(uint8_t(data[at + 1])) << 8 |
               uint32_t(uint8_t(data[at + 2])) << 16 | uint32_t(uint8_t(data[at + 3])) << 24;
    };
    Buffer out;
    // The condition guarantees a complete chunk header before it is read. Chunks other than data
    // are skipped, including the pad byte after an odd size: 5 bytes of content advance by 8 + 5 +
    // 1 = 14. The format chunk is skipped as well, so the caller has to supply 16-bit mono.
    for (size_t at = 12; at + 8 <= data.size();) {
        uint32_t size = u32(at + 4);
        if (data.compare(at, 4, "data") == 0) {
            size_t end = std::min(data.size(), at + 8 + size_t(size));
            for (size_t i = at + 8; i + 1 < end; i += 2) {
                int16_t v = int16_t(uint16_t(uint8_t(data[i])) | uint16_t(uint8_t(data[i + 1])) << 8);
                out.push_back(v / 32768.0f);
            }
            return out;
        }
        at += 8 + size + (size & 1);
    }
    throw std::runtime_error("no samples in " + path);
}

void WriteWav(const std::string& path, const Buffer& b, int rate) {
    EnsureParent(path);
    std::ofstream f(path, std::ios::binary);
    auto u32 = [&f](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&f](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    uint32_t bytes = uint32_t(b.size() * 2);
    f.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36, plus the samples. Numbers are written in the machine's byte
    // order, which has to be little-endian for WAV.
    u32(36 + bytes);
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(uint32_t(rate));
    u32(uint32_t(rate) * 2);
    u16(2);
    u16(16);
    f.write("data", 4);
    u32(bytes);
    for (float v : b) {
        int s = int(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767));
        u16(uint16_t(int16_t(s)));
    }
}

struct Note {
    int degree;  // index into the scale, may exceed its length (next octave)
    double beats;
};

double ScaleNote(const int* scale, int size, int root, int degree) {
    // Division rounds towards zero, so negative degrees need the shifted form to land in the
    // octave below. With the scale 0, 3, 5, 7, 10 and root 57, degree 8 gives octave 1, index 3
    // and note 76; degree -1 gives octave -1, index 4 and note 55.
    int octave = degree >= 0 ? degree / size : (degree - size + 1) / size;
    int idx = degree - octave * size;
    return root + octave * 12 + scale[idx];
}

// The table's loop: calm, A minor pentatonic, zither melody over soft pads.
Buffer GamingMusic() {
    const int scale[5] = {0, 3, 5, 7, 10};
    const double beat = 60.0 / 84, bars = 16, length = bars * 4 * beat;
    Buffer b;
    // The lengths add up to 32 beats, so the two passes fill exactly the 64 beats of the 16 bars.
    // An edit has to keep that sum, or the melody drifts from the chords. A degree of -100 is a
    // rest: it only moves the time on.
    const Note melody[] = {
        {5, 1}, {7, 0.5}, {8, 0.5}, {7, 1}, {5, 1},   {4, 1.5}, {3, 0.5}, {4, 2},
        {5, 1}, {7, 1}, {9, 1}, {8, 1},               {7, 3}, {-100, 1},
        {8, 1}, {7, 0.5}, {5, 0.5}, {4, 1}, {3, 1},   {2, 1.5}, {3, 0.5}, {4, 2},
        {3, 1}, {2, 1}, {0, 1}, {2, 1},               {0, 3}, {-100, 1},
    };
    double t = 0;
    unsigned seed = 1;
    for (int pass = 0; pass < 2; ++pass) {
        for (const Note& n : melody) {
            if (n.degree > -100) {
                double f = Midi(ScaleNote(scale, 5, 57 + (pass ? 12 : 0) * 0, n.degree) + 12);
                Pluck(b, t, f, std::max(1.2, n.beats * beat + 0.8), 0.55, seed++, 0.9975);
            }
            t += n.beats * beat;
        }
    }
    const int chords[8] = {0, 3, 5, 0, 3, 2, 5, 0};
    for (int bar = 0; bar < bars; ++bar) {
        int c = chords[bar % 8];
        double start = bar * 4 * beat;
        // Chord tones are every second step of the scale above c. Each pad lasts 0.3 seconds into
        // the next bar to cover the join; the last one runs past the loop's end, where Wrap folds
        // it onto the start.
        for (int k : {0, 2, 4}) Pad(b, start, Midi(ScaleNote(scale, 5, 45, c + k)), 4 * beat + 0.3, 0.05);
        Pluck(b, start, Midi(ScaleNote(scale, 5, 33, c)), 4 * beat, 0.45, 900 + bar, 0.998);
        Pluck(b, start + 2 * beat, Midi(ScaleNote(scale, 5, 33, c + 2)), 2 * beat, 0.3, 950 + bar, 0.998);
        Knock(b, start + 3.5 * beat, 0.12, 70 + bar, 1400);
    }
    // The order matters: the echo comes first so that echoes in the tail are folded back too, and
    // the level is set last because both steps before it change the peak.
    Echo(b, beat * 0.75, 0.22);
    Wrap(b, length);
    Level(b, -21, -1);
    return b;
}

// The menus' loop: brighter, D major pentatonic, with a light wood-block beat.
Buffer MenuMusic() {
    const int scale[5] = {0, 2, 4, 7, 9};
    const double beat = 60.0 / 112, bars = 16, length = bars * 4 * beat;
    Buffer b;
    // Also 32 beats, played twice. This loop has no test for rests, so a -100 here would be played
    // as a note.
    const Note melody[] = {
        {5, 0.5}, {6, 0.5}, {7, 1}, {6, 0.5}, {5, 0.5}, {4, 1},  {5, 1}, {7, 1}, {8, 2},
        {7, 0.5}, {8, 0.5}, {9, 1}, {8, 0.5}, {7, 0.5}, {6, 1},  {5, 1}, {4, 1}, {5, 2},
        {5, 0.5}, {6, 0.5}, {7, 1}, {9, 1}, {8, 1},               {7, 1}, {6, 1}, {5, 2},
        {4, 1}, {5, 0.5}, {6, 0.5}, {4, 1}, {2, 1},               {3, 1}, {4, 1}, {5, 2},
    };
    double t = 0;
    unsigned seed = 500;
    for (int pass = 0; pass < 2; ++pass) {
        for (const Note& n : melody) {
            double f = Midi(ScaleNote(scale, 5, 62, n.degree));
            Pluck(b, t, f, std::max(0.9, n.beats * beat + 0.5), 0.5, seed++, 0.997);
            t += n.beats * beat;
        }
    }
    const int chords[4] = {0, 3, 4, 0};
    for (int bar = 0; bar < bars; ++bar) {
        double start = bar * 4 * beat;
        int c = chords[bar % 4];
        for (int k = 0; k < 4; ++k) {
            Pluck(b, start + k * beat, Midi(ScaleNote(scale, 5, 38, c + (k % 2 ? 2 : 0))), beat * 1.2, 0.35,
                  2000 + bar * 4 + k, 0.997);
            // Odd beats knock half a beat late, at 1.5 and 3.5, and are quieter and higher, which
            // gives the off-beat pulse.
            Knock(b, start + k * beat + (k % 2 ? 0.5 * beat : 0), k % 2 ? 0.09 : 0.14, 300 + bar * 4 + k,
                  k % 2 ? 1600 : 1000);
        }
        for (int k : {0, 2, 4}) Pad(b, start, Midi(ScaleNote(scale, 5, 50, c + k)), 4 * beat + 0.3, 0.035);
    }
    Echo(b, beat * 0.5, 0.2);
    Wrap(b, length);
    Level(b, -21, -1);
    return b;
}

// A name that matches none of the tests gets the "through" sound, so a misspelt name raises no
// error. The silence added at the end comes after the echo and therefore stays silent.
Buffer Effect(const std::string& name) {
    Buffer b;
    auto bell = [&b](double at, double note, double len, double amp) {
        Bell(b, at, Midi(note), len, amp, 3.5, {{1, 1}, {2.0, 0.4}, {3.01, 0.2}, {4.2, 0.1}});
    };
    if (name == "complete") {  // the human won the hand
        const double notes[] = {62, 66, 69, 74, 78};
        for (int i = 0; i < 5; ++i) Pluck(b, i * 0.09, Midi(notes[i]), 1.2, 0.6, 40 + i);
        bell(0.45, 86, 1.4, 0.35);
        bell(0.45, 81, 1.4, 0.25);
    } else if (name == "failed") {  // the human lost points
        const double notes[] = {69, 67, 64, 60};
        for (int i = 0; i < 4; ++i) Pluck(b, i * 0.22, Midi(notes[i]), 1.0, 0.6, 60 + i, 0.994);
        Pad(b, 0.66, Midi(48), 1.1, 0.12);
    } else if (name == "end") {  // a hand without gain or loss
        Pluck(b, 0, Midi(67), 1.0, 0.6, 80);
        Pluck(b, 0.25, Midi(72), 1.2, 0.6, 81);
        bell(0.25, 84, 1.0, 0.2);
    } else if (name == "get") {  // an achievement earned
        const double notes[] = {84, 88, 91, 96};
        for (int i = 0; i < 4; ++i) bell(i * 0.07, notes[i], 0.8, 0.35);
    } else {  // "through": a level passed
        const double notes[] = {62, 66, 69, 74, 69, 74, 78, 81};
        for (int i = 0; i < 8; ++i) Pluck(b, i * 0.11, Midi(notes[i]), 1.4, 0.55, 100 + i);
        for (double n : {74.0, 78.0, 81.0, 86.0}) bell(0.95, n, 1.8, 0.22);
        Bell(b, 0.95, Midi(38), 2.0, 0.35, 1.6, {{1, 1}, {1.5, 0.3}, {2.76, 0.25}});
    }
    Echo(b, 0.12, 0.25);
    b.resize(b.size() + kRate / 10, 0);
    Level(b, -20, -1);
    return b;
}

Job SynthJob(const std::string& outDir, const std::string& name, std::function<Buffer()> make, int kbps) {
    // The sound is rendered inside the job, not while the list is built, so making the list stays
    // cheap and the buffer lives only as long as the job.
    return [outDir, name, make, kbps] {
        std::string wav = outDir + "/.work/" + name + ".wav";
        WriteWav(wav, make(), kRate);
        Encode(wav, outDir + "/sound/" + name + ".mp3", kbps, false);
        std::filesystem::remove(wav);
    };
}

}  // namespace

std::vector<Job> SoundJobs(const std::string& outDir) {
    std::vector<Job> jobs;
    // The two music loops take longest: start them first.
    jobs.push_back(SynthJob(outDir, "gaming", GamingMusic, 96));
    jobs.push_back(SynthJob(outDir, "gmain", MenuMusic, 96));
    for (const char* name : {"complete", "failed", "end", "get", "through"}) {
        std::string n = name;
        jobs.push_back(SynthJob(outDir, n, [n] { return Effect(n); }, 96));
    }
    // The pointer comparison tells the speakers apart, so the loop has to go over the addresses of
    // the two constants and not over copies. Each speaker adds 37 tile lines and 13 action lines;
    // with the seven synthesised sounds that makes 107 jobs.
    for (const Voice* voice : {&kMan, &kWoman}) {
        bool woman = voice == &kWoman;
        for (const Line& line : TileLines(woman)) jobs.push_back(VoiceJob(outDir, *voice, line));
        for (const Line& line : ActionLines(woman)) jobs.push_back(VoiceJob(outDir, *voice, line));
    }
    return jobs;
}

}  // namespace assetgen
