// soundgen: the game's own synthesiser. Writes one sound as a 16-bit PCM WAV file.
//
//   soundgen NAME OUT.wav      NAME is the game's file name ("shot_shoot.mp3", "BGSound0.mp3")
//   soundgen --list            every name it can make, one a line
//
// Everything is deterministic: each sound seeds its own generator from its name, and no clock
// or unseeded source is read, so the same binary writes the same bytes every time.
//
// Music is rendered one loop long plus a tail; the tail (notes still ringing, reverb) is added
// back onto the start, so the end of the loop runs into its own beginning without a seam.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

// ---------------------------------------------------------------- randomness

struct Rng {
    uint64_t s;
    explicit Rng(uint64_t seed) : s(seed ? seed : 0x9E3779B97F4A7C15ull) {}
    uint64_t next() {
        // splitmix64: small, fast and the same everywhere.
        uint64_t z = (s += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double uni() { return (next() >> 11) * (1.0 / 9007199254740992.0); }
    double bi() { return uni() * 2.0 - 1.0; }
    int range(int lo, int hi) { return lo + int(next() % uint64_t(hi - lo + 1)); }
    template <class T> const T& pick(const std::vector<T>& v) { return v[next() % v.size()]; }
};

uint64_t seedOf(const std::string& name) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (unsigned char c : name) { h ^= c; h *= 1099511628211ull; }
    return h;
}

double midiHz(double n) { return 440.0 * std::pow(2.0, (n - 69.0) / 12.0); }

// ---------------------------------------------------------------- buffers

struct Stereo {
    std::vector<float> l, r;
    explicit Stereo(size_t n = 0) : l(n, 0.f), r(n, 0.f) {}
    size_t size() const { return l.size(); }
    double lastPan = 2.0, gl = 0, gr = 0;  // pan gains, cached: voices keep one pan
    void add(size_t i, double v, double pan) {  // pan -1 left .. +1 right, equal power
        if (i >= l.size()) return;
        if (pan != lastPan) {
            double a = (pan + 1.0) * 0.25 * kPi;
            gl = std::cos(a);
            gr = std::sin(a);
            lastPan = pan;
        }
        l[i] += float(v * gl);
        r[i] += float(v * gr);
    }
};

// ---------------------------------------------------------------- building blocks

// One period of a soft saw (16 harmonics, rolled off), read with linear interpolation.
struct Table {
    std::vector<float> t;
    Table(int harmonics, double rolloff) : t(4096 + 1) {
        for (int i = 0; i <= 4096; ++i) {
            double ph = 2.0 * kPi * i / 4096.0, v = 0;
            for (int h = 1; h <= harmonics; ++h) v += std::sin(ph * h) / std::pow(h, rolloff);
            t[i] = float(v);
        }
        float m = 0;
        for (float v : t) m = std::max(m, std::fabs(v));
        for (float& v : t) v /= m;
    }
    double at(double phase) const {  // phase in 0..1
        double x = phase * 4096.0;
        int i = int(x);
        double f = x - i;
        return t[i] + (t[i + 1] - t[i]) * f;
    }
};

const Table& padTable() { static Table t(16, 1.3); return t; }
const Table& bassTable() { static Table t(6, 2.0); return t; }

struct OnePoleLP {
    double a, z = 0;
    explicit OnePoleLP(double hz) : a(1.0 - std::exp(-2.0 * kPi * hz / kRate)) {}
    double operator()(double x) { z += a * (x - z); return z; }
};

// Chamberlin state-variable filter; band or low output.
struct Svf {
    double low = 0, band = 0, q;
    explicit Svf(double q_) : q(q_) {}
    double step(double x, double hz, bool bandOut) {
        double f = 2.0 * std::sin(kPi * std::min(hz, kRate / 6.0) / kRate);
        low += f * band;
        double high = x - low - q * band;
        band += f * high;
        return bandOut ? band : low;
    }
};

// A plucked string (Karplus-Strong): a noise burst circulating in a damped delay line, tuned
// to the fraction of a sample by an allpass inside the loop.
void pluck(Stereo& out, size_t start, double hz, double amp, double dur, double pan, double bright,
           Rng& rng) {
    double loopLen = double(kRate) / hz - 0.5;  // the averaging filter adds half a sample
    int n = int(loopLen);
    double frac = loopLen - n;
    if (frac < 0.1 && n > 2) { --n; frac += 1.0; }
    double c = (1.0 - frac) / (1.0 + frac);
    std::vector<double> line(size_t(std::max(n, 2)));
    OnePoleLP shape(1500.0 + 5000.0 * bright);
    for (auto& v : line) v = shape(rng.bi());
    double decay = std::pow(0.001, 1.0 / (dur * hz));  // about -60 dB after dur seconds
    size_t len = size_t(dur * kRate), pos = 0;
    double prevOut = 0, apIn = 0, apOut = 0;
    for (size_t i = 0; i < len; ++i) {
        double y = line[pos];
        double v = decay * 0.5 * (y + prevOut);
        prevOut = y;
        double ap = c * v + apIn - c * apOut;
        apIn = v;
        apOut = ap;
        line[pos] = ap;
        if (++pos == line.size()) pos = 0;
        double fadeIn = i < 40 ? i / 40.0 : 1.0;
        out.add(start + i, y * amp * fadeIn, pan);
    }
}

// A soft bell: two-operator FM whose brightness fades faster than its body.
void bell(Stereo& out, size_t start, double hz, double amp, double dur, double pan) {
    size_t len = size_t(dur * kRate);
    double pc = 0, pm = 0;
    for (size_t i = 0; i < len; ++i) {
        double tt = double(i) / kRate;
        double index = 2.2 * std::exp(-tt * 6.0);
        pm += 3.5 * hz / kRate;
        pc += hz / kRate;
        double v = std::sin(2 * kPi * pc + index * std::sin(2 * kPi * pm));
        double env = std::min(1.0, tt / 0.004) * std::exp(-tt * 3.0 / dur * 2.0);
        out.add(start + i, v * env * amp, pan);
    }
}

// A held chord voice: detuned soft saws through a gentle lowpass, slow attack and release.
void pad(Stereo& out, size_t start, double hz, double amp, double dur, double pan, double cutoff) {
    const Table& t = padTable();
    double det[3] = {-0.07, 0.0, 0.06};  // semitones
    double ph[3] = {0.1, 0.4, 0.7};
    double inc[3];
    for (int k = 0; k < 3; ++k) inc[k] = hz * std::pow(2.0, det[k] / 12.0) / kRate;
    double atk = std::min(0.6, dur * 0.3), rel = 2.0;
    size_t len = size_t((dur + rel) * kRate);
    OnePoleLP lp1(cutoff), lp2(cutoff);
    for (size_t i = 0; i < len; ++i) {
        double tt = double(i) / kRate;
        double env = tt < atk ? tt / atk : (tt < dur ? 1.0 : std::exp(-(tt - dur) * 4.0));
        double v = 0;
        for (int k = 0; k < 3; ++k) {
            v += t.at(ph[k]);
            ph[k] += inc[k];
            if (ph[k] >= 1.0) ph[k] -= 1.0;
        }
        v = lp2(lp1(v));
        out.add(start + i, v * env * amp / 3.0, pan);
    }
}

void bass(Stereo& out, size_t start, double hz, double amp, double dur) {
    const Table& t = bassTable();
    double ph = 0, inc = hz / kRate;
    size_t len = size_t((dur + 0.12) * kRate);
    OnePoleLP lp(900);
    for (size_t i = 0; i < len; ++i) {
        double tt = double(i) / kRate;
        double env = std::min(1.0, tt / 0.006) * std::exp(-tt * 2.2) *
                     (tt < dur ? 1.0 : std::exp(-(tt - dur) * 60.0));
        double v = lp(t.at(ph)) * env * amp;
        ph += inc;
        if (ph >= 1.0) ph -= 1.0;
        out.add(start + i, v, 0.0);
    }
}

void kick(Stereo& out, size_t start, double amp) {
    double ph = 0;
    size_t len = size_t(0.35 * kRate);
    for (size_t i = 0; i < len; ++i) {
        double tt = double(i) / kRate;
        double hz = 45.0 + 85.0 * std::exp(-tt * 30.0);
        ph += hz / kRate;
        double env = std::exp(-tt * 9.0) * std::min(1.0, tt / 0.002);
        out.add(start + i, std::sin(2 * kPi * ph) * env * amp, 0.0);
    }
}

void hat(Stereo& out, size_t start, double amp, double decay, double pan, Rng& rng) {
    size_t len = size_t(decay * 6 * kRate);
    double z = 0;
    for (size_t i = 0; i < len; ++i) {
        double tt = double(i) / kRate;
        double n = rng.bi();
        double hp = n - z;  // one-pole highpass: what is left above the smoothed noise
        z += 0.35 * (n - z);
        out.add(start + i, hp * std::exp(-tt / decay) * amp, pan);
    }
}

void snare(Stereo& out, size_t start, double amp, Rng& rng) {
    size_t len = size_t(0.25 * kRate);
    Svf f(0.8);
    double ph = 0;
    for (size_t i = 0; i < len; ++i) {
        double tt = double(i) / kRate;
        double body = std::sin(2 * kPi * ph) * std::exp(-tt * 30.0);
        ph += 190.0 / kRate;
        double noise = f.step(rng.bi(), 3500, true) * std::exp(-tt * 14.0);
        out.add(start + i, (body * 0.6 + noise * 1.4) * amp, 0.05);
    }
}

// Stereo reverb: eight damped combs and four allpasses per side, the right side detuned.
struct Reverb {
    struct Comb {
        std::vector<float> b;
        size_t i = 0;
        double fb, damp, z = 0;
        double step(double x) {
            double y = b[i];
            z = y * (1.0 - damp) + z * damp;
            b[i] = float(x + z * fb);
            if (++i == b.size()) i = 0;
            return y;
        }
    };
    struct All {
        std::vector<float> b;
        size_t i = 0;
        double step(double x) {
            double y = b[i];
            b[i] = float(x + y * 0.5);
            if (++i == b.size()) i = 0;
            return y - x;
        }
    };
    std::vector<Comb> cl, cr;
    std::vector<All> al, ar;
    Reverb(double room, double damp) {
        const int combs[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
        const int alls[4] = {556, 441, 341, 225};
        for (int c : combs) {
            cl.push_back({std::vector<float>(c), 0, room, damp});
            cr.push_back({std::vector<float>(c + 23), 0, room, damp});
        }
        for (int a : alls) {
            al.push_back({std::vector<float>(a)});
            ar.push_back({std::vector<float>(a + 23)});
        }
    }
    void process(const Stereo& in, Stereo& wet, double send) {
        for (size_t n = 0; n < in.size(); ++n) {
            double x = (in.l[n] + in.r[n]) * 0.5 * send;
            double yl = 0, yr = 0;
            for (auto& c : cl) yl += c.step(x);
            for (auto& c : cr) yr += c.step(x);
            for (auto& a : al) yl = a.step(yl);
            for (auto& a : ar) yr = a.step(yr);
            wet.l[n] += float(yl * 0.12);
            wet.r[n] += float(yr * 0.12);
        }
    }
};

// ---------------------------------------------------------------- output

void scaleToPeak(Stereo& s, double peak) {
    double m = 1e-9;
    for (size_t i = 0; i < s.size(); ++i) m = std::max({m, double(std::fabs(s.l[i])), double(std::fabs(s.r[i]))});
    double g = peak / m;
    for (size_t i = 0; i < s.size(); ++i) { s.l[i] *= float(g); s.r[i] *= float(g); }
}

bool writeWav(const std::string& path, const Stereo& s, int channels) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    auto u32 = [&](uint32_t v) { unsigned char b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; std::fwrite(b, 1, 4, f); };
    auto u16 = [&](uint16_t v) { unsigned char b[2] = {uint8_t(v), uint8_t(v >> 8)}; std::fwrite(b, 1, 2, f); };
    uint32_t bytes = uint32_t(s.size() * channels * 2);
    std::fwrite("RIFF", 1, 4, f); u32(36 + bytes); std::fwrite("WAVEfmt ", 1, 8, f);
    u32(16); u16(1); u16(uint16_t(channels)); u32(kRate); u32(kRate * channels * 2);
    u16(uint16_t(channels * 2)); u16(16); std::fwrite("data", 1, 4, f); u32(bytes);
    std::vector<int16_t> pcm;
    pcm.reserve(s.size() * channels);
    auto q = [](double v) { return int16_t(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0)); };
    for (size_t i = 0; i < s.size(); ++i) {
        if (channels == 1) pcm.push_back(q((s.l[i] + s.r[i]) * 0.5));
        else { pcm.push_back(q(s.l[i])); pcm.push_back(q(s.r[i])); }
    }
    // Little-endian hosts only (Debian amd64 / arm64), as is everything else in the build.
    std::fwrite(pcm.data(), 2, pcm.size(), f);
    return std::fclose(f) == 0;
}

