// The SDL output against SDL's disk driver, which records exactly what the
// device played, and against a driver that does not exist (no sound card).
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/base/log.h"
#include "platform/sound/sdl_sound.h"
#include "tests/sound/wave_builder.h"

namespace {

using namespace soundtest;
using namespace std::chrono_literals;
using platform::module::Module;
using platform::module::ResourceEntry;
using platform::module::ResType;
using platform::sound::SdlSoundOutput;
using platform::sound::SND_ASYNC;
using platform::sound::SND_FILENAME;
using platform::sound::SND_NODEFAULT;
using platform::sound::SND_RESOURCE;

// With SND_ASYNC the call returns while the sound plays, so tests using these flags call
// WaitForSilence before they read the recording.
constexpr DWORD kResourceFlags = SND_RESOURCE | SND_NODEFAULT | SND_ASYNC;
constexpr DWORD kFileFlags = SND_FILENAME | SND_NODEFAULT | SND_ASYNC;
constexpr int kRate = platform::sound::kDeviceRate;

// Global because the log sink is a plain function, which cannot reach the fixture. SetUp empties
// it for each test.
std::vector<std::string> g_log;
// The line is copied, since a string_view does not own its text.
void Capture(std::string_view line) {
    g_log.emplace_back(line);
}

// A wave already in the device format: `seconds` of stereo frames, each
// frame's left and right samples taken from `sample(i)`.
template <class F>
Bytes DeviceWave(double seconds, F sample) {
    // `sample` is called twice per frame, so it must give the same value for the same index or the
    // two channels would differ.
    Bytes pcm;
    const int frames = static_cast<int>(seconds * kRate);
    for (int i = 0; i < frames; ++i) {
        Put16(pcm, static_cast<std::uint16_t>(sample(i)));
        Put16(pcm, static_cast<std::uint16_t>(sample(i)));
    }
    // PCM, two channels, 16 bits: each frame is 4 bytes.
    return Wave({1, 2, static_cast<std::uint32_t>(kRate), 16}, pcm);
}

// A stretch of equal non-silent frames in the recording.
struct Stretch {
    int value;
    int frames;
};

// The calls must come back; a hang fails the test instead of stalling CI.
template <class F>
auto Within(std::chrono::seconds limit, F f) {
    // std::launch::async forces a separate thread. A deferred call would not start until get(),
    // and the wait could not measure it.
    auto result = std::async(std::launch::async, f);
    if (result.wait_for(limit) != std::future_status::ready) {
        std::fprintf(stderr, "call did not return within %lld s\n",
                     static_cast<long long>(limit.count()));
        // The future's destructor would wait for the hung call, so returning or throwing would
        // hang as well. _Exit ends the whole test program without running destructors or TearDown.
        std::_Exit(1);
    }
    return result.get();
}

// Each test gets an empty directory, SDL's disk driver pointed at a file in it, and a captured
// log. The output under test is created at the first call of Output(), which leaves a test time to
// choose another driver. After that the same object serves the whole test.
class SdlOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running side by side apart. Tests in one process
        // share the name one after another, so TearDown has to delete the directory.
        m_dir =
            std::filesystem::temp_directory_path() / ("purrl-sound-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
        m_recording = (m_dir / "played.raw").string();
        // Read when SDL starts and when the device opens: set before both.
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", m_recording.c_str(), 1);
        g_log.clear();
        purrl::log::ResetForTesting();
        purrl::log::SetSink(&Capture);
    }
    void TearDown() override {
        // The output goes first, while the log sink and the recording's directory still exist.
        // Left to the fixture's destructor, it would outlive the waves and the module, which are
        // declared after it.
        m_output.reset();
        purrl::log::SetSink(nullptr);
        std::filesystem::remove_all(m_dir);
    }

