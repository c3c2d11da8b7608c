// The bounded resource directory walk over a hand-made image: lookups in a
// whole directory, then a table of directories each damaged in one field.
#include "core/resource_directory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Builds a small PE image in memory and looks resources up in it by type name, id and first
// language, ending at a data entry that gives an RVA and a size. The constructor of HandMadeImage
// lays down a whole tree, and find() runs the lookup over view(), which reflects the bytes and
// sizes as they are at that moment. A test can therefore overwrite one field or shrink a size
// first and then search. Three outcomes are told apart: found, absent from a readable directory,
// and damaged.
constexpr uint32_t kImageSize = 0x400;
// The directory covers RVAs 0x100 to 0x1FF. Its data entries point at 0x300 and above, outside the
// directory but inside the 0x400 bytes of the image.
constexpr uint32_t kDirectoryRva = 0x100;
constexpr uint32_t kDirectorySize = 0x100;
// The high bit of an entry's target marks a subdirectory and, when clear, a data entry. In the
// name half it marks the offset of a string, and when clear a numeric id.
constexpr uint32_t kSub = 0x80000000u;

// Offsets inside the directory of the fields the damage table changes.
constexpr uint32_t kRootPatchName = 0x18, kRootPatchTarget = 0x1C, kRootImgName = 0x10;
// A directory header is 16 bytes, so the one at 0x38 has its first entry at 0x48, and that entry's
// target half is at 0x4C.
constexpr uint32_t kPatchNames = 0x38, kPatch104Target = 0x4C;
// By the same sum, the directory at 0x68 has its first entry at 0x78 and that entry's target at
// 0x7C.
constexpr uint32_t kPatchLanguages = 0x68, kPatchFirstLanguageTarget = 0x7C;
constexpr uint32_t kPatchData = 0xA0, kPatchString = 0xD0;

// Root: "IMG" and "PATCH" by name; IMG 401 with one language; PATCH 104 with
// two (0x409 first, then 0x40C), each with its data entry; then the names.
struct HandMadeImage {
  std::vector<uint8_t> bytes = std::vector<uint8_t>(kImageSize, 0);
  uint32_t directorySize = kDirectorySize;
  uint64_t size = kImageSize;

  // Offsets count from the start of the directory, not of the image, and values are stored low
  // byte first.
  void put16(uint32_t at, uint32_t v) {
    bytes[kDirectoryRva + at] = uint8_t(v);
    bytes[kDirectoryRva + at + 1] = uint8_t(v >> 8);
  }
  void put32(uint32_t at, uint32_t v) {
    put16(at, v & 0xFFFF);
    put16(at + 2, v >> 16);
  }
  // The two counts sit at 12 and 14 of the header, and the other fields stay zero. Named entries
  // come first, followed by those with ids.
  void directory(uint32_t at, uint16_t named, uint16_t ids) {
    put16(at + 12, named);
    put16(at + 14, ids);
  }
  void entry(uint32_t at, uint32_t name, uint32_t target) {
    put32(at, name);
    put32(at + 4, target);
  }
  // The string is a 16-bit length followed by that many 16-bit units, with no terminator. The
  // length is written last because the loop finds it.
  void name(uint32_t at, const char* text) {
    uint32_t n = 0;
    for (; text[n]; ++n) put16(at + 2 + 2 * n, uint8_t(text[n]));
    put16(at, n);
  }
  // PATCH 104 is reached from the root entry at 0x18 through the directory at 0x38, its entry at
  // 0x48, the languages at 0x68 and the data entry at 0xA0, which gives RVA 0x310 and size 0x20.
  // Moving any block means changing the offsets that lead to it.
  HandMadeImage() {
    directory(0x00, 2, 0);
    entry(kRootImgName, kSub | 0xC0, kSub | 0x20);
    entry(kRootPatchName, kSub | kPatchString, kSub | kPatchNames);
    directory(0x20, 0, 1);
    entry(0x30, 401, kSub | 0x50);
    directory(kPatchNames, 0, 1);
    entry(kPatch104Target - 4, 104, kSub | kPatchLanguages);
    directory(0x50, 0, 1);
    entry(0x60, 0x409, 0x90);
    directory(kPatchLanguages, 0, 2);
    entry(kPatchFirstLanguageTarget - 4, 0x409, kPatchData);
    entry(kPatchFirstLanguageTarget + 4, 0x40C, 0xB0);
    // A data entry also begins with two 32-bit values, here the RVA and the size, so the same
    // helper writes it.
    entry(0x90, 0x300, 0x10);
    entry(kPatchData, 0x310, 0x20);
    entry(0xB0, 0x340, 0x4);
    name(0xC0, "IMG");
    name(kPatchString, "PATCH");
  }
  // The view points into bytes, so it is valid while this object lives and the vector keeps its
  // storage. Both sizes are passed as claimed, which lets a test shorten them without touching the
  // bytes.
  ResourceImage view() const { return {bytes.data(), size, kDirectoryRva, directorySize}; }
  ResourceLocation find(const char* type, uint32_t id) const { return findImageResource(view(), type, id); }
};

