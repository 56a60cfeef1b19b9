// Checks the generated pictures byte by byte, the way Windows and the Qt
// image readers will see them, without pulling Qt into the test.

#include "tests/test_names.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#ifndef HARMCALC_ASSETS_DIR
#error "HARMCALC_ASSETS_DIR must name the assets folder"
#endif

namespace {

using harmcalc::testing_support::PrintTo;

using Bytes = std::vector<std::uint8_t>;

Bytes ReadAsset(const std::string& name) {
    std::ifstream in(std::string(HARMCALC_ASSETS_DIR) + "/" + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::uint32_t ByteAt(const Bytes& b, std::size_t at) {
    return std::uint32_t{b.at(at)};
}

std::uint32_t Le16(const Bytes& b, std::size_t at) {
    return ByteAt(b, at) | ByteAt(b, at + 1) << 8;
}
std::uint32_t Le32(const Bytes& b, std::size_t at) {
    return Le16(b, at) | Le16(b, at + 2) << 16;
}
std::uint32_t Be16(const Bytes& b, std::size_t at) {
    return ByteAt(b, at) << 8 | ByteAt(b, at + 1);
}

struct IconRow {
    const char* name;
    std::size_t index;  // position in the icon directory
    unsigned size;
    unsigned colours;
    unsigned bpp;
};

constexpr std::array<IconRow, 3> kIcons{{
    {"mono32", 0, 32, 2, 1},
    {"vga32", 1, 32, 16, 4},
    {"vga16", 2, 16, 16, 4},
}};

constexpr std::array<std::uint32_t, 16> kVgaPalette{
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

class IcoFile : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { ico = ReadAsset("icon.ico"); }
    static inline Bytes ico;
};

TEST_F(IcoFile, DirectoryHoldsThreeIcons) {
    ASSERT_GE(ico.size(), 6u + 3 * 16);
    EXPECT_EQ(Le16(ico, 0), 0u);
    EXPECT_EQ(Le16(ico, 2), 1u);  // 1 = icon, 2 = cursor
    EXPECT_EQ(Le16(ico, 4), 3u);
}

TEST_F(IcoFile, ImagesFollowTheDirectoryWithoutGapsOrOverlap) {
    ASSERT_GE(ico.size(), 6u + 3 * 16);
    std::uint32_t expected = 6 + 3 * 16;
    for (std::size_t i = 0; i < kIcons.size(); ++i) {
        const std::size_t entry = 6 + 16 * i;
        EXPECT_EQ(Le32(ico, entry + 12), expected) << "image " << i;
        expected += Le32(ico, entry + 8);
    }
    EXPECT_EQ(expected, ico.size());
}

class IcoImage : public IcoFile, public ::testing::WithParamInterface<IconRow> {
  protected:
    const IconRow& Row() const { return GetParam(); }
    std::size_t Entry() const { return 6 + 16 * Row().index; }
    std::uint32_t Offset() const { return Le32(ico, Entry() + 12); }
    std::uint32_t ByteCount() const { return Le32(ico, Entry() + 8); }
    std::size_t XorStride() const { return (Row().size * Row().bpp + 31) / 32 * 4; }
    std::size_t AndStride() const { return (Row().size + 31) / 32 * 4; }
    std::size_t PaletteAt() const { return Offset() + 40; }
    std::size_t XorAt() const { return PaletteAt() + 4 * Row().colours; }
    std::size_t AndAt() const { return XorAt() + XorStride() * Row().size; }

    // Rows are stored bottom-up, so picture row y is bitmap row size-1-y.
    bool Masked(unsigned x, unsigned y) const {
        const std::size_t at = AndAt() + AndStride() * (Row().size - 1 - y) + x / 8;
        return ico.at(at) & (0x80 >> (x % 8));
    }

    unsigned Index(unsigned x, unsigned y) const {
        const std::size_t bit = std::size_t(x) * Row().bpp;
        const std::uint8_t byte = ico.at(XorAt() + XorStride() * (Row().size - 1 - y) + bit / 8);
        return byte >> (8 - Row().bpp - bit % 8) & ((1u << Row().bpp) - 1);
    }

    void SetUp() override { ASSERT_GE(ico.size(), 6u + 3 * 16); }
};

TEST_P(IcoImage, DirectoryEntryDescribesTheImage) {
    EXPECT_EQ(ico[Entry() + 0], Row().size);
    EXPECT_EQ(ico[Entry() + 1], Row().size);
    EXPECT_EQ(ico[Entry() + 2], Row().colours);
    EXPECT_EQ(ico[Entry() + 3], 0u);
    EXPECT_EQ(Le16(ico, Entry() + 4), 1u);  // planes
    EXPECT_EQ(Le16(ico, Entry() + 6), Row().bpp);
}

TEST_P(IcoImage, DataLiesInsideTheFileAndHoldsEveryPart) {
    ASSERT_LE(std::uint64_t(Offset()) + ByteCount(), ico.size());
    const std::size_t parts = 40 + 4 * Row().colours + (XorStride() + AndStride()) * Row().size;
    EXPECT_EQ(ByteCount(), parts);
}

TEST_P(IcoImage, BitmapHeaderCountsXorAndMaskInItsHeight) {
    ASSERT_LE(std::uint64_t(Offset()) + 40, ico.size());
    const std::size_t h = Offset();
    EXPECT_EQ(Le32(ico, h + 0), 40u);
    EXPECT_EQ(Le32(ico, h + 4), Row().size);
    EXPECT_EQ(Le32(ico, h + 8), 2 * Row().size);
    EXPECT_EQ(Le16(ico, h + 12), 1u);
    EXPECT_EQ(Le16(ico, h + 14), Row().bpp);
    EXPECT_EQ(Le32(ico, h + 16), 0u);  // uncompressed
}

TEST_P(IcoImage, PaletteIsTheStandardOne) {
    ASSERT_LE(std::uint64_t(Offset()) + ByteCount(), ico.size());
    for (unsigned i = 0; i < Row().colours; ++i) {
        const std::size_t at = PaletteAt() + 4 * i;
        const std::uint32_t rgb =
            ByteAt(ico, at + 2) << 16 | ByteAt(ico, at + 1) << 8 | ByteAt(ico, at);  // B, G, R, 0
        const std::uint32_t want = Row().colours == 2 ? (i ? 0xFFFFFFu : 0u) : kVgaPalette[i];
        EXPECT_EQ(rgb, want) << "entry " << i;
        EXPECT_EQ(ico[at + 3], 0u) << "entry " << i;
    }
}

// The window does not fill the square: its top and bottom rows must be see-through,
// while its middle must not be.
TEST_P(IcoImage, MaskHidesOnlyWhatLiesOutsideTheWindow) {
    ASSERT_LE(std::uint64_t(Offset()) + ByteCount(), ico.size());
    const unsigned s = Row().size;
    for (unsigned x = 0; x < s; ++x) {
        EXPECT_TRUE(Masked(x, 0)) << "top row, x " << x;
        EXPECT_TRUE(Masked(x, s - 1)) << "bottom row, x " << x;
        EXPECT_FALSE(Masked(x, s / 2)) << "middle row, x " << x;
    }
}

// The dark title bar belongs in the upper half; a bitmap stored top-down
// would put it at the bottom.
TEST_P(IcoImage, TitleBarIsAtTheTop) {
    ASSERT_LE(std::uint64_t(Offset()) + ByteCount(), ico.size());
    const unsigned s = Row().size, white = Row().colours - 1;
    unsigned darkAbove = 0, darkBelow = 0;
    for (unsigned y = 0; y < s; ++y)
        for (unsigned x = 0; x < s; ++x)
            if (!Masked(x, y) && Index(x, y) != white)
                ++(y < s / 2 ? darkAbove : darkBelow);
    EXPECT_GT(darkAbove, darkBelow + s);
}

INSTANTIATE_TEST_SUITE_P(Icons, IcoImage, ::testing::ValuesIn(kIcons),
                         harmcalc::testing_support::ByName());

struct JpegFrame {
    unsigned width, height, components;
};

// Walks the marker segments up to the first baseline or progressive frame header.
std::optional<JpegFrame> ReadJpegFrame(const Bytes& b) {
    std::size_t at = 2;
    while (at + 4 <= b.size()) {
        if (b[at] != 0xFF)
            return std::nullopt;
        const std::uint8_t marker = b[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA)
            return std::nullopt;
        if ((marker == 0xC0 || marker == 0xC2) && at + 10 <= b.size())
            return JpegFrame{Be16(b, at + 7), Be16(b, at + 5), b[at + 9]};
        at += 2 + Be16(b, at + 2);
    }
    return std::nullopt;
}

struct EmblemRow {
    const char* name;
    const char* file;
    unsigned width, height;
};

// The picture for normal density, and Qt's @2x one for a device pixel ratio of 2: the same
// logical size, twice the pixels each way.
constexpr std::array<EmblemRow, 2> kEmblems{{
    {"normal", "emblem.jpg", 190, 196},
    {"double", "emblem@2x.jpg", 380, 392},
}};

class Emblem : public ::testing::TestWithParam<EmblemRow> {};

TEST_P(Emblem, IsAJpegOfItsSizeInColour) {
    const Bytes jpg = ReadAsset(GetParam().file);
    ASSERT_GE(jpg.size(), 4u);
    EXPECT_EQ(jpg[0], 0xFF);
    EXPECT_EQ(jpg[1], 0xD8);  // SOI

    const auto frame = ReadJpegFrame(jpg);
    ASSERT_TRUE(frame.has_value()) << "no SOF0/SOF2 frame header";
    EXPECT_EQ(frame->width, GetParam().width);
    EXPECT_EQ(frame->height, GetParam().height);
    EXPECT_EQ(frame->components, 3u);
}

INSTANTIATE_TEST_SUITE_P(Pictures, Emblem, ::testing::ValuesIn(kEmblems),
                         harmcalc::testing_support::ByName());

}  // namespace
