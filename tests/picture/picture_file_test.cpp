/*
 * Checks CDIB's reader: what a new picture holds, how good files of each header kind and depth are
 * taken in, and how bad ones are turned away. Most tests describe a file in a PictureSpec, let
 * MakePicture write it, read it from memory and compare the stored header, table and pixels with
 * the bytes at computed offsets. Refused files make Read return false and log one line, while
 * device errors come out as exceptions. In both cases a Snapshot taken beforehand must equal the
 * picture afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "picture/picture_file.h"
#include "picture_bytes.h"
#include "platform/base/log.h"
#include "platform/files/file.h"

using platform::files::File;
using platform::files::FileError;
using platform::files::FileException;
using platform::files::MemoryFile;

namespace {

// Everything a CDIB holds, to show that a rejected read changed nothing.
struct Snapshot {
    // Copies rather than pointers, so a later read cannot change them. The info part covers
    // kInfoSize bytes, header and colour table together.
    std::vector<BYTE> info, bits;
    explicit Snapshot(const CDIB& d)
        : info(d.Info(), d.Info() + CDIB::kInfoSize), bits(d.Bits(), d.Bits() + d.BitsSize()) {}
    friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

// The path matters: the test of malformed files looks for it in the log line.
BOOL ReadBytes(CDIB& dib, const std::vector<std::uint8_t>& bytes) {
    MemoryFile file(bytes, "/pictures/test.pur");
    return dib.Read(&file);
}

// Copies the bytes because an offset into a byte block need not be aligned for a DWORD. Offset 12
// packs two fields, with planes in the low half and bits per pixel in the high half.
DWORD HeaderField(const CDIB& d, std::size_t offset) {
    DWORD v;
    std::memcpy(&v, d.Info() + offset, 4);
    return v;
}

// Collects log lines in a list so that tests can count them, or show that there were none.
class PictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        purrl::log::ResetForTesting();
        purrl::log::SetSink([](std::string_view line) { Lines().emplace_back(line); });
        Lines().clear();
    }
    // Takes the sink away so that later tests do not write into this list.
    void TearDown() override { purrl::log::SetSink(nullptr); }
    // The sink is a lambda without captures, so it reaches the list through this static function.
    // The list outlives each test, which is why SetUp clears it.
    static std::vector<std::string>& Lines() {
        static std::vector<std::string> lines;
        return lines;
    }
};

}  // namespace

TEST_F(PictureTest, NewPictureIsBlackSixteenBySixteenWithGreyRamp) {
    CDIB dib;
    EXPECT_EQ(dib.Width(), 16);
    EXPECT_EQ(dib.Height(), 16);
    EXPECT_EQ(dib.NumColors(), 256);
    const gdi::RGBQUAD* t = dib.ColorTable();
    // The table starts directly after the 40-byte header in the same block.
    ASSERT_EQ(reinterpret_cast<const BYTE*>(t), dib.Info() + 40);
    EXPECT_EQ(t[128].rgbRed, 128);
    EXPECT_EQ(t[128].rgbGreen, 128);
    EXPECT_EQ(t[128].rgbBlue, 128);
    EXPECT_EQ(t[255].rgbRed, 255);
    EXPECT_EQ(t[0].rgbReserved, 0);
    ASSERT_EQ(dib.BitsSize(), 256u);
    EXPECT_EQ(std::vector<BYTE>(dib.Bits(), dib.Bits() + 256), std::vector<BYTE>(256, 0));
    EXPECT_EQ(HeaderField(dib, 0), 40u);
    EXPECT_EQ(HeaderField(dib, 12) & 0xFFFF, 1u);  // planes
    EXPECT_EQ(HeaderField(dib, 12) >> 16, 8u);     // bits per pixel
}

TEST_F(PictureTest, CreatePadsRowsToFourBytes) {
    CDIB dib;
    ASSERT_TRUE(dib.Create(5, 3));
    // Five bytes pad to 8 per row, times 3 rows.
    EXPECT_EQ(dib.BitsSize(), 24u);
    EXPECT_EQ(dib.Width(), 5);
    EXPECT_EQ(dib.Height(), 3);
}

TEST_F(PictureTest, ReadsEightBitPictureWithFullTable) {
    const PictureSpec layout{.width = 5, .height = 3};
    const auto bytes = MakePicture(layout);
    // Description 30, file header 14, info header 40, table 256 x 4 = 1024, and three rows of 5
    // bytes padded to 8. The table therefore starts at 30 + 14 + 40 = 84.
    ASSERT_EQ(bytes.size(), 30u + 14 + 40 + 1024 + 8 * 3);
    CDIB dib;
    ASSERT_TRUE(ReadBytes(dib, bytes));
    EXPECT_EQ(dib.Width(), 5);
    EXPECT_EQ(dib.Height(), 3);
    ASSERT_EQ(dib.NumColors(), 256);
    EXPECT_EQ(0, std::memcmp(dib.ColorTable(), bytes.data() + 84, 1024));
    ASSERT_EQ(dib.BitsSize(), 24u);
    EXPECT_EQ(0, std::memcmp(dib.Bits(), bytes.data() + 84 + 1024, 24));
    EXPECT_TRUE(Lines().empty());
}

TEST_F(PictureTest, ClrUsedLimitsTheTableAndOffBitsCountsFromTheBitmap) {
    // 20 entries at 84..163, then a gap: bfOffBits 1078 puts the pixels at 1108.
    PictureSpec layout{.width = 4, .height = 2, .clrUsed = 20};
    // File header, info header and 20 entries take 134 bytes, so the gap is 944. A reader that
    // took the pixels from right after the table would pick up 0xEE filler.
    layout.gap = 1078 - (14 + 40 + 80);
    const auto bytes = MakePicture(layout);
    ASSERT_EQ(bytes.size(), 1108u + 8);
    CDIB dib;
    ASSERT_TRUE(ReadBytes(dib, bytes));
    ASSERT_EQ(dib.NumColors(), 20);
    EXPECT_EQ(0, std::memcmp(dib.ColorTable(), bytes.data() + 84, 80));
    // The reserved byte is kept as the file has it, not cleared.
    EXPECT_EQ(dib.ColorTable()[19].rgbReserved, 0x5A);
    EXPECT_EQ(0, std::memcmp(dib.Bits(), bytes.data() + 1108, 8));
}

TEST_F(PictureTest, CoreHeaderIsWidenedWithFourByteEntries) {
    const PictureSpec layout{.width = 3, .height = 2, .bits = 4, .core = true};
    const auto bytes = MakePicture(layout);
    // Three pixels at 4 bits need 12 bits, padded to 4 bytes per row.
    ASSERT_EQ(bytes.size(), 30u + 14 + 12 + 16 * 3 + 4 * 2);
    CDIB dib;
    ASSERT_TRUE(ReadBytes(dib, bytes));
    EXPECT_EQ(dib.Width(), 3);
    EXPECT_EQ(dib.Height(), 2);
    ASSERT_EQ(dib.NumColors(), 16);
    EXPECT_EQ(HeaderField(dib, 0), 40u);
    EXPECT_EQ(HeaderField(dib, 12), 1u | (4u << 16));
    // The short header has no such fields, so they must be zero rather than left over from the
    // picture held before. The colour count stays 0 here too, and NumColors still finds 16 from
    // the depth.
    for (std::size_t off = 16; off < 40; off += 4) EXPECT_EQ(HeaderField(dib, off), 0u) << off;
    for (int i = 0; i < 16; ++i) {
        BYTE bgr[3];
        EntryColour(i, bgr);
        const gdi::RGBQUAD& q = dib.ColorTable()[i];
        EXPECT_EQ(q.rgbBlue, bgr[0]);
        EXPECT_EQ(q.rgbGreen, bgr[1]);
        EXPECT_EQ(q.rgbRed, bgr[2]);
        EXPECT_EQ(q.rgbReserved, 0);
    }
    EXPECT_EQ(0, std::memcmp(dib.Bits(), bytes.data() + 30 + 14 + 12 + 48, 8));
}

TEST_F(PictureTest, EveryDepthWithoutMasksReads) {
    for (const std::uint16_t bits : {1, 4, 8, 16, 24, 32}) {
        const PictureSpec layout{.width = 7, .height = 3, .bits = bits};
        CDIB dib;
        ASSERT_TRUE(ReadBytes(dib, MakePicture(layout))) << bits;
        // Seven pixels at 1 bit take 4 bytes per row; at 24 bits they take 21, padded to 24.
        EXPECT_EQ(dib.BitsSize(), static_cast<std::size_t>(RowBytes(layout) * 3)) << bits;
        EXPECT_EQ(dib.NumColors(), bits <= 8 ? 1 << bits : 0) << bits;
    }
}

TEST_F(PictureTest, LongerPixelBlockIsKeptWhole) {
    const PictureSpec layout{.width = 4, .height = 2, .bits = 24, .pixelBytes = 40};
    CDIB dib;
    ASSERT_TRUE(ReadBytes(dib, MakePicture(layout)));
    // The rows need only 2 x 12 = 24 bytes; the other 16 are kept as well.
    EXPECT_EQ(dib.BitsSize(), 40u);
}

// Files that must be refused, each keeping the picture read before.
TEST_F(PictureTest, MalformedFilesAreRejectedKeepingThePreviousPicture) {
    // The valid base for the cases: 6 x 4 at 8 bits with 3 colours. Its rows take 8 bytes, its
    // block 32, bfOffBits is 66 and the true bfSize is 98.
    const PictureSpec good{.width = 6, .height = 4, .clrUsed = 3};
    // Changes the description before the file is built, so the headers agree with the change.
    // `cut` and `patched` work on the finished bytes instead, so the headers go on promising what
    // is no longer there.
    auto with = [&good](auto change) {
        PictureSpec s = good;
        change(s);
        return MakePicture(s);
    };
    auto cut = [&good](std::size_t size) {
        auto b = MakePicture(good);
        b.resize(size);
        return b;
    };
    auto patched = [&good](std::size_t at, std::vector<std::uint8_t> v) {
        auto b = MakePicture(good);
        std::copy(v.begin(), v.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
        return b;
    };
    // The pixels start at 96 of 128 bytes.
    const std::size_t pixelsAt = 30 + 14 + 40 + 12;
    // For the two bfSize cases: 98 - 61 = 37 lies below bfOffBits, and 98 - 32 = 66 equals it,
    // leaving no pixels.
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"empty file", {}},
        {"description only", cut(30)},
        {"file header cut short", cut(43)},
        {"signature MB", patched(30, {'M', 'B'})},
        {"60-byte file", cut(60)},
        {"header cut short", cut(83)},
        {"header size 108", with([](PictureSpec& s) { s.headerSize = 108; })},
        {"header size 124", with([](PictureSpec& s) { s.headerSize = 124; })},
        {"header size 1", with([](PictureSpec& s) { s.headerSize = 1; })},
        {"colour table cut short", cut(84 + 11)},
        {"core colour table cut short",
         [] {
             auto b = MakePicture({.width = 2, .height = 2, .bits = 4, .core = true});
             // Keeps 47 of the table's 48 bytes, so only the last byte of entry 16 is missing.
             b.resize(30 + 14 + 12 + 3 * 15 + 2);
             return b;
         }()},
        {"pixels cut short", cut(pixelsAt + 23)},
        {"bfSize below bfOffBits", with([](PictureSpec& s) { s.bfSizeDelta = -25 - 12 - 24; })},
        {"pixel size zero", with([](PictureSpec& s) { s.bfSizeDelta = -32; })},
        {"pixel block shorter than rows", with([](PictureSpec& s) { s.pixelBytes = 23; })},
        {"257 colours", with([](PictureSpec& s) { s.clrUsed = 257; })},
        {"colour count near 2^32", with([](PictureSpec& s) {
             // Four bytes times this count overflows 32 bits, so a check made after multiplying
             // could be fooled. Writing no entries keeps the test file small.
             s.clrUsed = 0xFFFFFFFF;
             s.tableEntries = 0;
         })},
        {"width 0", with([](PictureSpec& s) { s.width = 0; })},
        {"negative width", with([](PictureSpec& s) { s.width = -6; })},
        {"height 0", with([](PictureSpec& s) { s.height = 0; })},
        {"top-down rows", with([](PictureSpec& s) {
             s.height = -4;
             // Given outright, since a negative height would make the computed block size
             // negative.
             s.pixelBytes = 32;
         })},
        {"huge width", with([](PictureSpec& s) {
             s.width = 0x7FFFFFFF;
             // No pixels are written; the computed size would be gigabytes.
             s.pixelBytes = 0;
         })},
        {"most negative height", with([](PictureSpec& s) {
             s.height = INT32_MIN;
             s.pixelBytes = 0;
         })},
        {"16384 x 16384 at 32 bits (1 GiB)", with([](PictureSpec& s) {
             s.width = s.height = 16384;
             s.bits = 32;
             s.pixelBytes = 0;
         })},
        {"core 65535 wide",
         [] {
             auto b = MakePicture(
                 {.width = 65535, .height = 1, .bits = 24, .core = true, .pixelBytes = 0});
             // The file would otherwise end at byte 56, and the case would test a short header
             // instead of the width.
             b.resize(100, 0);  // the first 40 header bytes must be there
             return b;
         }()},
        {"bit fields at 24 bits", with([](PictureSpec& s) {
             s.bits = 24;
             s.compression = 3;
         })},
        {"8-bit runs at 4 bits", with([](PictureSpec& s) {
             s.bits = 4;
             s.compression = 1;
         })},
        {"4-bit runs at 8 bits", with([](PictureSpec& s) { s.compression = 2; })},
        {"compression 4", with([](PictureSpec& s) { s.compression = 4; })},
        {"colour masks cut short",
         [] {
             auto b = MakePicture({.width = 2, .height = 2, .bits = 32, .compression = 3});
             // Three masks of 4 bytes should follow the header; 11 bytes are left.
             b.resize(30 + 14 + 40 + 11);
             return b;
         }()},
        {"runs past the size limit once expanded", with([](PictureSpec& s) {
             s.width = 16384;
             s.height = 8192;
             s.bits = 4;
             s.compression = 2;
             // Two bytes of runs make a tiny file, and packed 4-bit rows would come to 64 MiB. It
             // is the expanded picture of 134,217,728 pixels that has to be refused.
             s.pixelBytes = 2;
         })},
        {"2 bits per pixel", with([](PictureSpec& s) { s.bits = 2; })},
        {"0 bits per pixel", with([](PictureSpec& s) { s.bits = 0; })},
        {"64 bits per pixel", with([](PictureSpec& s) { s.bits = 64; })},
        {"planes 0", with([](PictureSpec& s) { s.planes = 0; })},
        {"planes 2", with([](PictureSpec& s) { s.planes = 2; })},
        {"pixel block over 256 MiB", with([](PictureSpec& s) {
             s.pixelBytes = 0;
             // bfSize claims a block of 2^31 - 1 bytes while the file holds none.
             s.bfSizeDelta = 0x7FFFFFFF;
         })},
    };
    for (const auto& c : cases) {
        CDIB dib;
        // Starts from the good picture rather than a new CDIB, so a reader that fell back to the
        // 16 x 16 default would be caught.
        ASSERT_TRUE(ReadBytes(dib, MakePicture(good)));
        const Snapshot before(dib);
        // Reading the good file came first; clearing here makes the count below belong to the bad
        // file alone.
        Lines().clear();
        purrl::log::ResetForTesting();
        EXPECT_FALSE(ReadBytes(dib, c.bytes)) << c.name;
        EXPECT_TRUE(Snapshot(dib) == before) << c.name;
        EXPECT_EQ(dib.Width(), 6) << c.name;
        EXPECT_EQ(dib.NumColors(), 3) << c.name;
        // Silent for the user, but a terminal shows which file and why.
        ASSERT_EQ(Lines().size(), 1u) << c.name;
        EXPECT_NE(Lines()[0].find("/pictures/test.pur"), std::string::npos) << Lines()[0];
    }
}

namespace {

// A file whose reads fail like a failing disk once `failAt` bytes were read.
class FailingFile : public File {
public:
    FailingFile(std::vector<std::uint8_t> bytes, std::size_t failAt)
        : m_bytes(std::move(bytes)), m_inner(m_bytes), m_failAt(failAt) {}
    UINT Read(void* buffer, UINT count) override {
        // Refuses the whole read if it would pass the limit, before handing over any bytes. The
        // test goes by position, so seeking forward counts as well.
        if (m_inner.GetPosition() + count > m_failAt) {
            throw FileException(FileError::ReadFault, "disk.pur", 5);
        }
        return m_inner.Read(buffer, count);
    }
    std::uint64_t Seek(std::int64_t o, SeekPosition f) override { return m_inner.Seek(o, f); }
    std::uint64_t GetPosition() const override { return m_inner.GetPosition(); }
    std::string GetFilePath() const override { return "disk.pur"; }
    void Close() override {}

private:
    // Must stay declared before m_inner, which is built from it; members are initialised in order
    // of declaration.
    std::vector<std::uint8_t> m_bytes;
    MemoryFile m_inner;
    std::size_t m_failAt;
};

}  // namespace

TEST_F(PictureTest, DeviceErrorsReachTheCallerAndKeepThePicture) {
    // The file has 1124 bytes. The limits fall in the description (10), the info header (60), the
    // colour table (90) and the last pixel byte, so each stage of reading meets the fault once.
    const auto bytes = MakePicture({.width = 4, .height = 4});
    for (const std::size_t failAt :
         {std::size_t{10}, std::size_t{60}, std::size_t{90}, bytes.size() - 1}) {
        CDIB dib;
        const Snapshot before(dib);
        FailingFile file(bytes, failAt);
        EXPECT_THROW(dib.Read(&file), FileException) << failAt;
        EXPECT_TRUE(Snapshot(dib) == before) << failAt;
    }
}

TEST_F(PictureTest, ReadStartsWhereTheFileIsPositioned) {
    // Offsets count from the position after the description field, so a
    // picture file inside a larger file reads alike.
    const auto bytes = MakePicture({.width = 4, .height = 2, .bits = 24});
    // The 17 bytes of 0xAB in front shift everything; a reader that seeks from the start of the
    // file would land on wrong data.
    std::vector<std::uint8_t> padded(17 + bytes.size(), 0xAB);
    std::copy(bytes.begin(), bytes.end(), padded.begin() + 17);
    MemoryFile file(padded);
    file.Seek(17, File::begin);
    CDIB dib;
    ASSERT_TRUE(dib.Read(&file));
    // The pixels lie 17 + 30 + 54 = 101 bytes in, where 54 is the two bitmap headers; 24 is two
    // rows of 12.
    EXPECT_EQ(0, std::memcmp(dib.Bits(), padded.data() + 17 + 30 + 54, 24));
}