// ---------------------------------------------------------------- music

struct Song {
    int root;                    // MIDI note of the key
    bool minor;                  // minor pentatonic over minor chords
    double minSeconds;           // the loop is at least this long
    int bars;                    // whole bars in the loop (a multiple of the progression)
    std::vector<int> progression;  // chord roots as scale steps of the major scale, one per bar
    int drums;                   // 0 none, 1 light, 2 driving
    double swing;                // 0 straight eighths
    double padCut;               // pad brightness
    double melodyDensity;        // chance an eighth starts a note
    int octave;                  // melody register offset in semitones
};

const int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
const int kMinor[7] = {0, 2, 3, 5, 7, 8, 10};

std::vector<int> triad(const Song& s, int degree) {
    const int* sc = s.minor ? kMinor : kMajor;
    std::vector<int> out;
    for (int k = 0; k < 3; ++k) {
        int d = degree + 2 * k;
        out.push_back(sc[d % 7] + 12 * (d / 7));
    }
    return out;
}

Stereo renderSong(const std::string& name, const Song& s) {
    Rng rng(seedOf(name));
    const double barSec = s.minSeconds / s.bars;  // tempo chosen so the bars fill the length
    const double beat = barSec / 4.0, eighth = beat / 2.0;
    const size_t loop = size_t(std::ceil(s.minSeconds * kRate));
    const size_t tail = size_t(4.0 * kRate);
    Stereo dry(loop + tail);
    auto at = [&](double sec) { return size_t(std::llround(sec * kRate)); };

    const std::vector<int> penta = s.minor ? std::vector<int>{0, 3, 5, 7, 10} : std::vector<int>{0, 2, 4, 7, 9};
    auto pentaNote = [&](int step) {  // step counts pentatonic notes up from the root
        int o = step >= 0 ? step / 5 : -((-step + 4) / 5);
        int k = step - o * 5;
        return s.root + 12 * o + penta[k];
    };

    // Two-bar motifs: rhythm as eighth slots, contour as pentatonic steps. Sections reuse them.
    struct Motif { std::vector<int> slots; std::vector<int> steps; };
    auto makeMotif = [&]() {
        Motif m;
        int step = rng.range(2, 6);
        for (int e = 0; e < 16; ++e) {
            bool strong = e % 4 == 0;
            if (rng.uni() < (strong ? s.melodyDensity + 0.25 : s.melodyDensity)) {
                m.slots.push_back(e);
                step += rng.pick(std::vector<int>{-2, -1, -1, 0, 1, 1, 2, 3, -3});
                step = std::clamp(step, 0, 9);  // about an octave and a half
                m.steps.push_back(step);
            }
        }
        if (m.slots.empty()) { m.slots.push_back(0); m.steps.push_back(5); }
        m.steps.back() = (m.steps.back() / 5) * 5;  // phrases come home to the root
        return m;
    };
    std::vector<Motif> motifs;
    for (int k = 0; k < 4; ++k) motifs.push_back(makeMotif());
    const int form[8] = {0, 0, 1, 0, 2, 2, 3, 0};  // A A B A C C D A, two bars each

    const int prog = int(s.progression.size());
    for (int bar = 0; bar < s.bars; ++bar) {
        double t0 = bar * barSec;
        int degree = s.progression[bar % prog];
        std::vector<int> chord = triad(s, degree);
        int section = (bar / 8) % 4;  // every eight bars the texture changes a little
        bool sparse = section == 2 && s.drums < 2;

        // Pads: one voice per chord tone, held the whole bar.
        for (size_t k = 0; k < chord.size(); ++k)
            pad(dry, at(t0), midiHz(s.root - 12 + chord[k]), 0.12, barSec, -0.5 + 0.5 * double(k), s.padCut);

        // Bass: root on the beat, fifth on the off beats of the second half.
        double bHz = midiHz(s.root - 24 + chord[0]);
        if (s.drums == 2) {
            for (int e = 0; e < 8; ++e) bass(dry, at(t0 + e * eighth), e % 4 == 3 ? bHz * 1.5 : bHz, 0.30, eighth * 0.9);
        } else {
            bass(dry, at(t0), bHz, 0.34, beat * 1.8);
            bass(dry, at(t0 + 2 * beat), bHz, 0.26, beat * 0.9);
            bass(dry, at(t0 + 3 * beat), bHz * 1.5, 0.22, beat * 0.9);
        }

        // Melody: the motif of this place in the form, plucked, a shimmer octave on phrase ends.
        const Motif& m = motifs[form[(bar / 2) % 8]];
        int half = bar % 2;
        for (size_t k = 0; k < m.slots.size(); ++k) {
            int e = m.slots[k];
            if (e / 8 != half) continue;
            if (sparse && e % 2) continue;
            double sw = (e % 2) ? s.swing * eighth : 0.0;
            double start = t0 + (e % 8) * eighth + sw;
            int note = pentaNote(m.steps[k]) + s.octave;
            // Downbeats land on a tone of the bar's chord, so a motif fits every chord it meets.
            if (e % 4 == 0) {
                for (int d : {0, -1, 1, -2, 2}) {
                    bool tone = false;
                    for (int c : chord) tone |= ((note + d - s.root - c) % 12 + 12) % 12 == 0;
                    if (tone) { note += d; break; }
                }
            }
            double pan = 0.3 * std::sin(bar * 0.7 + k);
            pluck(dry, at(start), midiHz(note), 0.42, 1.4, pan, 0.6, rng);
            // The second and fourth eight bars double the downbeats with a bell an octave up.
            if ((section == 1 || section == 3) && e % 4 == 0 && s.drums < 2)
                bell(dry, at(start), midiHz(note + 12), 0.07, 1.2, -pan);
            if (k + 1 == m.slots.size() && half == 1)
                pluck(dry, at(start + eighth), midiHz(note + 12), 0.18, 1.8, -pan, 0.9, rng);
        }
        // Counter line: arpeggiated chord tones an octave below the melody, quieter.
        if (!sparse) {
            for (int e = 1; e < 8; e += 2) {
                int tone = chord[(e / 2) % 3];
                pluck(dry, at(t0 + e * eighth + s.swing * eighth), midiHz(s.root + tone), 0.16, 0.9, 0.45, 0.3, rng);
            }
        }

        // Percussion.
        if (s.drums == 1) {
            kick(dry, at(t0), 0.45);
            if (!sparse) kick(dry, at(t0 + 2.5 * beat), 0.30);
            for (int e = 0; e < 8; ++e) {
                if (sparse && e % 2) continue;
                hat(dry, at(t0 + e * eighth + ((e % 2) ? s.swing * eighth : 0)), e % 2 ? 0.05 : 0.08, 0.02, 0.3, rng);
            }
            // A little fill closes every eight bars.
            if (bar % 8 == 7) {
                kick(dry, at(t0 + 3 * beat), 0.32);
                for (int e = 0; e < 4; ++e) hat(dry, at(t0 + 3 * beat + e * eighth * 0.5), 0.04 + 0.015 * e, 0.025, -0.3, rng);
            }
        } else if (s.drums == 2) {
            for (int b = 0; b < 4; ++b) kick(dry, at(t0 + b * beat), 0.6);
            snare(dry, at(t0 + beat), 0.35, rng);
            snare(dry, at(t0 + 3 * beat), 0.35, rng);
            for (int e = 0; e < 16; ++e) hat(dry, at(t0 + e * eighth * 0.5), e % 2 ? 0.05 : 0.09, 0.015, -0.3, rng);
            if (bar % 4 == 3) snare(dry, at(t0 + 3.5 * beat), 0.25, rng);
        }
    }

    Stereo mix = dry;
    Reverb rv(0.86, 0.35);
    rv.process(dry, mix, s.drums == 2 ? 0.25 : 0.45);
    // Fold what rings past the loop end back onto its start: the next time round, it is there.
    for (size_t i = 0; i < tail; ++i) {
        mix.l[i] += mix.l[loop + i];
        mix.r[i] += mix.r[loop + i];
    }
    mix.l.resize(loop);
    mix.r.resize(loop);
    scaleToPeak(mix, 0.70);
    return mix;
}