const char* name(ResourceLookup lookup) {
  switch (lookup) {
    case ResourceLookup::Found: return "Found";
    case ResourceLookup::Absent: return "Absent";
    case ResourceLookup::Damaged: return "Damaged";
  }
  return "?";
}

TEST(ResourceDirectory, FindsTypesByNameWithoutRegardToCaseAndTakesTheFirstLanguage) {
  const HandMadeImage image;
  struct Case {
    const char* type;
    uint32_t id;
    ResourceLookup lookup;
    uint32_t rva, size;
  };
  // PATCH 104 must give 0x310, the data of its first language, and not 0x340 of the second. "PAT"
  // and "PATCHES" make sure that the whole name is compared, not a shared beginning.
  const Case cases[] = {
      {"PATCH", 104, ResourceLookup::Found, 0x310, 0x20}, {"patch", 104, ResourceLookup::Found, 0x310, 0x20},
      {"Img", 401, ResourceLookup::Found, 0x300, 0x10},   {"PATCH", 105, ResourceLookup::Absent, 0, 0},
      {"IMG", 104, ResourceLookup::Absent, 0, 0},         {"PAT", 104, ResourceLookup::Absent, 0, 0},
      {"PATCHES", 104, ResourceLookup::Absent, 0, 0},     {"ICON", 1, ResourceLookup::Absent, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.id));
    const ResourceLocation found = image.find(c.type, c.id);
    EXPECT_STREQ(name(found.lookup), name(c.lookup));
    // Location fields are compared just for found resources; for the others the zeros in the table
    // are fillers.
    if (c.lookup != ResourceLookup::Found) continue;
    EXPECT_EQ(found.dataRva, c.rva);
    EXPECT_EQ(found.dataSize, c.size);
  }
  EXPECT_TRUE(imageNamesResourceType(image.view(), "patch"));
  EXPECT_TRUE(imageNamesResourceType(image.view(), "IMG"));
  EXPECT_FALSE(imageNamesResourceType(image.view(), "ICON"));
}

