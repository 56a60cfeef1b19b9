// Reads the compiled Windows resources the way Windows reads them from harmcalc.exe and
// harmcalc-cli.exe: the version record behind the file's Properties sheet and the icon group
// Explorer shows.

#include "tests/test_names.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#if !defined(HARMCALC_RES_FILE) || !defined(HARMCALC_CLI_RES_FILE) || \
    !defined(HARMCALC_ICO_FILE) || !defined(HARMCALC_VERSION_TEXT) || \
    !defined(HARMCALC_PROJECT_VERSION)
#error "the build must name the compiled resources, the icon and the version"
#endif

namespace {

using harmcalc::testing_support::PrintTo;

using Bytes = std::vector<std::uint8_t>;

Bytes ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::uint32_t Le16(const Bytes& b, std::size_t at) {
    return std::uint32_t{b.at(at)} | std::uint32_t{b.at(at + 1)} << 8;
}
std::uint32_t Le32(const Bytes& b, std::size_t at) {
    return Le16(b, at) | Le16(b, at + 2) << 16;
}
std::size_t Align4(std::size_t at) {
    return (at + 3) & ~std::size_t{3};
}

// Windows resource strings are UTF-16; compared as UTF-8 so failures print readably.
std::string Utf8(const std::u16string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::uint32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size()) {
            c = 0x10000 + ((c - 0xD800) << 10) + (std::uint32_t{text[++i]} - 0xDC00);
        }
        const auto put = [&out](std::uint32_t byte) { out.push_back(static_cast<char>(byte)); };
        if (c < 0x80) {
            put(c);
        } else if (c < 0x800) {
            put(0xC0 | c >> 6);
            put(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            put(0xE0 | c >> 12);
            put(0x80 | (c >> 6 & 0x3F));
            put(0x80 | (c & 0x3F));
        } else {
            put(0xF0 | c >> 18);
            put(0x80 | (c >> 12 & 0x3F));
            put(0x80 | (c >> 6 & 0x3F));
            put(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// A NUL-terminated UTF-16LE string at `at`; `at` ends past the terminator.
std::u16string ReadString(const Bytes& b, std::size_t& at) {
    std::u16string text;
    for (std::uint32_t c = Le16(b, at); c != 0; c = Le16(b, at)) {
        text.push_back(static_cast<char16_t>(c));
        at += 2;
    }
    at += 2;
    return text;
}

// A resource type or name: a string, or a number written "#14" as Windows itself writes it.
using ResourceId = std::string;

ResourceId NumericId(std::uint32_t id) {
    ResourceId text = "#";
    text += std::to_string(id);
    return text;
}

ResourceId ReadId(const Bytes& b, std::size_t& at) {
    if (Le16(b, at) == 0xFFFF) {
        const std::uint32_t id = Le16(b, at + 2);
        at += 4;
        return NumericId(id);
    }
    return Utf8(ReadString(b, at));
}

const ResourceId kIcon = "#3";
const ResourceId kGroupIcon = "#14";
const ResourceId kVersion = "#16";

struct Resource {
    ResourceId type;
    ResourceId name;
    std::uint32_t language;
    Bytes data;
};

// A .res file is a run of resources, each a header and its data, both padded to four bytes.
std::vector<Resource> ReadResources(const Bytes& res) {
    std::vector<Resource> resources;
    std::size_t at = 0;
    while (at < res.size()) {
        const std::size_t start = at;
        const std::size_t dataSize = Le32(res, at);
        const std::size_t headerSize = Le32(res, at + 4);
        at += 8;
        Resource resource;
        resource.type = ReadId(res, at);
        resource.name = ReadId(res, at);
        at = Align4(at);
        resource.language = Le16(res, at + 6);
        const std::size_t data = start + headerSize;
        if (headerSize < 32 || data + dataSize > res.size()) {
            ADD_FAILURE() << "resource at " << start << " runs past the end of the file";
            break;
        }
        resource.data.assign(res.begin() + static_cast<std::ptrdiff_t>(data),
                             res.begin() + static_cast<std::ptrdiff_t>(data + dataSize));
        // The file opens with an empty resource that only marks the format.
        if (dataSize != 0 || resource.type != "#0") {
            resources.push_back(std::move(resource));
        }
        at = Align4(data + dataSize);
    }
    return resources;
}

std::vector<const Resource*> OfType(const std::vector<Resource>& resources,
                                    const ResourceId& type) {
    std::vector<const Resource*> found;
    for (const Resource& resource : resources) {
        if (resource.type == type) {
            found.push_back(&resource);
        }
    }
    return found;
}

// The version record is a tree of nodes: length, value length, type (0 binary, 1 text), key,
// value, children, each part starting on a four-byte boundary.
struct VersionNode {
    std::string key;
    Bytes value;       // binary nodes
    std::string text;  // text nodes
    std::vector<VersionNode> children;

    const VersionNode* Child(const std::string& name) const {
        for (const VersionNode& node : children) {
            if (node.key == name) {
                return &node;
            }
        }
        return nullptr;
    }
};

VersionNode ReadVersionNode(const Bytes& b, std::size_t start) {
    const std::size_t length = Le16(b, start);
    const std::size_t valueLength = Le16(b, start + 2);
    const bool isText = Le16(b, start + 4) == 1;
    std::size_t at = start + 6;
    VersionNode node;
    node.key = Utf8(ReadString(b, at));
    at = Align4(at);
    if (isText) {
        std::u16string text;
        for (std::size_t i = 0; i < valueLength; ++i, at += 2) {
            text.push_back(static_cast<char16_t>(Le16(b, at)));
        }
        while (!text.empty() && text.back() == u'\0') {
            text.pop_back();
        }
        node.text = Utf8(text);
    } else {
        if (at + valueLength > b.size()) {
            throw std::out_of_range("version node " + node.key + " runs past its resource");
        }
        node.value.assign(b.begin() + static_cast<std::ptrdiff_t>(at),
                          b.begin() + static_cast<std::ptrdiff_t>(at + valueLength));
        at += valueLength;
    }
    for (at = Align4(at); at < start + length;) {
        const std::size_t childLength = Le16(b, at);
        if (childLength == 0) {
            ADD_FAILURE() << "empty version node under " << node.key;
            break;
        }
        node.children.push_back(ReadVersionNode(b, at));
        at = Align4(at + childLength);
    }
    return node;
}

std::array<std::uint32_t, 4> ProjectVersion() {
    std::array<std::uint32_t, 4> parts{};
    std::istringstream in(HARMCALC_PROJECT_VERSION);
    std::string part;
    for (std::size_t i = 0; i < parts.size() && std::getline(in, part, '.'); ++i) {
        parts[i] = static_cast<std::uint32_t>(std::stoul(part));
    }
    return parts;
}

// Both executables carry a version record; only the windowed one an icon and a manifest.
struct Executable {
    std::string name;  // the row's name
    const char* resFile;
    const char* fileName;  // without ".exe"
    const char* description;
};

const std::array<Executable, 2> kExecutables{{
    {"Windowed", HARMCALC_RES_FILE, "harmcalc", "Расчёт коэффициента гармоник"},
    {"CommandLine", HARMCALC_CLI_RES_FILE, "harmcalc-cli",
     "Расчёт коэффициента гармоник из командной строки"},
}};

const std::vector<Resource>& ResourcesOf(const char* resFile) {
    static std::map<std::string, std::vector<Resource>> loaded;
    auto found = loaded.find(resFile);
    if (found == loaded.end()) {
        found = loaded.emplace(resFile, ReadResources(ReadFile(resFile))).first;
    }
    return found->second;
}

const Resource& VersionResource(const std::vector<Resource>& resources) {
    const auto found = OfType(resources, kVersion);
    if (found.size() != 1) {
        throw std::runtime_error("expected one version resource, found " +
                                 std::to_string(found.size()));
    }
    return *found.front();
}

VersionNode VersionRecord(const std::vector<Resource>& resources) {
    return ReadVersionNode(VersionResource(resources).data, 0);
}

class VersionRecordOf : public ::testing::TestWithParam<Executable> {
  protected:
    const std::vector<Resource>& Resources() const { return ResourcesOf(GetParam().resFile); }
};

TEST_P(VersionRecordOf, IsTheOneWindowsLooksFor) {
    const Resource& resource = VersionResource(Resources());
    EXPECT_EQ(resource.name, "#1");  // VS_VERSION_INFO
    const VersionNode root = VersionRecord(Resources());
    EXPECT_EQ(root.key, "VS_VERSION_INFO");
    ASSERT_EQ(root.value.size(), 52u);  // sizeof(VS_FIXEDFILEINFO)
    EXPECT_EQ(Le32(root.value, 0), 0xFEEF04BDu);
}

TEST_P(VersionRecordOf, FixedVersionsAreTheProjectVersion) {
    const VersionNode root = VersionRecord(Resources());
    ASSERT_EQ(root.value.size(), 52u);
    const auto [major, minor, patch, tweak] = ProjectVersion();
    const std::uint32_t high = major << 16 | minor;
    const std::uint32_t low = patch << 16 | tweak;
    EXPECT_EQ(Le32(root.value, 8), high) << "dwFileVersionMS";
    EXPECT_EQ(Le32(root.value, 12), low) << "dwFileVersionLS";
    EXPECT_EQ(Le32(root.value, 16), high) << "dwProductVersionMS";
    EXPECT_EQ(Le32(root.value, 20), low) << "dwProductVersionLS";
    EXPECT_EQ(Le32(root.value, 36), 1u) << "dwFileType: an application";
}

TEST_P(VersionRecordOf, StringTableIsTheOneTheTranslationNames) {
    const Resource& resource = VersionResource(Resources());
    const VersionNode root = VersionRecord(Resources());
    const VersionNode* variables = root.Child("VarFileInfo");
    ASSERT_NE(variables, nullptr);
    const VersionNode* translation = variables->Child("Translation");
    ASSERT_NE(translation, nullptr);
    ASSERT_EQ(translation->value.size(), 4u);
    const std::uint32_t language = Le16(translation->value, 0);
    const std::uint32_t codePage = Le16(translation->value, 2);
    EXPECT_EQ(language, 0x0419u);  // Russian
    EXPECT_EQ(codePage, 1200u);    // UTF-16
    EXPECT_EQ(resource.language, language);

    const VersionNode* strings = root.Child("StringFileInfo");
    ASSERT_NE(strings, nullptr);
    ASSERT_EQ(strings->children.size(), 1u);
    char key[9];
    std::snprintf(key, sizeof key, "%04X%04X", static_cast<unsigned>(language),
                  static_cast<unsigned>(codePage));
    EXPECT_EQ(strings->children.front().key, key);
}

// The strings of the version record, and what each executable says in them.
enum class Field {
    FileVersion,
    ProductVersion,
    ProductName,
    FileDescription,
    CompanyName,
    InternalName,
    OriginalFilename
};

struct FieldRow {
    std::string name;  // the string's key
    Field field;
};

const std::array<FieldRow, 7> kFields{{
    {"FileVersion", Field::FileVersion},
    {"ProductVersion", Field::ProductVersion},
    {"ProductName", Field::ProductName},
    {"FileDescription", Field::FileDescription},
    {"CompanyName", Field::CompanyName},
    {"InternalName", Field::InternalName},
    {"OriginalFilename", Field::OriginalFilename},
}};

std::string Expected(const Executable& executable, Field field) {
    switch (field) {
        case Field::FileVersion:
        case Field::ProductVersion:
            return HARMCALC_VERSION_TEXT;
        case Field::ProductName:
            return "Расчёт коэффициента гармоник";
        case Field::FileDescription:
            return executable.description;
        case Field::CompanyName:
            return "The harmcalc authors";
        case Field::InternalName:
            return executable.fileName;
        case Field::OriginalFilename:
            return std::string(executable.fileName) + ".exe";
    }
    return {};
}

class VersionString : public ::testing::TestWithParam<std::tuple<Executable, FieldRow>> {};

// The Russian ones show that windres read the script as UTF-8.
TEST_P(VersionString, ReadsAsWritten) {
    const auto& [executable, row] = GetParam();
    const VersionNode root = VersionRecord(ResourcesOf(executable.resFile));
    const VersionNode* strings = root.Child("StringFileInfo");
    ASSERT_NE(strings, nullptr);
    ASSERT_FALSE(strings->children.empty());
    const VersionNode* entry = strings->children.front().Child(row.name);
    ASSERT_NE(entry, nullptr) << "no " << row.name;
    EXPECT_EQ(entry->text, Expected(executable, row.field));
}

INSTANTIATE_TEST_SUITE_P(Windows, VersionString,
                         ::testing::Combine(::testing::ValuesIn(kExecutables),
                                            ::testing::ValuesIn(kFields)),
                         [](const ::testing::TestParamInfo<VersionString::ParamType>& row) {
                             return std::get<0>(row.param).name + "_" + std::get<1>(row.param).name;
                         });

INSTANTIATE_TEST_SUITE_P(Windows, VersionRecordOf, ::testing::ValuesIn(kExecutables),
                         harmcalc::testing_support::ByName{});

// A manifest would change how the console program's code page and paths behave.
TEST(CommandLineResources, HoldNoIconOrManifest) {
    const std::vector<Resource>& resources = ResourcesOf(HARMCALC_CLI_RES_FILE);
    EXPECT_TRUE(OfType(resources, kGroupIcon).empty());
    EXPECT_TRUE(OfType(resources, kIcon).empty());
    EXPECT_TRUE(OfType(resources, "#24").empty());
}

// The icon group must list the icon file's images, and each must be stored whole.
TEST(WindowedResources, IconGroupHoldsTheIconFilesImages) {
    const std::vector<Resource>& resources = ResourcesOf(HARMCALC_RES_FILE);
    const auto groups = OfType(resources, kGroupIcon);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups.front()->name, "IDI_ICON1");
    const Bytes& group = groups.front()->data;
    const Bytes ico = ReadFile(HARMCALC_ICO_FILE);
    ASSERT_GE(ico.size(), 6u);
    ASSERT_GE(group.size(), 6u);
    EXPECT_EQ(Le16(group, 2), 1u);  // icons, not cursors
    const std::size_t count = Le16(group, 4);
    ASSERT_EQ(count, 3u);
    ASSERT_EQ(Le16(ico, 4), count);
    ASSERT_GE(group.size(), 6 + 14 * count);

    std::map<ResourceId, const Bytes*> images;
    for (const Resource* image : OfType(resources, kIcon)) {
        images[image->name] = &image->data;
    }
    EXPECT_EQ(images.size(), count);
    for (std::size_t i = 0; i < count; ++i) {
        SCOPED_TRACE("image " + std::to_string(i));
        const std::size_t entry = 6 + 14 * i;   // GRPICONDIRENTRY
        const std::size_t source = 6 + 16 * i;  // ICONDIRENTRY
        // Width, height, colours, reserved, planes, bits per pixel and size match byte for byte.
        for (std::size_t field = 0; field < 12; ++field) {
            EXPECT_EQ(group.at(entry + field), ico.at(source + field)) << "field byte " << field;
        }
        const auto image = images.find(NumericId(Le16(group, entry + 12)));
        ASSERT_NE(image, images.end()) << "the group names an icon that is not there";
        const std::size_t size = Le32(ico, source + 8);
        const std::size_t offset = Le32(ico, source + 12);
        ASSERT_LE(offset + size, ico.size());
        EXPECT_TRUE(*image->second ==
                    Bytes(ico.begin() + static_cast<std::ptrdiff_t>(offset),
                          ico.begin() + static_cast<std::ptrdiff_t>(offset + size)))
            << "the stored image differs from the icon file's";
    }
}

}  // namespace