// ---------------------------------------------------------------- effects

struct Fx {
    Stereo s;
    Rng rng;
    Fx(const std::string& name, double sec) : s(size_t(sec * kRate)), rng(seedOf(name)) {}
    size_t at(double sec) const { return size_t(std::llround(sec * kRate)); }
    // A sine with exponential decay and an optional pitch glide, starting at t0.
    void tone(double t0, double hz0, double hz1, double dur, double amp, double decay, double pan = 0) {
        double ph = 0;
        size_t n = size_t(dur * kRate), b = at(t0);
        for (size_t i = 0; i < n; ++i) {
            double tt = double(i) / kRate, u = tt / dur;
            double hz = hz0 * std::pow(hz1 / hz0, u);
            ph += hz / kRate;
            double env = std::min(1.0, tt / 0.003) * std::exp(-tt * decay) * std::min(1.0, (dur - tt) / 0.01);
            s.add(b + i, std::sin(2 * kPi * ph) * env * amp, pan);
        }
    }
    // A bell: inharmonic partials, bright and short.
    void chime(double t0, double hz, double amp, double pan = 0) {
        const double ratio[4] = {1.0, 2.76, 5.40, 8.93};
        const double gain[4] = {1.0, 0.5, 0.25, 0.12};
        for (int k = 0; k < 4; ++k) {
            if (hz * ratio[k] > 16000) break;  // no partials near Nyquist: they would alias
            tone(t0, hz * ratio[k], hz * ratio[k], 0.6, amp * gain[k], 7.0 + 4 * k, pan);
        }
    }
    // Noise through a swept band-pass (or low-pass, for rumbles).
    void noise(double t0, double dur, double hz0, double hz1, double amp, double q, double atk, double decay,
               bool band = true) {
        Svf f(q);
        size_t n = size_t(dur * kRate), b = at(t0);
        for (size_t i = 0; i < n; ++i) {
            double tt = double(i) / kRate, u = tt / dur;
            double env = std::min(1.0, tt / atk) * std::exp(-tt * decay) * std::min(1.0, (dur - tt) / 0.01);
            s.add(b + i, f.step(rng.bi(), hz0 * std::pow(hz1 / hz0, u), band) * env * amp, 0);
        }
    }
    void bubble(double t0, double hz, double amp) {  // a rising blip, like a bubble popping free
        tone(t0, hz, hz * 1.9, 0.07, amp, 30.0);
    }
    void room(double send) {
        Stereo wet = s;
        Reverb rv(0.70, 0.45);
        rv.process(s, wet, send);
        s = wet;
    }
    // Effects that come in bursts (shots, nets, coins, small deaths) sit lower, so that a
    // bomb's worth of them at once does not drive the mixer into clipping.
    Stereo done(double peak = 0.84) { scaleToPeak(s, peak); return s; }
};

