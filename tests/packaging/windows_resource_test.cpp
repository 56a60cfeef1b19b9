// Reads the compiled Windows resources the way Windows reads them from harmcalc.exe: the
// version record behind the file's Properties sheet and the icon group Explorer shows.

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
#include <vector>

#if !defined(HARMCALC_RES_FILE) || !defined(HARMCALC_ICO_FILE) || \
    !defined(HARMCALC_VERSION_TEXT) || !defined(HARMCALC_PROJECT_VERSION)
#error "the build must name the compiled resources, the icon and the version"
#endif

namespace {

using harmcalc::testing_support::PrintTo;

using Bytes = std::vector<std::uint8_t>;

Bytes readFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::uint32_t le16(const Bytes& b, std::size_t at) {
    return std::uint32_t{b.at(at)} | std::uint32_t{b.at(at + 1)} << 8;
}
std::uint32_t le32(const Bytes& b, std::size_t at) {
    return le16(b, at) | le16(b, at + 2) << 16;
}
std::size_t align4(std::size_t at) {
    return (at + 3) & ~std::size_t{3};
}

// Windows resource strings are UTF-16; compared as UTF-8 so failures print readably.
std::string utf8(const std::u16string& text) {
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
std::u16string readString(const Bytes& b, std::size_t& at) {
    std::u16string text;
    for (std::uint32_t c = le16(b, at); c != 0; c = le16(b, at)) {
        text.push_back(static_cast<char16_t>(c));
        at += 2;
    }
    at += 2;
    return text;
}

// A resource type or name: a string, or a number written "#14" as Windows itself writes it.
using ResourceId = std::string;

ResourceId numericId(std::uint32_t id) {
    ResourceId text = "#";
    text += std::to_string(id);
    return text;
}

ResourceId readId(const Bytes& b, std::size_t& at) {
    if (le16(b, at) == 0xFFFF) {
        const std::uint32_t id = le16(b, at + 2);
        at += 4;
        return numericId(id);
    }
    return utf8(readString(b, at));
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
std::vector<Resource> readResources(const Bytes& res) {
    std::vector<Resource> resources;
    std::size_t at = 0;
    while (at < res.size()) {
        const std::size_t start = at;
        const std::size_t dataSize = le32(res, at);
        const std::size_t headerSize = le32(res, at + 4);
        at += 8;
        Resource resource;
        resource.type = readId(res, at);
        resource.name = readId(res, at);
        at = align4(at);
        resource.language = le16(res, at + 6);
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
        at = align4(data + dataSize);
    }
    return resources;
}

std::vector<const Resource*> ofType(const std::vector<Resource>& resources,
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

    const VersionNode* child(const std::string& name) const {
        for (const VersionNode& node : children) {
            if (node.key == name) {
                return &node;
            }
        }
        return nullptr;
    }
};

VersionNode readVersionNode(const Bytes& b, std::size_t start) {
    const std::size_t length = le16(b, start);
    const std::size_t valueLength = le16(b, start + 2);
    const bool isText = le16(b, start + 4) == 1;
    std::size_t at = start + 6;
    VersionNode node;
    node.key = utf8(readString(b, at));
    at = align4(at);
    if (isText) {
        std::u16string text;
        for (std::size_t i = 0; i < valueLength; ++i, at += 2) {
            text.push_back(static_cast<char16_t>(le16(b, at)));
        }
        while (!text.empty() && text.back() == u'\0') {
            text.pop_back();
        }
        node.text = utf8(text);
    } else {
        if (at + valueLength > b.size()) {
            throw std::out_of_range("version node " + node.key + " runs past its resource");
        }
        node.value.assign(b.begin() + static_cast<std::ptrdiff_t>(at),
                          b.begin() + static_cast<std::ptrdiff_t>(at + valueLength));
        at += valueLength;
    }
    for (at = align4(at); at < start + length;) {
        const std::size_t childLength = le16(b, at);
        if (childLength == 0) {
            ADD_FAILURE() << "empty version node under " << node.key;
            break;
        }
        node.children.push_back(readVersionNode(b, at));
        at = align4(at + childLength);
    }
    return node;
}

std::array<std::uint32_t, 4> projectVersion() {
    std::array<std::uint32_t, 4> parts{};
    std::istringstream in(HARMCALC_PROJECT_VERSION);
    std::string part;
    for (std::size_t i = 0; i < parts.size() && std::getline(in, part, '.'); ++i) {
        parts[i] = static_cast<std::uint32_t>(std::stoul(part));
    }
    return parts;
}

class WindowsResources : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { resources = readResources(readFile(HARMCALC_RES_FILE)); }

    static const Resource& versionResource() {
        const auto found = ofType(resources, kVersion);
        if (found.size() != 1) {
            throw std::runtime_error("expected one version resource, found " +
                                     std::to_string(found.size()));
        }
        return *found.front();
    }
    static VersionNode versionRecord() {
        const Resource& resource = versionResource();
        return readVersionNode(resource.data, 0);
    }

    static inline std::vector<Resource> resources;
};

TEST_F(WindowsResources, VersionRecordIsTheOneWindowsLooksFor) {
    const Resource& resource = versionResource();
    EXPECT_EQ(resource.name, "#1");  // VS_VERSION_INFO
    const VersionNode root = versionRecord();
    EXPECT_EQ(root.key, "VS_VERSION_INFO");
    ASSERT_EQ(root.value.size(), 52u);  // sizeof(VS_FIXEDFILEINFO)
    EXPECT_EQ(le32(root.value, 0), 0xFEEF04BDu);
}

TEST_F(WindowsResources, FixedVersionsAreTheProjectVersion) {
    const VersionNode root = versionRecord();
    ASSERT_EQ(root.value.size(), 52u);
    const auto [major, minor, patch, tweak] = projectVersion();
    const std::uint32_t high = major << 16 | minor;
    const std::uint32_t low = patch << 16 | tweak;
    EXPECT_EQ(le32(root.value, 8), high) << "dwFileVersionMS";
    EXPECT_EQ(le32(root.value, 12), low) << "dwFileVersionLS";
    EXPECT_EQ(le32(root.value, 16), high) << "dwProductVersionMS";
    EXPECT_EQ(le32(root.value, 20), low) << "dwProductVersionLS";
    EXPECT_EQ(le32(root.value, 36), 1u) << "dwFileType: an application";
}

TEST_F(WindowsResources, StringTableIsTheOneTheTranslationNames) {
    const Resource& resource = versionResource();
    const VersionNode root = versionRecord();
    const VersionNode* variables = root.child("VarFileInfo");
    ASSERT_NE(variables, nullptr);
    const VersionNode* translation = variables->child("Translation");
    ASSERT_NE(translation, nullptr);
    ASSERT_EQ(translation->value.size(), 4u);
    const std::uint32_t language = le16(translation->value, 0);
    const std::uint32_t codePage = le16(translation->value, 2);
    EXPECT_EQ(language, 0x0419u);  // Russian
    EXPECT_EQ(codePage, 1200u);    // UTF-16
    EXPECT_EQ(resource.language, language);

    const VersionNode* strings = root.child("StringFileInfo");
    ASSERT_NE(strings, nullptr);
    ASSERT_EQ(strings->children.size(), 1u);
    char key[9];
    std::snprintf(key, sizeof key, "%04X%04X", static_cast<unsigned>(language),
                  static_cast<unsigned>(codePage));
    EXPECT_EQ(strings->children.front().key, key);
}

struct StringRow {
    const char* name;   // the string's key
    const char* value;  // UTF-8
};

// The Russian ones show that windres read the script as UTF-8.
constexpr std::array<StringRow, 6> kStrings{{
    {"FileVersion", HARMCALC_VERSION_TEXT},
    {"ProductVersion", HARMCALC_VERSION_TEXT},
    {"ProductName", "Расчёт коэффициента гармоник"},
    {"FileDescription", "Расчёт коэффициента гармоник"},
    {"InternalName", "harmcalc"},
    {"OriginalFilename", "harmcalc.exe"},
}};

class VersionString : public WindowsResources, public ::testing::WithParamInterface<StringRow> {};

TEST_P(VersionString, ReadsAsWritten) {
    const VersionNode root = versionRecord();
    const VersionNode* strings = root.child("StringFileInfo");
    ASSERT_NE(strings, nullptr);
    ASSERT_FALSE(strings->children.empty());
    const VersionNode* entry = strings->children.front().child(GetParam().name);
    ASSERT_NE(entry, nullptr) << "no " << GetParam().name;
    EXPECT_EQ(entry->text, GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Windows, VersionString, ::testing::ValuesIn(kStrings),
                         harmcalc::testing_support::ByName{});

// The icon group must list the icon file's images, and each must be stored whole.
TEST_F(WindowsResources, IconGroupHoldsTheIconFilesImages) {
    const auto groups = ofType(resources, kGroupIcon);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups.front()->name, "IDI_ICON1");
    const Bytes& group = groups.front()->data;
    const Bytes ico = readFile(HARMCALC_ICO_FILE);
    ASSERT_GE(ico.size(), 6u);
    ASSERT_GE(group.size(), 6u);
    EXPECT_EQ(le16(group, 2), 1u);  // icons, not cursors
    const std::size_t count = le16(group, 4);
    ASSERT_EQ(count, 3u);
    ASSERT_EQ(le16(ico, 4), count);
    ASSERT_GE(group.size(), 6 + 14 * count);

    std::map<ResourceId, const Bytes*> images;
    for (const Resource* image : ofType(resources, kIcon)) {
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
        const auto image = images.find(numericId(le16(group, entry + 12)));
        ASSERT_NE(image, images.end()) << "the group names an icon that is not there";
        const std::size_t size = le32(ico, source + 8);
        const std::size_t offset = le32(ico, source + 12);
        ASSERT_LE(offset + size, ico.size());
        EXPECT_TRUE(*image->second ==
                    Bytes(ico.begin() + static_cast<std::ptrdiff_t>(offset),
                          ico.begin() + static_cast<std::ptrdiff_t>(offset + size)))
            << "the stored image differs from the icon file's";
    }
}

}  // namespace
