// The wave reader and the file loader on hand-made, mostly hostile input.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "platform/sound/wave.h"
#include "platform/sound/wave_file.h"
#include "tests/sound/wave_builder.h"

namespace {

using namespace soundtest;
using platform::sound::ParseWave;
using platform::sound::WaveFormat;

// 0x80 is the middle of the unsigned 8-bit range, that is, silence.
const Bytes kSamples8(100, 0x80);
const Bytes kSamples16(400, 0x11);  // 100 stereo 16-bit frames
// The order is tag, channels, rate, bits. The block align is left to FmtBody, which derives 1 * 8
// / 8 = 1 here and 2 * 16 / 8 = 4 for the stereo format.
const Fmt kMono8{1, 1, 22050, 8};
const Fmt kStereo16{1, 2, 44100, 16};

struct Good {
    const char* name;
    Bytes file;
    // The order differs from Fmt: channels, bits, rate.
    WaveFormat format;
    // What remains after trimming to whole blocks, which can be less than the data chunk states or
    // holds.
    std::size_t sampleBytes;
};

TEST(ParseWave, AcceptsPlainPcmForms) {
    // Two cases trim with a block of 4 bytes: 10 bytes with a stated length of 0xFFFFFFFF, and 11
    // bytes with a true one, both leave 8. The LIST chunk has 3 bytes and a pad byte; a reader
    // that forgot the pad would look for the next chunk one byte too early.
    const Good cases[] = {
        {"8-bit mono 22050", Wave(kMono8, kSamples8), {1, 8, 22050}, 100},
        {"16-bit stereo 44100", Wave(kStereo16, kSamples16), {2, 16, 44100}, 400},
        {"rate 8000", Wave({1, 1, 8000, 8}, kSamples8), {1, 8, 8000}, 100},
        {"96000", Wave({1, 2, 96000, 16}, kSamples16), {2, 16, 96000}, 400},
        {"extensible PCM",
         Riff({Chunk("fmt ", ExtensibleFmtBody(kStereo16, 1)), Chunk("data", kSamples16)}),
         {2, 16, 44100},
         400},
        {"18-byte fmt with cbSize",
         Riff({Chunk("fmt ",
                     [] {
                         Bytes b = FmtBody(kMono8);
                         // Two more bytes, an extension size of zero, bring the format body from
                         // 16 to 18.
                         Put16(b, 0);
                         return b;
                     }()),
               Chunk("data", kSamples8)}),
         {1, 8, 22050},
         100},
        {"odd chunk padded before fmt, empty chunk after",
         Riff({Chunk("LIST", Bytes{1, 2, 3}), Chunk("fmt ", FmtBody(kMono8)), Chunk("fact", {}),
               Chunk("data", kSamples8)}),
         {1, 8, 22050},
         100},
        {"riff length zero, as streaming writers leave it",
         Riff({Chunk("fmt ", FmtBody(kMono8)), Chunk("data", kSamples8)}, 0),
         {1, 8, 22050},
         100},
        {"data length past the end: whole blocks that exist",
         Riff({Chunk("fmt ", FmtBody(kStereo16)), Chunk("data", Bytes(10, 1), 0xFFFFFFFF)}),
         {2, 16, 44100},
         8},
        {"odd data length trimmed to whole blocks",
         Riff({Chunk("fmt ", FmtBody(kStereo16)), Chunk("data", Bytes(11, 1))}),
         {2, 16, 44100},
         8},
        {"chunks after the data are never read",
         [] {
             Bytes b = Wave(kMono8, kSamples8);
             // This would fail twice if it were read: it is a second format chunk, and its length
             // runs far past the end.
             Bytes junk = Chunk("fmt ", Bytes{1}, 0xFFFFFF00);
             b.insert(b.end(), junk.begin(), junk.end());
             return b;
         }(),
         {1, 8, 22050},
         100},
    };
    for (const Good& c : cases) {
        SCOPED_TRACE(c.name);
        std::string_view reason;
        // The samples are a view into c.file and not a copy, so the file has to outlive the
        // result.
        auto wave = ParseWave(c.file, &reason);
        ASSERT_TRUE(wave.has_value()) << reason;
        EXPECT_EQ(wave->format, c.format);
        EXPECT_EQ(wave->samples.size(), c.sampleBytes);
        // The samples lie inside the file and start with the data chunk's body.
        EXPECT_GE(wave->samples.data(), c.file.data());
        EXPECT_LE(wave->samples.data() + wave->samples.size(), c.file.data() + c.file.size());
        // The 8 bytes before the samples are the data chunk's tag and its length, so stepping back
        // 8 must land on "data".
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(wave->samples.data()) - 8, 4), "data");
    }
}