using FxFn = std::function<Stereo(const std::string&)>;

const std::map<std::string, FxFn>& effects() {
    static const std::map<std::string, FxFn> m = {
        {"button_click.mp3", [](const std::string& n) {
             Fx f(n, 0.12);
             f.noise(0, 0.012, 4000, 2500, 0.4, 0.7, 0.0005, 200);
             f.tone(0, 1500, 1100, 0.08, 0.8, 45);
             return f.done(0.6);
         }},
        {"shot_shoot.mp3", [](const std::string& n) {  // a soft "pew"
             Fx f(n, 0.25);
             f.tone(0, 1500, 380, 0.2, 0.9, 14);
             f.tone(0, 3000, 760, 0.12, 0.2, 30);
             f.noise(0, 0.05, 6000, 2000, 0.25, 0.9, 0.001, 60);
             return f.done(0.55);
         }},
        {"shot_hit.mp3", [](const std::string& n) {  // the net lands: a splash and bubbles
             Fx f(n, 0.7);
             f.noise(0, 0.55, 3000, 500, 1.0, 0.6, 0.004, 7);
             for (int k = 0; k < 6; ++k) f.bubble(0.05 + 0.06 * k + 0.02 * f.rng.uni(), 500 + 500 * f.rng.uni(), 0.35);
             f.room(0.3);
             return f.done(0.55);
         }},
        {"drop_gold.mp3", [](const std::string& n) {  // a cascade of coin chimes
             Fx f(n, 1.1);
             for (int k = 0; k < 9; ++k) f.chime(0.06 * k + 0.015 * f.rng.uni(), 1900 + 900 * f.rng.uni(), 0.3, f.rng.bi() * 0.6);
             f.room(0.25);
             return f.done(0.55);
         }},
        {"click_prop_suc.mp3", [](const std::string& n) {
             Fx f(n, 0.8);
             f.chime(0, 1318.5, 0.5);
             f.chime(0.1, 1975.5, 0.5);
             f.room(0.3);
             return f.done();
         }},
        {"bomb.mp3", [](const std::string& n) {  // a deep boom
             Fx f(n, 2.2);
             f.tone(0, 90, 28, 1.6, 1.0, 2.5);
             f.noise(0, 1.8, 700, 60, 0.8, 1.2, 0.003, 2.8, false);
             f.noise(0, 0.15, 5000, 1500, 0.5, 0.8, 0.001, 25);
             f.room(0.5);
             return f.done(0.89);
         }},
        {"fly_gold.mp3", [](const std::string& n) {  // coins flying: a sparkling rise
             Fx f(n, 1.8);
             const int steps[10] = {0, 2, 4, 7, 9, 12, 14, 16, 19, 21};
             for (int k = 0; k < 10; ++k) f.chime(0.09 * k, midiHz(76 + steps[k]), 0.28, (k % 2) ? 0.4 : -0.4);
             f.noise(0, 1.2, 6000, 11000, 0.12, 0.5, 0.2, 2);
             f.room(0.4);
             return f.done();
         }},
        {"maplevel_unlock3.mp3", [](const std::string& n) {  // unlock: a little fanfare
             Fx f(n, 1.8);
             const int notes[4] = {60, 64, 67, 72};
             for (int k = 0; k < 4; ++k) pluck(f.s, f.at(0.08 * k), midiHz(notes[k] + 12), 0.6, 1.2, -0.3 + 0.2 * k, 0.8, f.rng);
             f.chime(0.34, midiHz(96), 0.35);
             f.tone(0.32, midiHz(60), midiHz(60), 1.2, 0.25, 2.5);
             f.room(0.45);
             return f.done();
         }},
        {"Tuibi.mp3", [](const std::string& n) {  // coins pushed: a rattle over a rumble
             Fx f(n, 1.0);
             f.noise(0, 0.8, 400, 200, 0.6, 1.0, 0.05, 3);
             for (int k = 0; k < 14; ++k) f.chime(0.05 * k + 0.02 * f.rng.uni(), 2200 + 1200 * f.rng.uni(), 0.18, f.rng.bi() * 0.5);
             return f.done(0.6);
         }},
        {"levelup.mp3", [](const std::string& n) {
             Fx f(n, 2.2);
             const int notes[6] = {60, 62, 64, 67, 69, 72};
             for (int k = 0; k < 6; ++k) pluck(f.s, f.at(0.07 * k), midiHz(notes[k] + 12), 0.5, 1.0, 0, 0.7, f.rng);
             for (int k : {72, 76, 79}) pad(f.s, f.at(0.42), midiHz(k), 0.5, 0.8, 0, 3000);
             f.chime(0.42, midiHz(96), 0.3);
             f.room(0.4);
             return f.done();
         }},
        {"lab_suc.mp3", [](const std::string& n) {
             Fx f(n, 1.6);
             for (int k : {67, 71, 74}) pad(f.s, 0, midiHz(k), 0.4, 0.25, 0, 3500);
             for (int k : {72, 76, 79}) pad(f.s, f.at(0.25), midiHz(k), 0.5, 0.5, 0, 3500);
             f.room(0.35);
             return f.done();
         }},
        {"lab_fail.mp3", [](const std::string& n) {  // two sinking notes
             Fx f(n, 1.3);
             f.tone(0, midiHz(64), midiHz(63), 0.35, 0.7, 4);
             f.tone(0.35, midiHz(60), midiHz(56), 0.8, 0.7, 3);
             f.room(0.3);
             return f.done(0.75);
         }},
        {"sound_player_in.mp3", [](const std::string& n) {
             Fx f(n, 0.8);
             f.noise(0, 0.6, 400, 4000, 0.9, 0.5, 0.3, 1);
             f.tone(0.35, 600, 1400, 0.3, 0.3, 6);
             return f.done(0.7);
         }},
        {"sound_player_out.mp3", [](const std::string& n) {
             Fx f(n, 0.8);
             f.noise(0, 0.6, 4000, 400, 0.9, 0.5, 0.02, 4);
             f.tone(0.0, 1400, 500, 0.3, 0.3, 6);
             return f.done(0.7);
         }},
    };
    return m;
}

