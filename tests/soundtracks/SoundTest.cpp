// The generated sounds: made the same way twice, present for every name the manifest and
// "music.conf" give, decoded by the real SDL_mixer on SDL's dummy device, at sane levels,
// long enough for the music rotation, and seamless where they loop.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "data/CfgReader.h"

namespace fs = std::filesystem;

namespace {

const fs::path kRes = SEABRISK_RESOURCES_DIR;
const fs::path kSrc = SEABRISK_SOURCE_DIR;

std::vector<std::string> manifestNames(const fs::path& file) {
    std::vector<std::string> out;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        line = TrimString(line);
        if (!line.empty() && line[0] != '#') out.push_back(line);
    }
    return out;
}

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool isMusic(const std::string& name) {
    return name.rfind("BGSound", 0) == 0 || name == "baozou.mp3";
}

// Interleaved 16-bit stereo at 44.1 kHz, as the dummy device was opened.
struct Pcm {
    std::vector<int16_t> s;
    size_t frames() const { return s.size() / 2; }
};

class Mixer : public ::testing::Test {
 protected:
    static void SetUpTestSuite() {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
        ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
        int freq = 0, ch = 0;
        Uint16 fmt = 0;
        Mix_QuerySpec(&freq, &fmt, &ch);
        ASSERT_EQ(freq, 44100);
        ASSERT_EQ(ch, 2);
    }
    static void TearDownTestSuite() {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    static bool decode(const fs::path& p, Pcm& out) {
        Mix_Chunk* c = Mix_LoadWAV(p.c_str());
        if (!c) return false;
        const int16_t* d = reinterpret_cast<const int16_t*>(c->abuf);
        out.s.assign(d, d + c->alen / 2);
        Mix_FreeChunk(c);
        return true;
    }
};

TEST_F(Mixer, EveryManifestSoundExistsDecodesAndSitsAtASaneLevel) {
    auto names = manifestNames(kRes / "manifest" / "sounds.txt");
    ASSERT_FALSE(names.empty());
    for (const auto& n : names) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(fs::exists(kRes / n));
        Pcm pcm;
        ASSERT_TRUE(decode(kRes / n, pcm)) << Mix_GetError();
        ASSERT_GT(pcm.frames(), 44100u / 20);  // no effect shorter than 50 ms
        double peak = 0, sum = 0;
        size_t clipped = 0;
        for (int16_t v : pcm.s) {
            double a = std::abs(v) / 32768.0;
            peak = std::max(peak, a);
            sum += a * a;
            if (std::abs(v) >= 32767) ++clipped;
        }
        double rms = std::sqrt(sum / pcm.s.size());
        EXPECT_EQ(clipped, 0u);
        EXPECT_LT(peak, 0.95);                 // headroom kept through the encoder
        EXPECT_GT(peak, 0.3);                  // and nothing nearly silent
        EXPECT_GT(20 * std::log10(rms), -40.0);
    }
}

TEST_F(Mixer, MusicLastsAtLeastAsLongAsItIsPlayedBeforeASwitch) {
    // The rotation switches after 92, 146, 158 and 137 s; rampage runs its skill's seconds.
    CfgReader baozou;
    ASSERT_TRUE(baozou.Read((kRes / "fish_baozou.conf").string()));
    double rampage = CfgToIntList(baozou.sections["Skill"]["5"]).at(0);
    const std::map<std::string, double> minimum = {
        {"BGSound0.mp3", 92}, {"BGSound1.mp3", 146}, {"BGSound2.mp3", 158},
        {"BGSound3.mp3", 137}, {"baozou.mp3", rampage}, {"BGSound4.ogg", 30}};
    for (const auto& [name, secs] : minimum) {
        SCOPED_TRACE(name);
        Mix_Music* m = Mix_LoadMUS((kRes / name).c_str());
        ASSERT_NE(m, nullptr) << Mix_GetError();
        EXPECT_GE(Mix_MusicDuration(m), secs);
        Mix_FreeMusic(m);
    }
}