    SdlSoundOutput& Output() {
        if (!m_output) m_output = std::make_unique<SdlSoundOutput>(100ms);
        return *m_output;
    }
    // A module holding the given waves under the given names.
    const Module* Resources(std::vector<std::pair<const char*, Bytes>> waves) {
        // The entries point at the names and bytes, so the waves are moved into their member
        // before a pointer is taken. A second call replaces the waves and rebuilds the same module
        // in place; earlier sounds must be over by then.
        m_waves = std::move(waves);
        m_entries.clear();
        for (auto& [name, bytes] : m_waves)
            m_entries.push_back({ResType::Wave, 0, name, bytes.data(), bytes.size()});
        m_module = Module(m_entries);
        return &m_module;
    }
    // Writes the bytes into the test's directory and returns the full path. The temporary stream
    // is closed before the return, so the file is complete when it is played.
    std::string File(const char* name, const Bytes& bytes) {
        std::string path = (m_dir / name).string();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    // Fails if the device is still open after 10 seconds. The ASSERT leaves just this helper, and
    // the calling test carries on. Reading the recording before this point could miss its end.
    void WaitForSilence() { ASSERT_TRUE(Output().WaitUntilClosed(10s)); }

    // The recording as 16-bit samples, left and right interleaved.
    std::vector<std::int16_t> Recording() const {
        // If the recording does not exist, the result is empty.
        std::ifstream in(m_recording, std::ios::binary);
        std::vector<char> raw((std::istreambuf_iterator<char>(in)), {});
        // An odd last byte is dropped. The copy below takes the samples in the machine's own byte
        // order and is skipped when there are none, as data() may then be null.
        std::vector<std::int16_t> samples(raw.size() / 2);
        if (!samples.empty()) std::memcpy(samples.data(), raw.data(), samples.size() * 2);
        return samples;
    }
    // The non-silent stretches of the recording (left channel), in order.
    std::vector<Stretch> Stretches() const {
        std::vector<std::int16_t> s = Recording();
        std::vector<Stretch> runs;
        for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
            // Silence is skipped here, but it still ends a run through the check of s[i - 2]
            // below. Left samples of 0 5 5 0 5 7 give the runs {5, 2}, {5, 1} and {7, 1}. At i = 0
            // the list of runs is empty, so s[i - 2] is not evaluated.
            if (s[i] == 0) continue;
            if (runs.empty() || runs.back().value != s[i] || s[i - 2] == 0)
                runs.push_back({s[i], 0});
            ++runs.back().frames;
        }
        return runs;
    }

    std::filesystem::path m_dir;
    std::string m_recording;
    std::unique_ptr<SdlSoundOutput> m_output;
    std::vector<std::pair<const char*, Bytes>> m_waves;
    std::vector<ResourceEntry> m_entries;
    Module m_module;
};

TEST_F(SdlOutputTest, PlaysAResourceExactlyAndThenReleasesTheDevice) {
    // A ramp that never touches zero, so every frame is recognisable.
    Bytes wave = DeviceWave(0.2, [](int i) { return 1 + i % 20000; });
    // The module gets its own copy of the wave, so the original stays available for the comparison
    // below.
    const Module* module = Resources({{"SND_T", wave}});
    EXPECT_EQ(Output().PlaySoundA("SND_T", module, kResourceFlags), TRUE);
    EXPECT_TRUE(Output().IsDeviceOpen());
    WaitForSilence();

    std::vector<std::int16_t> played = Recording();
    // The samples start after 44 bytes: 12 of RIFF header, 24 of format chunk and 8 of data chunk
    // header.
    const auto* pcm = reinterpret_cast<const std::int16_t*>(wave.data() + 44);
    const std::size_t count = (wave.size() - 44) / 2;
    // The search demands the whole wave in one piece, without a gap or a changed sample. As the
    // wave holds no zeros, the count then shows that nothing but silence was recorded around it.
    EXPECT_NE(std::search(played.begin(), played.end(), pcm, pcm + count), played.end());
    EXPECT_EQ(std::count_if(played.begin(), played.end(), [](auto v) { return v != 0; }),
              static_cast<std::ptrdiff_t>(count));

    // Closed means closed: nothing more is written once the sound is over.
    auto size = std::filesystem::file_size(m_recording);
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(std::filesystem::file_size(m_recording), size);
    EXPECT_TRUE(g_log.empty());
}