struct Bad {
    const char* name;
    Bytes file;
    // A fragment is enough, so the rest of the wording can change without breaking the test.
    const char* reason;  // a part of the logged reason
};

// The 400 sample bytes stay the same for each format, so the data is never empty and the fault
// lies in the format alone.
Bytes WithFmt(Fmt f) {
    return Wave(f, kSamples16);
}

TEST(ParseWave, RejectsWhatItCannotPlay) {
    Bytes truncatedFmt = Wave(kMono8, kSamples8);
    // Keeps the RIFF header, the chunk header and 10 of the 16 format bytes. The stated chunk
    // length stays 16 and now points past the end.
    truncatedFmt.resize(12 + 8 + 10);
    // Each case should fail for one reason. "0 channels" and "0 bits" state a block align of 1,
    // because the derived one would be 0 and thus a second fault. Rates 7999 and 96001 lie just
    // outside the 8000 and 96000 accepted above. The junk chunk's length is chosen to overflow:
    // its body starts at offset 20, and 20 + 0xFFFFFFF0 wraps to 4 in 32 bits. The text file has
    // 13 bytes, enough for a RIFF header, so its tag and not its length must give it away.
    const Bad cases[] = {
        {"empty", {}, "not a RIFF wave"},
        {"header only", Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0}, "not a RIFF wave"},
        {"big-endian RIFX",
         [] {
             Bytes b = Wave(kMono8, kSamples8);
             // Changes the tag from RIFF to RIFX and leaves the lengths little-endian.
             b[3] = 'X';
             return b;
         }(),
         "not a RIFF wave"},
        {"RIFF but not WAVE",
         [] {
             Bytes b = Wave(kMono8, kSamples8);
             // Offset 8 is the first letter of the form type, after the RIFF tag and its length.
             b[8] = 'A';
             return b;
         }(),
         "not a RIFF wave"},
        {"text file", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'c', 'a', 't', '\n', 0, 0, 0},
         "not a RIFF wave"},
        {"no chunks", Riff({}), "no format chunk"},
        {"no fmt", Riff({Chunk("data", kSamples8)}), "before the format"},
        {"no data", Riff({Chunk("fmt ", FmtBody(kMono8))}), "no data chunk"},
        {"data before fmt", Riff({Chunk("data", kSamples8), Chunk("fmt ", FmtBody(kMono8))}),
         "before the format"},
        {"fmt cut off by the end of the file", truncatedFmt, "format chunk runs past"},
        {"fmt too short", Riff({Chunk("fmt ", Bytes(14, 1)), Chunk("data", kSamples8)}),
         "too short"},
        {"fmt zero size", Riff({Chunk("fmt ", {}), Chunk("data", kSamples8)}), "too short"},
        {"absurd chunk size before fmt",
         Riff({Chunk("junk", Bytes(4, 0), 0xFFFFFFF0), Chunk("fmt ", FmtBody(kMono8)),
               Chunk("data", kSamples8)}),
         "no format chunk"},
        {"second fmt",
         Riff({Chunk("fmt ", FmtBody(kMono8)), Chunk("fmt ", FmtBody(kStereo16)),
               Chunk("data", kSamples8)}),
         "second format"},
        {"ADPCM", WithFmt({2, 1, 22050, 4, 256}), "not PCM"},
        {"IEEE float", WithFmt({3, 2, 44100, 32}), "not PCM"},
        {"mu-law", WithFmt({7, 1, 8000, 8}), "not PCM"},
        {"extensible float",
         Riff({Chunk("fmt ", ExtensibleFmtBody({1, 2, 44100, 32}, 3)), Chunk("data", kSamples16)}),
         "not PCM"},
        {"extensible without its extension",
         Riff({Chunk("fmt ", FmtBody({0xFFFE, 2, 44100, 16})), Chunk("data", kSamples16)}),
         "extensible format chunk too short"},
        {"0 channels", WithFmt({1, 0, 22050, 8, 1}), "channel"},
        {"6 channels", WithFmt({1, 6, 22050, 16}), "channel"},
        {"24 bits", WithFmt({1, 2, 44100, 24}), "sample size"},
        {"0 bits", WithFmt({1, 1, 22050, 0, 1}), "sample size"},
        {"rate 7999", WithFmt({1, 1, 7999, 8}), "sample rate"},
        {"rate 96001", WithFmt({1, 1, 96001, 8}), "sample rate"},
        {"rate 0", WithFmt({1, 1, 0, 8}), "sample rate"},
        {"block align mismatch", WithFmt({1, 2, 44100, 16, 2}), "block align"},
        {"block align zero", WithFmt({1, 1, 22050, 8, 0}), "block align"},
        {"empty data", Wave(kMono8, {}), "no sample data"},
        {"less than one block", Wave(kStereo16, Bytes(3, 1)), "no sample data"},
        {"data header cut",
         [] {
             Bytes b = Wave(kMono8, kSamples8);
             // 12 bytes of RIFF header, 24 of format chunk and 6 of the 8 that a data chunk header
             // needs.
             b.resize(12 + 24 + 6);
             return b;
         }(),
         "no data chunk"},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.name);
        std::string_view reason;
        EXPECT_FALSE(ParseWave(c.file, &reason).has_value());
        // Checking the reason shows that the wave was refused for the intended fault and not for
        // some other one.
        EXPECT_NE(reason.find(c.reason), std::string_view::npos) << reason;
    }
}

class ReadWaveFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's
        // directory.
        m_dir =
            std::filesystem::temp_directory_path() / ("purrl-wave-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    // Returns a temporary string. Its c_str() is good until the end of the calling statement,
    // which is how the tests use it.
    std::string Path(const char* name) const { return (m_dir / name).string(); }
    std::filesystem::path m_dir;
};

TEST_F(ReadWaveFileTest, ReadsARegularFileWhole) {
    Bytes wave = Wave(kMono8, kSamples8);
    // The temporary stream closes at the end of the statement, so the whole file is on disk before
    // it is read back.
    std::ofstream(Path("a.wav"), std::ios::binary)
        .write(reinterpret_cast<const char*>(wave.data()),
               static_cast<std::streamsize>(wave.size()));
    std::string why;
    auto bytes = platform::sound::ReadWaveFile(Path("a.wav").c_str(), &why);
    ASSERT_TRUE(bytes.has_value()) << why;
    EXPECT_EQ(*bytes, wave);
}

TEST_F(ReadWaveFileTest, RefusesWhatIsNotASmallRegularFile) {
    // No process ever writes to this FIFO, so a loader that waited for data would hang the test.
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
    std::filesystem::create_directory(Path("dir"));
    {
        // Sparse: one byte over the cap without writing 16 MiB.
        std::ofstream(Path("big.wav"));
        // Just one byte above the limit, so the case fails if the comparison is off by one.
        std::filesystem::resize_file(Path("big.wav"), platform::sound::kMaxWaveFileBytes + 1);
    }
    struct Case {
        std::string path;
        const char* reason;
    };
    // /dev/zero never ends, so it has to be refused by its type and not by counting bytes as they
    // are read. The empty path is told apart from a missing file by its own message.
    const Case cases[] = {
        {"", "no file name"},
        {Path("missing.wav"), "No such file"},
        {Path("fifo"), "not a regular file"},  // must return at once, with no writer
        {Path("dir"), "not a regular file"},
        {"/dev/zero", "not a regular file"},
        {Path("big.wav"), "16 MiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string why;
        EXPECT_FALSE(platform::sound::ReadWaveFile(c.path.c_str(), &why).has_value());
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
    std::string why;
    // A null path must be refused as well, without being read as a string. The wording of the
    // reason is left open here.
    EXPECT_FALSE(platform::sound::ReadWaveFile(nullptr, &why).has_value());
}

}  // namespace