TEST_F(Mixer, LoopingMusicJoinsItsEndToItsStartWithoutAJump) {
    for (const auto& n : manifestNames(kRes / "manifest" / "sounds.txt")) {
        if (!isMusic(n)) continue;
        SCOPED_TRACE(n);
        Pcm pcm;
        ASSERT_TRUE(decode(kRes / n, pcm));
        for (int ch = 0; ch < 2; ++ch) {
            std::vector<int> steps;
            for (size_t i = 1; i < pcm.frames(); ++i)
                steps.push_back(std::abs(pcm.s[2 * i + ch] - pcm.s[2 * (i - 1) + ch]));
            std::sort(steps.begin(), steps.end());
            int typical = steps[steps.size() * 999 / 1000];
            int seam = std::abs(pcm.s[ch] - pcm.s[2 * (pcm.frames() - 1) + ch]);
            EXPECT_LE(seam, typical) << "channel " << ch;
            // Music right up to both ends: encoder delay or padding that the decoder failed
            // to drop shows as near silence in the first or last 10 ms, a gap at every loop.
            auto level = [&](size_t from, size_t n) {
                double s = 0;
                for (size_t i = from; i < from + n; ++i) s += double(pcm.s[2 * i + ch]) * pcm.s[2 * i + ch];
                return std::sqrt(s / n);
            };
            double whole = level(0, pcm.frames());
            EXPECT_GT(level(0, 441), 0.1 * whole) << "silent start";
            EXPECT_GT(level(pcm.frames() - 441, 441), 0.1 * whole) << "silent end";
        }
    }
}

TEST(SoundTables, EveryDeathSoundThatMusicConfNamesIsInTheManifest) {
    CfgReader r;
    ASSERT_TRUE(r.Read((kRes / "music.conf").string()));
    auto names = manifestNames(kRes / "manifest" / "sounds.txt");
    std::set<std::string> manifest(names.begin(), names.end());
    ASSERT_FALSE(r.sections["Music"].empty());
    for (const auto& [key, base] : r.sections["Music"]) {
        SCOPED_TRACE(key);
        EXPECT_NE(CfgToInt(key), -1);
        EXPECT_TRUE(manifest.count(base + ".mp3"));
        EXPECT_TRUE(fs::exists(kRes / (base + ".mp3")));
    }
}

TEST(SoundTables, ManifestMatchesWhatTheSynthesiserMakes) {
    // The build makes exactly the manifest's sounds; a name soundgen cannot make fails here
    // rather than as a missing file at play time.
    const fs::path gen = kRes.parent_path() / "tools" / "soundgen" / "soundgen";
    ASSERT_TRUE(fs::exists(gen));
    fs::path tmp = fs::temp_directory_path() / ("soundtracks_list_" + std::to_string(getpid()));
    ASSERT_EQ(std::system((gen.string() + " --list > " + tmp.string()).c_str()), 0);
    auto made = manifestNames(tmp);
    fs::remove(tmp);
    auto listed = manifestNames(kRes / "manifest" / "sounds.txt");
    std::sort(made.begin(), made.end());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(made, listed);
}

TEST(SoundBuild, SecondRunWritesByteIdenticalFiles) {
    // Run the build's own pipeline again into a fresh folder and compare with what the
    // build wrote: any clock, unseeded draw or encoder stamp shows up as a difference.
    const fs::path gen = kRes.parent_path() / "tools" / "soundgen" / "soundgen";
    const fs::path script = kSrc / "tools" / "soundgen" / "encode.sh";
    fs::path dir = fs::temp_directory_path() / ("soundtracks_rerun_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    auto names = manifestNames(kRes / "manifest" / "sounds.txt");
    std::vector<std::future<int>> jobs;
    for (const auto& n : names) {
        std::string cmd = "sh '" + script.string() + "' '" + gen.string() + "' '" + n + "' '" +
                          (dir / n).string() + "' '" + (dir / "tmp").string() + "'";
        jobs.push_back(std::async(std::launch::async, [cmd] { return std::system(cmd.c_str()); }));
        if (jobs.size() == 4) {  // a few at a time: the machine is shared
            for (auto& j : jobs) EXPECT_EQ(j.get(), 0);
            jobs.clear();
        }
    }
    for (auto& j : jobs) EXPECT_EQ(j.get(), 0);
    for (const auto& n : names) {
        SCOPED_TRACE(n);
        std::string again = slurp(dir / n);
        ASSERT_FALSE(again.empty());
        EXPECT_TRUE(again == slurp(kRes / n));
    }
    fs::remove_all(dir);
}

}  // namespace