TEST_F(SdlOutputTest, ConvertsAnEightBitMonoFileToTheDeviceFormat) {
    // 8-bit samples are unsigned around 128: 0xC0 is 192, 64 above the middle, or 64 * 256 = 16384
    // in 16 bits. That is well above the threshold of 12000 below. 22050 / 4 samples last a
    // quarter of a second.
    std::string path = File("miaow.wav", Wave({1, 1, 22050, 8}, Bytes(22050 / 4, 0xC0)));
    EXPECT_EQ(Output().PlaySoundA(path.c_str(), nullptr, kFileFlags), TRUE);
    WaitForSilence();

    std::vector<std::int16_t> s = Recording();
    int loud = 0;
    for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
        EXPECT_EQ(s[i], s[i + 1]) << "mono must reach both channels alike";
        if (s[i] > 12000) ++loud;
    }
    // A quarter of a second at the device rate, give or take the resampler's edges.
    EXPECT_NEAR(loud, kRate / 4, kRate / 100);
}

TEST_F(SdlOutputTest, TheNewestRequestCutsOffTheSoundStillPlaying) {
    // Each sound holds one constant level, so Stretches() shows it as a single run whose value
    // tells which sound it is.
    Bytes first = DeviceWave(1.0, [](int) { return 5000; });
    Bytes second = DeviceWave(0.3, [](int) { return -7000; });
    struct Case {
        const char* name;
        const char* sound;
        DWORD flags;
        BOOL result;
        std::vector<int> after;  // the runs that follow the cut-off sound
    };
    // Each request comes while SND_A is playing. The last one shows that a request which fails
    // still ends the sound before it.
    const Case cases[] = {
        {"another sound", "SND_B", kResourceFlags, TRUE, {-7000}},
        {"a null sound stops", nullptr, kResourceFlags, TRUE, {}},
        {"a sound that fails", "SND_MISSING", kResourceFlags, FALSE, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilding the module frees the old waves; the wait at the end of the previous round
        // ensures that nothing is still playing from them.
        const Module* module = Resources({{"SND_A", first}, {"SND_B", second}});
        ASSERT_EQ(Output().PlaySoundA("SND_A", module, kResourceFlags), TRUE);
        std::this_thread::sleep_for(200ms);
        EXPECT_EQ(Output().PlaySoundA(c.sound, module, c.flags), c.result);
        WaitForSilence();

        std::vector<Stretch> runs = Stretches();
        // The disk driver starts its file anew when the device opens, so the runs belong to this
        // case alone. The ASSERT also guards the access to runs[1] below.
        ASSERT_EQ(runs.size(), 1 + c.after.size());
        EXPECT_EQ(runs[0].value, 5000);
        // The cut comes after about 200 ms of a one-second sound. The bounds of 20 ms and 700 ms
        // leave room for buffering and a slow machine.
        EXPECT_GT(runs[0].frames, kRate / 50);
        EXPECT_LT(runs[0].frames, kRate * 7 / 10) << "the first sound was not cut off";
        if (!c.after.empty()) {
            EXPECT_EQ(runs[1].value, c.after[0]);
            EXPECT_EQ(runs[1].frames, kRate * 3 / 10) << "the new sound plays whole";
        }
    }
}

TEST_F(SdlOutputTest, EveryFailureIsSilentAndSaysWhy) {
    // Opening a FIFO for reading normally blocks until a writer appears, and there is none here. A
    // loader that opened it that way would hang, which is why the calls below go through Within.
    std::string fifo = (m_dir / "fifo.wav").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    Bytes good = Wave({1, 1, 22050, 8}, Bytes(2000, 0xC0));
    // 30 bytes are the 12-byte RIFF header, the 8-byte chunk header and 10 of the 16 format bytes.
    Bytes truncated(good.begin(), good.begin() + 30);  // cut inside the format chunk
    std::string notWave = File("notes.wav", Bytes{'m', 'i', 'a', 'o', 'w', '\n'});
    std::string cut = File("cut.wav", truncated);
    std::string missing = (m_dir / "missing.wav").string();
    const Module* module = Resources({{"SND_1", good}, {"SND_CUT", truncated}});

    struct Case {
        const char* name;
        std::string sound;
        const Module* module;
        DWORD flags;
        std::string logged;  // part of the one line written
    };
    const Case cases[] = {
        {"missing file", missing, nullptr, kFileFlags, missing},
        {"not a wave", notWave, nullptr, kFileFlags, "not a RIFF wave"},
        {"truncated wave", cut, nullptr, kFileFlags, "format chunk runs past"},
        {"FIFO", fifo, nullptr, kFileFlags, "not a regular file"},
        {"empty file name", "", nullptr, kFileFlags, "no file name"},
        {"unknown resource", "SND_9", module, kResourceFlags, "\"SND_9\" not played"},
        {"truncated resource", "SND_CUT", module, kResourceFlags, "format chunk runs past"},
        {"resource without a module", "SND_1", nullptr, kResourceFlags, "no module"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_log.clear();
        // The call runs on another thread and may log there; Within returns after it has finished,
        // so g_log can be read here.
        BOOL played =
            Within(5s, [&] { return Output().PlaySoundA(c.sound.c_str(), c.module, c.flags); });
        EXPECT_EQ(played, FALSE);
        EXPECT_FALSE(Output().IsDeviceOpen());
        // Exactly one line per failure. The ASSERT also protects g_log[0] below.
        ASSERT_EQ(g_log.size(), 1u);
        EXPECT_NE(g_log[0].find(c.logged), std::string::npos) << g_log[0];
    }
    // Checked once after the loop: none of the failed requests left a sample in the recording.
    EXPECT_TRUE(Stretches().empty());
}

TEST_F(SdlOutputTest, WithoutAsyncTheCallReturnsWhenTheSoundIsOver) {
    const Module* module = Resources({{"SND_T", DeviceWave(0.3, [](int) { return 900; })}});
    auto start = std::chrono::steady_clock::now();
    // The flags leave out SND_ASYNC. The sound lasts 300 ms, and the limit of 250 ms allows for
    // some slack in timing.
    EXPECT_EQ(Output().PlaySoundA("SND_T", module, SND_RESOURCE | SND_NODEFAULT), TRUE);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 250ms);
}

TEST_F(SdlOutputTest, NoSoundOutputReportsFailureAtOnce) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    // The driver was replaced before the first call of Output(), so the output never sees the disk
    // driver that SetUp chose.
    const Module* module = Resources({{"SND_1", Wave({1, 1, 22050, 8}, Bytes(2000, 0xC0))}});
    // The second attempt shows that a request after a failed one also returns FALSE within the
    // limit, not just the first.
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(Output().PlaySoundA("SND_1", module, kResourceFlags), FALSE);
        EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    }
    EXPECT_EQ(Output().PlaySoundA(nullptr, nullptr, 0), TRUE) << "stopping nothing succeeds";
    ASSERT_FALSE(g_log.empty());
    EXPECT_NE(g_log[0].find("sound is off"), std::string::npos) << g_log[0];

    // The dummy driver of CI: a device exists, so playback starts.
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // This is the same output object that failed above, so an earlier failure must not switch
    // sound off for good.
    EXPECT_EQ(Output().PlaySoundA("SND_1", module, kResourceFlags), TRUE);
}

}  // namespace
