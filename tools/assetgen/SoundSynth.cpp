/*
 * Turns a recipe name and its parameters into mono float samples and wraps them as WAV bytes.
 * synthesize looks the recipe up in a table, seeds one random generator from the sound's name, and
 * runs the recipe on a Voice, whose tones and noise bursts are added into one shared buffer; the
 * finished mix is then scaled to a target peak. Because the recipes draw from that one generator
 * in sequence, adding or moving a noise layer changes the random values of what follows.
 * synthesizeWav chains synthesis and encoding.
 */
#include "tools/assetgen/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "tools/assetgen/Rng.h"

namespace assetgen {

namespace {

constexpr double kTau = 6.283185307179586;
constexpr double kRate = kSampleRate;

// Holds references only, so the buffer, generator and parameters must outlive it. Layers are
// summed, never overwritten, and may overlap freely.
struct Voice {
    std::vector<float>& out;
    Rng& rng;
    const Params& p;

    // Only grows the buffer, and new samples are zero, so a layer can be added with += and earlier
    // layers stay intact.
    void ensure(double seconds) {
        size_t n = size_t(seconds * kRate);
        if (out.size() < n) out.resize(n, 0.f);
    }
    // A tone from t0 for dur seconds, frequency gliding f0 → f1, with attack and exponential decay.
    void tone(double t0, double dur, double f0, double f1, double gain, double decay, int wave = 0, double attack = 0.004) {
        ensure(t0 + dur);
        // Counted in cycles and advanced by f / kRate per sample, so a gliding frequency bends the
        // wave without jumps in phase.
        double phase = 0;
        size_t start = size_t(t0 * kRate), n = size_t(dur * kRate);
        for (size_t i = 0; i < n; ++i) {
            double t = i / kRate, u = double(i) / n;
            // Geometric glide, equal pitch steps in equal time: 400 to 1600 Hz passes 800 Hz
            // halfway. f0 must not be zero.
            double f = f0 * std::pow(f1 / f0, u);
            phase += f / kRate;
            double x = phase - std::floor(phase);
            // Wave 0 is a sine, 1 a square, 2 a rising saw, and other values give a triangle. The
            // square and saw are scaled down to 0.6 and 0.7.
            double s = wave == 0 ? std::sin(kTau * x)
                     : wave == 1 ? (x < 0.5 ? 1.0 : -1.0) * 0.6
                     : wave == 2 ? (2 * x - 1) * 0.7
                                 : (4 * std::fabs(x - 0.5) - 1);
            // Three factors multiply: a linear attack, the exponential decay, and a linear fade
            // over the last fortieth of the note, so that it ends near zero without a click.
            double env = std::min(1.0, t / attack) * std::exp(-t * decay) * std::min(1.0, (1 - u) * 40);
            out[start + i] += float(s * env * gain);
        }
    }
    // Filtered noise: cutoff glides c0 → c1 (Hz); one-pole low pass.
    void noise(double t0, double dur, double c0, double c1, double gain, double decay, double attack = 0.002) {
        ensure(t0 + dur);
        double y = 0;
        size_t start = size_t(t0 * kRate), n = size_t(dur * kRate);
        for (size_t i = 0; i < n; ++i) {
            double t = i / kRate, u = double(i) / n;
            double c = c0 * std::pow(c1 / c0, u);
            // Smoothing factor of the low pass, between 0 and 1: about 0.68 at 4000 Hz and 0.16 at
            // 600 Hz. Smaller values follow the random input more slowly and sound duller.
            double a = 1 - std::exp(-kTau * c / kRate);
            y += a * (rng.range(-1, 1) - y);
            double env = std::min(1.0, t / attack) * std::exp(-t * decay) * std::min(1.0, (1 - u) * 40);
            out[start + i] += float(y * env * gain * 1.6);
        }
    }
};

// Note 69 is 440 Hz and 12 steps double it, so 81 gives 880 Hz.
double midi(double note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

void blip(Voice& v) {
    double f = v.p.num("freq", 1400);
    v.tone(0, v.p.num("dur", 0.06), f, f * 0.7, 0.6, 60);
    v.noise(0, 0.02, 4000, 2000, 0.15, 200);
}

void coin(Voice& v) {
    double f = v.p.num("freq", 1318);
    int count = v.p.integer("count", 1);
    for (int i = 0; i < count; ++i) {
        // The random offset applies only to several coins; a single one starts exactly at zero.
        double t = i * v.p.num("gap", 0.07) + (count > 1 ? v.rng.range(0, 0.02) : 0);
        // Dividing by the root of the count keeps many coins from swamping the mix: 0.72 each for
        // one coin, 0.36 for four.
        double g = 0.45 / std::sqrt(double(count)) * 1.6;
        v.tone(t, 0.09, f, f, g, 25, 1);
        v.tone(t + 0.07, 0.35, f * 1.335, f * 1.335, g, 9, 0);
    }
}

void chime(Voice& v) {  // a rising arpeggio, major or minor
    double root = v.p.num("root", 72);
    bool minor = v.p.str("mode") == "minor";
    int notes = v.p.integer("notes", 5);
    double step = v.p.num("step", 0.09);
    const int major[] = {0, 4, 7, 12, 16, 19, 24}, minr[] = {0, 3, 7, 12, 15, 19, 24};
    const int* scale = minor ? minr : major;  // (indexing the ?: itself trips the bounds sanitizer)
    for (int i = 0; i < notes; ++i) {
        // The scale repeats after seven notes, so an eighth note drops back to the root.
        double f = midi(root + scale[i % 7]);
        v.tone(i * step, 0.6, f, f, 0.32, 5, 3);
        v.tone(i * step, 0.4, f * 2, f * 2, 0.1, 8);
    }
}

void splash(Voice& v) {
    double dur = v.p.num("dur", 0.45);
    // The noise draws one random value per sample, so a changed dur also changes the bubbles
    // below.
    v.noise(0, dur, v.p.num("hi", 5000), v.p.num("lo", 600), 0.6, v.p.num("decay", 7), v.p.num("attack", 0.01));
    for (int i = 0; i < v.p.integer("bubbles", 4); ++i) {
        double f = v.rng.range(500, 1200);
        v.tone(v.rng.range(0.02, dur * 0.7), 0.08, f, f * 2.2, 0.18, 30);
    }
}

void blast(Voice& v) {
    double dur = v.p.num("dur", 1.2);
    v.noise(0, dur, v.p.num("hi", 2500), 80, 0.9, v.p.num("decay", 3.5));
    v.tone(0, dur * 0.8, v.p.num("boom", 90), 35, 0.8, 4);
}

void shot(Voice& v) {
    v.noise(0, 0.16, 6000, 900, 0.55, 30);
    v.tone(0, 0.12, v.p.num("freq", 420), 110, 0.5, 28, 2);
}

void zap(Voice& v) {
    double dur = v.p.num("dur", 0.9);
    v.tone(0, dur, v.p.num("f0", 1800), v.p.num("f1", 120), 0.35, v.p.num("decay", 2.5), 2);
    // A slightly sharper copy beats against the first tone: 1818 against 1800 Hz at the start by
    // default.
    v.tone(0, dur, v.p.num("f0", 1800) * 1.01, v.p.num("f1", 120) * 1.02, 0.25, v.p.num("decay", 2.5), 1);
    if (v.p.integer("crackle", 0)) {
        for (int i = 0; i < 18; ++i) v.noise(v.rng.range(0, dur * 0.8), 0.03, 7000, 3000, 0.35, 60);
    }
}

void sweep(Voice& v) {
    v.tone(0, v.p.num("dur", 0.3), v.p.num("f0", 400), v.p.num("f1", 1600), 0.45, v.p.num("decay", 3), v.p.integer("wave", 3));
}

void siren(Voice& v) {
    double dur = v.p.num("dur", 2.0), period = v.p.num("period", 0.5);
    // A cycle starts when its high half still fits, so the low half may run past dur: dur 2.3 with
    // period 0.5 ends at 2.5 s. The period must be above zero for t to advance.
    for (double t = 0; t + period / 2 <= dur; t += period) {
        v.tone(t, period / 2, v.p.num("hi", 880), v.p.num("hi", 880), 0.3, 1, 1, 0.01);
        v.tone(t + period / 2, period / 2, v.p.num("lo", 660), v.p.num("lo", 660), 0.3, 1, 1, 0.01);
    }
}

void beeps(Voice& v) {
    int n = v.p.integer("count", 2);
    double f = v.p.num("freq", 1760), gap = v.p.num("gap", 0.1);
    for (int i = 0; i < n; ++i) v.tone(i * gap, gap * 0.7, f, f, 0.35, 12, 3);
}

void shimmer(Voice& v) {  // icy: many high sine partials fading in and out
    double dur = v.p.num("dur", 1.5);
    for (int i = 0; i < 14; ++i) {
        double f = v.rng.range(2000, 5000);
        // A partial may start at 0.6 dur and last 0.5 dur, so the sound can reach 1.1 dur.
        v.tone(v.rng.range(0, dur * 0.6), dur * 0.5, f, f * 0.98, 0.09, 3, 0, 0.05);
    }
    v.noise(0, dur, 9000, 3000, 0.12, 2, 0.3);
}

void bubbles(Voice& v) {
    double dur = v.p.num("dur", 1.0);
    for (int i = 0; i < v.p.integer("count", 10); ++i) {
        double f = v.rng.range(300, 900);
        v.tone(v.rng.range(0, dur - 0.1), 0.1, f, f * 2.5, 0.25, 25);
    }
}

void catchCall(Voice& v) {  // the catch call of a fish: a pop and a small pitched chirp
    double pitch = v.p.num("pitch", 72);
    v.noise(0, 0.05, 3000, 800, 0.3, 60);
    v.tone(0.02, 0.18, midi(pitch), midi(pitch + v.p.num("bend", 7)), 0.4, 12, 3);
    v.tone(0.12, 0.25, midi(pitch + 12), midi(pitch + 12), 0.18, 10, 0);
}

void thud(Voice& v) {
    v.tone(0, 0.3, 160, 60, 0.6, 12);
    v.noise(0, 0.1, 1200, 200, 0.3, 30);
}

void whirl(Voice& v) {  // a prize wheel: ticks slowing down, then a chime
    double t = 0, gap = 0.04;
    // Each gap is 8% longer than the last, which gives 19 ticks and puts the chime at about 1.66
    // s.
    while (t < 1.6) {
        v.tone(t, 0.03, 2400, 2000, 0.25, 80, 1);
        t += gap;
        gap *= 1.08;
    }
    v.tone(t, 0.6, midi(84), midi(84), 0.3, 4, 3);
    v.tone(t, 0.6, midi(88), midi(88), 0.2, 4, 3);
}

// Music: a looping piece of `bars` bars of 4 beats in a pentatonic scale, with bass, chords,
// a melody from a seeded walk and (optionally) drums. The end meets the start.
void music(Voice& v) {
    double bpm = v.p.num("bpm", 100), beat = 60.0 / bpm;
    int bars = v.p.integer("bars", 8);
    double root = v.p.num("root", 57);
    bool minor = v.p.str("mode") == "minor";
    bool drums = v.p.integer("drums", 1) != 0;
    double total = bars * 4 * beat;
    v.ensure(total);
    // Semitone offsets from the root, one chord per bar, repeating every four bars.
    const int majorChords[4][3] = {{0, 4, 7}, {-3, 0, 4}, {5, 9, 12}, {7, 11, 14}};
    const int minorChords[4][3] = {{0, 3, 7}, {-4, 0, 3}, {5, 8, 12}, {7, 10, 14}};
    const int scaleMajor[] = {0, 2, 4, 7, 9, 12, 14, 16, 19, 21}, scaleMinor[] = {0, 3, 5, 7, 10, 12, 15, 17, 19, 22};
    const int* scale = minor ? scaleMinor : scaleMajor;
    int degree = 4;
    // Shortens a note that would cross the end of the piece, so no tail is cut off at the loop
    // point.
    auto clip = [&](double t0, double dur) { return std::min(dur, total - t0); };
    for (int bar = 0; bar < bars; ++bar) {
        const int* chord = (minor ? minorChords : majorChords)[bar % 4];
        double t0 = bar * 4 * beat;
        for (int b = 0; b < 4; ++b) {  // bass on every beat, pad chord held over the bar
            // An octave below the chord's lowest note, with the third beat 7 semitones higher:
            // root 57 gives 45, 45, 52, 45 in the first bar.
            double f = midi(root - 12 + chord[0] + (b == 2 ? 7 : 0));
            v.tone(t0 + b * beat, clip(t0 + b * beat, beat * 0.9), f, f, 0.32, 2.5, 3);
        }
        for (int n = 0; n < 3; ++n) {
            double f = midi(root + chord[n]);
            v.tone(t0, clip(t0, 4 * beat), f, f, 0.07, 0.35, 0, 0.15);
        }
        for (int s = 0; s < 8; ++s) {  // melody in eighths, some rests
            if (v.rng.uniform() < 0.22) continue;
            // The walk carries over from bar to bar and moves at most two scale steps; the clamp
            // keeps it inside the ten-note tables.
            degree = std::clamp(degree + v.rng.integer(-2, 2), 0, 9);
            double t = t0 + s * beat / 2, f = midi(root + 12 + scale[degree]);
            v.tone(t, clip(t, beat * 0.45), f, f, 0.16, 5, 3);
        }
        // Drum noise uses the same generator as the melody, so switching drums off also changes
        // the tune from the second bar on.
        if (!drums) continue;
        for (int b = 0; b < 8; ++b) {
            double t = t0 + b * beat / 2;
            if (b % 4 == 0) v.tone(t, clip(t, 0.2), 110, 45, 0.5, 18);
            if (b % 4 == 2) v.noise(t, clip(t, 0.15), 5000, 1500, 0.25, 25);
            v.noise(t, clip(t, 0.04), 9000, 7000, 0.07, 90);
        }
    }
    // Sets the exact loop length: 8 bars at 100 bpm are 19.2 s.
    v.out.resize(size_t(total * kRate));
}

}  // namespace

bool synthesize(const SoundSpec& spec, std::vector<float>& samples, std::string& error) {
    using Fn = void (*)(Voice&);
    static const std::map<std::string, Fn> table = {
        {"blip", blip},     {"coin", coin},     {"chime", chime},   {"splash", splash},     {"blast", blast},
        {"shot", shot},     {"zap", zap},       {"sweep", sweep},   {"siren", siren},       {"beeps", beeps},
        {"shimmer", shimmer}, {"bubbles", bubbles}, {"catch", catchCall}, {"thud", thud}, {"whirl", whirl},
        {"music", music},
    };
    // The lookup comes before the buffer is cleared, so an unknown recipe leaves samples as they
    // were.
    auto it = table.find(spec.recipe);
    if (it == table.end()) {
        error = "unknown sound recipe '" + spec.recipe + "' for " + spec.name;
        return false;
    }
    samples.clear();
    Rng rng = Rng::forName(spec.name, 7);
    Voice v{samples, rng, spec.params};
    it->second(v);
    // Normalise to a common loudness peak.
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::fabs(s));
    // The gain parameter is the final peak, so gains inside a recipe only set the balance between
    // its layers. A silent buffer is skipped below to avoid dividing by zero.
    float target = float(spec.params.num("gain", spec.music ? 0.7 : 0.85));
    if (peak > 0) {
        for (float& s : samples) s *= target / peak;
    }
    return true;
}

std::vector<uint8_t> encodeWav(const std::vector<float>& samples, int sampleRate) {
    std::vector<uint8_t> out;
    out.reserve(44 + samples.size() * 2);
    // Bytes go out lowest first, as WAV requires, whatever the byte order of the machine.
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i))); };
    auto u16 = [&](uint16_t v) { out.push_back(uint8_t(v)); out.push_back(uint8_t(v >> 8)); };
    auto tag = [&](const char* t) { for (int i = 0; i < 4; ++i) out.push_back(uint8_t(t[i])); };
    uint32_t dataBytes = uint32_t(samples.size() * 2);
    tag("RIFF");
    // The RIFF size leaves out its own first 8 bytes: the 44-byte header minus 8 is 36.
    u32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(uint32_t(sampleRate));
    // Bytes per second, at two bytes per sample; the next two fields are bytes per frame and bits
    // per sample.
    u32(uint32_t(sampleRate * 2));
    u16(2);
    u16(16);
    tag("data");
    u32(dataBytes);
    // Clamping first keeps the 16-bit cast from wrapping: 1.5 becomes 32767 and -1 becomes -32767.
    for (float s : samples) u16(uint16_t(int16_t(std::lround(std::clamp(s, -1.f, 1.f) * 32767))));
    return out;
}

bool synthesizeWav(const SoundSpec& spec, std::vector<uint8_t>& wav, std::string& error) {
    std::vector<float> samples;
    // On failure wav is left unchanged and error holds the reason.
    if (!synthesize(spec, samples, error)) return false;
    wav = encodeWav(samples);
    return true;
}

}  // namespace assetgen