TEST(ResourceDirectory, ADamagedDirectoryOnTheWayIsDamagedNeverFollowed) {
  struct Case {
    const char* what;
    uint32_t at, value;  // a 32-bit field of the directory, or none when at is 0
    uint32_t directorySize;
    uint64_t imageSize;
  };
  // Some values sit at an edge. Offset 0xF8 leaves 8 bytes for a 16-byte data entry. 0xFFFF0000
  // sets the id count alone and 0xFFFFFFFF both counts. 0x0050FFFF changes the name's length but
  // keeps its 'P'. Data at 0x3F0 with size 0x20 ends at 0x410, past 0x400. Size 0xFFFFFFFF added
  // to 0x310 in 32 bits would wrap to 0x30F and seem to fit.
  const Case cases[] = {
      {"data entry offset 0x7fffffff", kPatchFirstLanguageTarget, 0x7FFFFFFF, kDirectorySize, kImageSize},
      {"data entry offset 0x10b64 past the section", kPatchFirstLanguageTarget, 0x10B64, kDirectorySize, kImageSize},
      {"data entry offset in the section's last bytes", kPatchFirstLanguageTarget, kDirectorySize - 8, kDirectorySize,
       kImageSize},
      {"language entry leading to a directory", kPatchFirstLanguageTarget, kSub | kPatchLanguages, kDirectorySize,
       kImageSize},
      {"resource entry leading back to the root", kPatch104Target, kSub | 0, kDirectorySize, kImageSize},
      {"resource entry leading to its own directory", kPatch104Target, kSub | kPatchNames, kDirectorySize, kImageSize},
      {"resource entry leading to a data entry", kPatch104Target, kPatchData, kDirectorySize, kImageSize},
      {"type entry leading back to the root", kRootPatchTarget, kSub | 0, kDirectorySize, kImageSize},
      {"type entry leading to a data entry", kRootPatchTarget, kPatchNames, kDirectorySize, kImageSize},
      {"type entry leading past the section", kRootPatchTarget, kSub | 0x7FFFFFF0, kDirectorySize, kImageSize},
      {"65535 ids in the resource directory", kPatchNames + 12, 0xFFFF0000, kDirectorySize, kImageSize},
      {"65535 names and ids in the root", 12, 0xFFFFFFFF, kDirectorySize, kImageSize},
      {"no language", kPatchLanguages + 12, 0, kDirectorySize, kImageSize},
      {"type name past the section", kRootPatchName, kSub | 0x7FFFFFF0, kDirectorySize, kImageSize},
      {"type name longer than the section", kPatchString, 0x0050FFFF, kDirectorySize, kImageSize},
      {"another type's name past the section", kRootImgName, kSub | 0xFFF0, kDirectorySize, kImageSize},
      {"data past the image", kPatchData, kImageSize, kDirectorySize, kImageSize},
      {"data running past the image", kPatchData, kImageSize - 0x10, kDirectorySize, kImageSize},
      {"data size 0xFFFFFFFF", kPatchData + 4, 0xFFFFFFFF, kDirectorySize, kImageSize},
      {"directory size cutting the languages off", 0, 0, 0x60, kImageSize},
      {"directory smaller than its root", 0, 0, 8, kImageSize},
      {"image ending inside the directory", 0, 0, kDirectorySize, kDirectoryRva + 0x80},
      {"directory past the image", 0, 0, kDirectorySize, kDirectoryRva},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HandMadeImage image;
    if (c.at) image.put32(c.at, c.value);
    image.directorySize = c.directorySize;
    image.size = c.imageSize;
    // The search is for PATCH even where the name of IMG is damaged: that entry comes first in the
    // root, so its name is met on the way.
    EXPECT_STREQ(name(image.find("PATCH", 104).lookup), "Damaged");
  }
}

TEST(ResourceDirectory, DamageElsewhereLeavesOtherResourcesFoundAndTheTypesNamed) {
  HandMadeImage image;
  // This field lies under PATCH, off the path to IMG 401. Naming the types needs just the root, so
  // PATCH is still listed although its data cannot be reached.
  image.put32(kPatchFirstLanguageTarget, 0x7FFFFFFF);
  EXPECT_STREQ(name(image.find("IMG", 401).lookup), "Found");
  EXPECT_TRUE(imageNamesResourceType(image.view(), "PATCH"));

  image.put32(12, 0xFFFFFFFF);  // a root that cannot be read may name any type
  EXPECT_TRUE(imageNamesResourceType(image.view(), "PATCH"));

  // An RVA and size of 0 mean that the image has no resource directory, which is Absent, unlike a
  // directory too small for its root, which is Damaged.
  const ResourceImage none = {image.bytes.data(), kImageSize, 0, 0};
  EXPECT_STREQ(name(findImageResource(none, "PATCH", 104).lookup), "Absent");
  EXPECT_FALSE(imageNamesResourceType(none, "PATCH"));
}

}  // namespace