// Fish death sounds: small fish pop, big fish splash and gulp, bosses crash with a chord.
Stereo fishDeath(const std::string& name) {
    Fx f(name, 1.6);
    auto has = [&](const char* s) { return name.find(s) != std::string::npos; };
    int variant = name[name.size() - 5] - '0';  // ..._N.mp3
    if (has("small")) {
        f.s = Stereo(size_t(0.45 * kRate));
        double base = 500.0 + 160.0 * variant;
        for (int k = 0; k < 3; ++k) f.bubble(0.05 * k, base * (1.0 + 0.35 * k), 0.6);
        f.noise(0, 0.15, 2500, 900, 0.4, 0.7, 0.002, 20);
        f.room(0.2);
        return f.done(0.55);
    }
    if (has("big")) {
        f.s = Stereo(size_t(0.9 * kRate));
        f.noise(0, 0.6, 1800, 300, 1.0, 0.7, 0.003, 6);
        f.tone(0.02, 220.0 / variant, 90.0 / variant, 0.4, 0.8, 7);
        for (int k = 0; k < 4; ++k) f.bubble(0.15 + 0.07 * k, 350 + 200 * f.rng.uni(), 0.3);
        f.room(0.3);
        return f.done(0.62);
    }
    if (has("huge")) {
        f.s = Stereo(size_t(1.3 * kRate));
        f.noise(0, 1.0, 1500, 150, 1.2, 0.8, 0.004, 3.5);
        f.noise(0, 0.8, 300, 60, 0.5, 1.2, 0.004, 4, false);
        f.tone(0, 110, 40, 0.8, 1.0, 4);
        for (int k = 0; k < 6; ++k) f.bubble(0.2 + 0.08 * k, 300 + 300 * f.rng.uni(), 0.25);
        f.room(0.4);
        return f.done(0.89);
    }
    // Boss: a low hit, a splash, a bright chord on top.
    f.tone(0, 100, 35, 1.0, 1.0, 3);
    f.noise(0, 1.2, 2000, 120, 1.0, 0.8, 0.003, 3);
    const int chordA[3] = {60, 64, 67}, chordB[3] = {57, 60, 64};
    const int* ch = variant == 1 ? chordA : chordB;
    for (int k = 0; k < 3; ++k) pad(f.s, f.at(0.05), midiHz(ch[k]), 0.35, 0.6, -0.4 + 0.4 * k, 2500);
    for (int k = 0; k < 5; ++k) f.chime(0.1 + 0.1 * k, midiHz(84 + 3 * k), 0.15, (k % 2) ? 0.5 : -0.5);
    f.room(0.5);
    return f.done(0.89);
}

// The play tracks last at least as long as the rotation plays them before switching.
const std::map<std::string, Song>& songs() {
    static const std::map<std::string, Song> m = {
        //                  root minor  secs  bars progression            drums swing cut  dens oct
        {"BGSound0.mp3", {62, false, 92.5, 40, {0, 5, 3, 4}, 1, 0.10, 2400, 0.34, 0}},
        {"BGSound1.mp3", {65, false, 146.5, 64, {0, 3, 5, 4, 0, 3, 1, 4}, 1, 0.16, 2000, 0.30, 0}},
        {"BGSound2.mp3", {60, false, 158.5, 64, {0, 2, 3, 4, 5, 3, 1, 4}, 1, 0.05, 2600, 0.36, 0}},
        {"BGSound3.mp3", {67, false, 137.5, 56, {0, 4, 5, 3}, 1, 0.12, 2200, 0.32, 0}},
        {"baozou.mp3", {57, true, 40.0, 24, {0, 5, 3, 4}, 2, 0.0, 3200, 0.50, 12}},
        {"BGSound4.ogg", {64, false, 72.0, 24, {0, 3, 5, 3}, 0, 0.0, 1600, 0.18, 0}},
    };
    return m;
}

std::vector<std::string> allNames() {
    std::vector<std::string> v;
    for (auto& kv : songs()) v.push_back(kv.first);
    for (auto& kv : effects()) v.push_back(kv.first);
    for (const char* d : {"fishdie_small_1.mp3", "fishdie_small_2.mp3", "fishdie_small_3.mp3", "fishdie_big_1.mp3",
                          "fishdie_big_2.mp3", "fishdie_huge_1.mp3", "fishdie_boss_1.mp3", "fishdie_boss_2.mp3"})
        v.push_back(d);
    return v;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
        for (auto& n : allNames()) std::printf("%s\n", n.c_str());
        return 0;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: soundgen NAME OUT.wav | soundgen --list\n");
        return 2;
    }
    std::string name = argv[1];
    Stereo s;
    int channels = 1;
    if (auto it = songs().find(name); it != songs().end()) {
        s = renderSong(name, it->second);
        channels = 2;
    } else if (auto e = effects().find(name); e != effects().end()) {
        s = e->second(name);
    } else if (name.rfind("fishdie_", 0) == 0) {
        s = fishDeath(name);
    } else {
        std::fprintf(stderr, "soundgen: no sound named %s\n", name.c_str());
        return 1;
    }
    if (!writeWav(argv[2], s, channels)) {
        std::fprintf(stderr, "soundgen: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
