// Reading and rewriting the resources of PE images: a small image assembled here
// by hand (laid out like MinGW's: .text, .rsrc, then .reloc), and the real player
// stub when one is at hand.
#include "build/pe_resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

// Found by the comparisons inside std:: through PeResource, so outside the anonymous namespace.
bool operator==(const PeResource& a, const PeResource& b) {
  // Each field takes part and names compare case-sensitively, so a resource written as "a" equals
  // its read-back form only when the expected list spells it "A".
  return a.type == b.type && a.name == b.name && a.language == b.language && a.data == b.data;
}

namespace {

using Bytes = std::vector<uint8_t>;

constexpr size_t kPeOffset = 0x80;
// The signature takes 4 bytes and the COFF header 20, which puts the COFF header at 0x84 and the
// optional header at 0x98. The field offsets added to these two constants below are the standard
// PE ones.
constexpr size_t kCoff = kPeOffset + 4;
constexpr size_t kOptional = kCoff + 20;
constexpr uint32_t kResourceRva = 0x2000;
// The same section byte has two addresses: offset x in the resource tree is RVA 0x2000 + x once
// loaded and 0x600 + x in the file. Data entries store the former, while the mutations patch
// through the latter.
constexpr size_t kResourceFileOffset = 0x600;
constexpr size_t kRelocFileOffset = 0x800;

// Little-endian read without a bounds check, so the caller must know that at + 3 lies inside the
// buffer. The top byte is widened before its shift because a value of 0x80 or more would otherwise
// reach the sign bit of an int.
uint32_t get32(const Bytes& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}
uint16_t get16(const Bytes& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }
void put32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}
// Takes a 32-bit value so callers need no cast, and keeps just the low 16 bits.
void put16(Bytes& b, size_t at, uint32_t v) {
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(v >> 8);
}
Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Resource tree offsets of the hand-made section below, named for the mutations.
constexpr size_t kRoot = 0x00, kType5 = 0x20, kType14 = 0x38, kName1001 = 0x50, kNameA = 0x68;
// A table is a 16-byte header plus 8 bytes per entry: the root with two entries ends at 0x20, and
// the four one-entry tables of 0x18 bytes follow at 0x20, 0x38, 0x50 and 0x68. That leaves 0x80
// for two 16-byte data entries, then the name string. Changing an entry count means moving
// everything behind it.
constexpr size_t kData1001 = 0x80, kDataA = 0x90, kStringA = 0xa0;

// A dialog #5/#1001 and an icon group #14 named "a" (stored in lower case, which
// the reader gives back in upper case), both in language 0x409.
Bytes handResourceSection() {
  // The last payload starts at 0xb8 and is 7 bytes long, so it ends at 0xbf, inside the 0xc0
  // bytes.
  Bytes r(0xc0, 0);
  // A table header counts named entries at +12 and numbered ones at +14, and its entries begin at
  // +16. The root has two numbered entries and no named ones.
  put16(r, kRoot + 14, 2);
  // An entry is an id followed by an offset from the start of the section. The high bit of the
  // offset says that it leads to another table and not to a data entry.
  put32(r, kRoot + 16, 5), put32(r, kRoot + 20, 0x80000000u | kType5);
  put32(r, kRoot + 24, 14), put32(r, kRoot + 28, 0x80000000u | kType14);
  put16(r, kType5 + 14, 1);
  put32(r, kType5 + 16, 1001), put32(r, kType5 + 20, 0x80000000u | kName1001);
  // This table counts its single entry as named, which must agree with the high bit set in the
  // entry's first word below. One of the malformed cases breaks exactly this agreement.
  put16(r, kType14 + 12, 1);
  put32(r, kType14 + 16, 0x80000000u | kStringA), put32(r, kType14 + 20, 0x80000000u | kNameA);
  put16(r, kName1001 + 14, 1);
  // At the language level the high bit is clear, so the offset leads to a data entry and the
  // descent ends.
  put32(r, kName1001 + 16, 0x409), put32(r, kName1001 + 20, kData1001);
  put16(r, kNameA + 14, 1);
  put32(r, kNameA + 16, 0x409), put32(r, kNameA + 20, kDataA);
  // A data entry holds an RVA, unlike the section-relative offsets in the tables, hence the added
  // kResourceRva. The sizes 11 and 7 are the lengths of the two strings copied in below and must
  // change with them.
  put32(r, kData1001, kResourceRva + 0xa8), put32(r, kData1001 + 4, 11);
  put32(r, kDataA, kResourceRva + 0xb8), put32(r, kDataA + 4, 7);
  // A name is a 16-bit character count followed by UTF-16 units, with no terminator.
  put16(r, kStringA, 1), put16(r, kStringA + 2, 'a');
  const std::string d1 = "dialog-1001", d2 = "group-a";
  std::copy(d1.begin(), d1.end(), r.begin() + 0xa8);
  std::copy(d2.begin(), d2.end(), r.begin() + 0xb8);
  return r;
}

// Listed in directory order, id 5 before id 14, so a plain read can be compared with it without
// sorting.
const std::vector<PeResource> kHandResources = {
    {"#5", "#1001", 0x409, bytesOf("dialog-1001")},
    {"#14", "A", 0x409, bytesOf("group-a")},
};

struct ImageShape {
  bool pe32;
  bool withReloc;  // .reloc after .rsrc, as MinGW lays it out
};

// The directory array starts 96 bytes into a PE32 optional header and 112 into a PE32+ one, chosen
// by the magic in the image itself. Entries are 8 bytes, an RVA and a size, so +16 is the resource
// entry, +32 the certificate entry and +40 the base relocation entry.
size_t dataDirectories(const Bytes& image) { return kOptional + (get16(image, kOptional) == 0x10b ? 96 : 112); }
// The table follows the optional header, whose size is read from the COFF header: 0x98 + 240 =
// 0x188 for PE32+. Section headers are 40 bytes each. A mutation that changes the size field also
// moves what this returns afterwards.
size_t sectionTable(const Bytes& image) { return kOptional + get16(image, kCoff + 16); }

// Headers in the first 0x400 bytes, then .text at 0x1000, .rsrc at 0x2000 and .reloc at 0x3000.
Bytes makeImage(ImageShape shape) {
  // The file ends exactly where its last section's raw data ends: 0x800 + 0x200 with .reloc, 0x600
  // + 0x200 without. Anything beyond that would count as data after the last section.
  Bytes image(shape.withReloc ? 0xa00 : 0x800, 0);
  image[0] = 'M', image[1] = 'Z';
  put32(image, 0x3c, kPeOffset);
  image[kPeOffset] = 'P', image[kPeOffset + 1] = 'E';
  put16(image, kCoff, shape.pe32 ? 0x14c : 0x8664);
  put16(image, kCoff + 2, shape.withReloc ? 3 : 2);
  // Both sizes leave room for 16 directory entries of 8 bytes: 96 + 128 = 224 and 112 + 128 = 240.
  put16(image, kCoff + 16, shape.pe32 ? 224 : 240);
  put16(image, kCoff + 18, 0x22);
  // The magic has to be in place before dataDirectories() is called below, since that function
  // picks its offset from it.
  put16(image, kOptional, shape.pe32 ? 0x10b : 0x20b);
  // SizeOfInitializedData is larger than the raw sizes of .rsrc and .reloc together, which come to
  // 0x400. The write tests expect 0x600 less the old section plus the new one, so a writer that
  // summed the sections afresh would fail them.
  put32(image, kOptional + 8, 0x600);
  put32(image, kOptional + 16, 0x1000);
  // Sections are aligned to 0x1000 in memory and, by the next field, to 0x200 in the file. The
  // rounding in the write tests relies on both numbers.
  put32(image, kOptional + 32, 0x1000);
  put32(image, kOptional + 36, 0x200);
  put16(image, kOptional + 48, 5);
  // SizeOfImage is the end of the last section rounded up to a page: .reloc at 0x3000 gives
  // 0x4000, and .rsrc at 0x2000 gives 0x3000.
  put32(image, kOptional + 56, shape.withReloc ? 0x4000 : 0x3000);
  put32(image, kOptional + 60, 0x400);
  put16(image, kOptional + 68, 2);
  put32(image, kOptional + (shape.pe32 ? 92 : 108), 16);
  const size_t dirs = dataDirectories(image);
  const Bytes resources = handResourceSection();
  put32(image, dirs + 16, kResourceRva), put32(image, dirs + 20, uint32_t(resources.size()));
  if (shape.withReloc) put32(image, dirs + 40, 0x3000), put32(image, dirs + 44, 12);

  struct Section {
    const char* name;
    uint32_t virtualSize, rva, rawSize, rawPointer, flags;
  };
  const Section sections[] = {
      {".text", 0x10, 0x1000, 0x200, 0x400, 0x60000020},
      {".rsrc", uint32_t(resources.size()), kResourceRva, 0x200, kResourceFileOffset, 0xc0000040},
      {".reloc", 12, 0x3000, 0x200, kRelocFileOffset, 0x42000040},
  };
  // The .reloc row comes last in the array, so leaving it out is just a shorter loop. The count
  // must match the one stored in the COFF header above.
  for (size_t i = 0; i < (shape.withReloc ? 3u : 2u); ++i) {
    const size_t at = sectionTable(image) + 40 * i;
    // Copies the name without its terminator; the 8-byte name field is already zero-filled.
    std::copy(sections[i].name, sections[i].name + std::char_traits<char>::length(sections[i].name),
              image.begin() + at);
    put32(image, at + 8, sections[i].virtualSize);
    put32(image, at + 12, sections[i].rva);
    put32(image, at + 16, sections[i].rawSize);
    put32(image, at + 20, sections[i].rawPointer);
    put32(image, at + 36, sections[i].flags);
  }
  // Non-zero bytes in .text give the tests that compare the untouched part of the file something
  // to notice.
  std::fill(image.begin() + 0x400, image.begin() + 0x410, 0xc3);
  std::copy(resources.begin(), resources.end(), image.begin() + kResourceFileOffset);
  if (shape.withReloc) {
    // One relocation block for the page at 0x1000: 8 bytes of header, one entry and one zero entry
    // as padding make 12. The entry's low 12 bits are 8, so it patches 0x1008, in .text and clear
    // of the resources, which is what allows .reloc to be moved.
    put32(image, kRelocFileOffset, 0x1000), put32(image, kRelocFileOffset + 4, 12);
    put16(image, kRelocFileOffset + 8, 0xa008);
  }
  return image;
}

// Uses EXPECT because an ASSERT cannot return from a function that yields a value. After a failure
// the test goes on with whatever the list holds, and the error text is already in the report.
std::vector<PeResource> read(const Bytes& image) {
  std::vector<PeResource> resources;
  std::string error;
  EXPECT_TRUE(readPeResources(image, resources, error)) << error;
  return resources;
}

Bytes write(const Bytes& image, const std::vector<PeResource>& resources) {
  Bytes out;
  std::string error;
  EXPECT_TRUE(writePeResources(image, resources, out, error)) << error;
  return out;
}

std::string describe(const std::vector<PeResource>& list) {
  std::string text;
  for (const PeResource& r : list)
    text += r.type + "/" + r.name + "/" + std::to_string(r.language) + " (" + std::to_string(r.data.size()) +
            " bytes) ";
  return text;
}

// What a quiz build adds: the two data blocks and a picture and reveal picture per question.
std::vector<PeResource> quizResources() {
  // Given with PATCH before IMG, which is not directory order, so a list holding these must pass
  // through inDirectoryOrder() before it is compared with a read.
  return {
      {"PATCH", "#104", 0x409, bytesOf("definition")},
      {"PATCH", "#105", 0x409, bytesOf("codes\r\n")},
      {"IMG", "#401", 0x409, Bytes(1000, 0xab)},
      {"IMG", "#10401", 0x409, Bytes(3, 0x01)},
  };
}

std::vector<PeResource> withQuiz(std::vector<PeResource> base) {
  const std::vector<PeResource> quiz = quizResources();
  base.insert(base.end(), quiz.begin(), quiz.end());
  return base;
}

// Windows searches each table by binary search: named entries first in ordinal
// order of their upper-case names, then ids ascending; languages ascending.
std::vector<PeResource> inDirectoryOrder(std::vector<PeResource> list) {
  // Names get rank 0 and ids rank 1, so names sort first. Digits are padded to ten places to make
  // text order numeric: "#20" becomes 0000000020 and precedes 0000000300. An id must have at most
  // ten digits, and names must already be in upper case, as nothing is folded here.
  const auto key = [](const std::string& s) {
    return s[0] == '#' ? std::make_pair(1, std::string(10 - (s.size() - 1), '0') + s.substr(1)) : std::make_pair(0, s);
  };
  std::stable_sort(list.begin(), list.end(), [&](const PeResource& a, const PeResource& b) {
    if (a.type != b.type) return key(a.type) < key(b.type);
    if (a.name != b.name) return key(a.name) < key(b.name);
    return a.language < b.language;
  });
  return list;
}

const ImageShape kShapes[] = {{false, true}, {false, false}, {true, true}, {true, false}};

std::string shapeName(ImageShape s) {
  return std::string(s.pe32 ? "PE32" : "PE32+") + (s.withReloc ? " with .reloc last" : " with .rsrc last");
}

TEST(PeResourcesRead, GivesTheHandMadeTreeInBothHeaderFormats) {
  for (ImageShape shape : kShapes) {
    SCOPED_TRACE(shapeName(shape));
    const std::vector<PeResource> got = read(makeImage(shape));
    EXPECT_EQ(got, kHandResources) << describe(got);
  }
}

TEST(PeResourcesRead, ImageWithoutResourceDirectoryHasNoResources) {
  Bytes image = makeImage({false, true});
  // A zero RVA and size mean that the image has no resource directory. Reading it is a success
  // with an empty list, not an error.
  put32(image, dataDirectories(image) + 16, 0);
  put32(image, dataDirectories(image) + 20, 0);
  EXPECT_TRUE(read(image).empty());
}

// One way to break an image. The damage is applied to a fresh PE32+ image with .reloc, so cases
// cannot affect one another.
struct Malformed {
  const char* what;
  std::function<void(Bytes&)> damage;
  const char* expected;  // a piece of the error line
};

// Offsets past sectionTable(b) + 40 fall in the .rsrc header, where +8 is the virtual size, +16
// the raw size and +20 the file pointer. In the overlap case, .text of 0x1001 bytes at 0x1000
// reaches one byte into .rsrc at 0x2000. Cases that patch the tree add kResourceFileOffset to a
// tree offset.
const Malformed kMalformed[] = {
    {"empty file", [](Bytes& b) { b.clear(); }, "no MZ header"},
    {"no MZ", [](Bytes& b) { b[0] = 'Z'; }, "no MZ header"},
    {"e_lfanew past the end", [](Bytes& b) { put32(b, 0x3c, 0x7fffffff); }, "PE header offset 0x7fffffff"},
    {"e_lfanew wraps around", [](Bytes& b) { put32(b, 0x3c, 0xfffffffe); }, "lies past the end"},
    {"e_lfanew inside the MZ header", [](Bytes& b) { put32(b, 0x3c, 0x10); }, "inside the MZ header"},
    {"no PE signature", [](Bytes& b) { b[kPeOffset] = 'N'; }, "no PE signature"},
    {"truncated in the COFF header", [](Bytes& b) { b.resize(kCoff + 10); }, "past the end"},
    {"truncated in the optional header", [](Bytes& b) { b.resize(kOptional + 100); }, "optional header"},
    {"truncated in the section table", [](Bytes& b) { b.resize(sectionTable(b) + 50); }, "section table is cut off"},
    {"unknown optional magic", [](Bytes& b) { put16(b, kOptional, 0x107); }, "magic 0x107"},
    {"optional header too short", [](Bytes& b) { put16(b, kCoff + 16, 100); }, "too short"},
    {"no sections", [](Bytes& b) { put16(b, kCoff + 2, 0); }, "0 sections"},
    {"absurd section count", [](Bytes& b) { put16(b, kCoff + 2, 0xffff); }, "65535 sections"},
    {"section data out of the file", [](Bytes& b) { put32(b, sectionTable(b) + 40 + 20, 0xfffff000); },
     "section 2 (.rsrc) lies past the end"},
    {"section named with a line break, out of the file",
     [](Bytes& b) { b[sectionTable(b) + 40 + 4] = '\n', put32(b, sectionTable(b) + 40 + 20, 0xfffff000); },
     "section 2 (.rsr?) lies past the end"},
    {"section raw size out of the file", [](Bytes& b) { put32(b, sectionTable(b) + 16, 0x100000); },
     "section 1 (.text)"},
    {"overlapping sections", [](Bytes& b) { put32(b, sectionTable(b) + 8, 0x1001); }, "section 2 (.rsrc) overlaps"},
    {"resource RVA outside every section", [](Bytes& b) { put32(b, dataDirectories(b) + 16, 0x90000); },
     "resource directory (RVA 0x90000) lies outside"},
    {"resource RVA in the unmapped tail of a section",
     [](Bytes& b) {
       // The virtual size grows to 0x800 but the file still holds 0x200 bytes, so RVA 0x2400 is
       // inside the section in memory with no file data behind it. A check against the virtual
       // size alone would let it through.
       put32(b, sectionTable(b) + 40 + 8, 0x800), put32(b, dataDirectories(b) + 16, kResourceRva + 0x400);
     },
     "lies outside"},
    {"directory loop back to the root",
     [](Bytes& b) { put32(b, kResourceFileOffset + kType5 + 20, 0x80000000u | kRoot); }, "reached twice"},
    {"two types sharing one subtree",
     [](Bytes& b) { put32(b, kResourceFileOffset + kRoot + 28, 0x80000000u | kType5); }, "reached twice"},
    {"a fourth level", [](Bytes& b) { put32(b, kResourceFileOffset + kName1001 + 20, 0x80000000u | kNameA); },
     "deeper than type, name and language"},
    {"data at the name level", [](Bytes& b) { put32(b, kResourceFileOffset + kType5 + 20, kData1001); },
     "holds data above the language level"},
    {"subdirectory offset out of range",
     [](Bytes& b) { put32(b, kResourceFileOffset + kRoot + 20, 0x80000000u | 0x7ffffff0); },
     "resource offset 0x7ffffff0"},
    {"name offset out of range", [](Bytes& b) { put32(b, kResourceFileOffset + kType14 + 16, 0x80000000u | 0xfffff0); },
     "name at resource offset 0xfffff0 lies outside"},
    {"name length runs past the section", [](Bytes& b) { put16(b, kResourceFileOffset + kStringA, 0x8000); },
     "runs past"},
    {"empty name", [](Bytes& b) { put16(b, kResourceFileOffset + kStringA, 0); }, "empty name"},
    {"non-ASCII name", [](Bytes& b) { put16(b, kResourceFileOffset + kStringA + 2, 0xe9); },
     "character 0xe9; only printable ASCII"},
    {"name that reads as a number", [](Bytes& b) { put16(b, kResourceFileOffset + kStringA + 2, '#'); },
     "starts with '#'"},
    {"named entry counted among the ids",
     [](Bytes& b) { put16(b, kResourceFileOffset + kType14 + 12, 0), put16(b, kResourceFileOffset + kType14 + 14, 1); },
     "mixes named and numbered"},
    {"huge entry count", [](Bytes& b) { put16(b, kResourceFileOffset + kRoot + 14, 0xffff); }, "claims 65535 entries"},
    {"id wider than 16 bits", [](Bytes& b) { put32(b, kResourceFileOffset + kType5 + 16, 0x10000); }, "0x10000"},
    {"data entry out of range", [](Bytes& b) { put32(b, kResourceFileOffset + kName1001 + 20, 0x1000); },
     "data entry at resource offset 0x1000"},
    {"data RVA outside every section", [](Bytes& b) { put32(b, kResourceFileOffset + kData1001, 0x80000000); },
     "the data of resource #5/#1001 language 1033 (RVA 0x80000000"},
    {"data size past its section", [](Bytes& b) { put32(b, kResourceFileOffset + kData1001 + 4, 0xffffffff); },
     "4294967295 bytes"},
};

TEST(PeResourcesRead, RefusesDamagedImagesWithOneClearLine) {
  for (const Malformed& m : kMalformed) {
    SCOPED_TRACE(m.what);
    Bytes image = makeImage({false, true});
    m.damage(image);
    // Starts with an entry in the list, so the final check proves that a failed read empties its
    // output and does not merely leave it alone.
    std::vector<PeResource> resources{{"#1", "#1", 0, {}}};
    std::string error;
    EXPECT_FALSE(readPeResources(image, resources, error));
    EXPECT_NE(error.find(m.expected), std::string::npos) << "expected \"" << m.expected << "\" in: " << error;
    // The message must stay on one line even when it quotes bytes from the image, as with the
    // section name holding a line break, which is shown as ".rsr?".
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    EXPECT_TRUE(resources.empty());
  }
}

TEST(PeResourcesWrite, RoundTripKeepsEveryResourceByteForByte) {
  for (ImageShape shape : kShapes) {
    SCOPED_TRACE(shapeName(shape));
    const Bytes image = makeImage(shape);
    // The hand-made resources are already in directory order and compare directly. With the quiz
    // resources added, the expected list has to be sorted first.
    const std::vector<PeResource> same = read(write(image, read(image)));
    EXPECT_EQ(same, kHandResources) << describe(same);
    const std::vector<PeResource> added = read(write(image, withQuiz(kHandResources)));
    EXPECT_EQ(added, inDirectoryOrder(withQuiz(kHandResources))) << describe(added);
  }
}

TEST(PeResourcesWrite, ChecksumIsTheFoldedSumOfEvery16BitWordPlusTheLength) {
  // All-0xff data makes a carry out of nearly every word; all-zero none.
  for (uint8_t fill : {0x00, 0x01, 0x7f, 0xff}) {
    // Odd sizes leave a last data byte that shares its word with padding, and 70001 bytes runs
    // well past 65536.
    for (size_t size : {1, 2, 3, 4000, 70001}) {
      const Bytes out = write(makeImage({false, true}), {{"IMG", "#401", 0x409, Bytes(size, fill)}});
      Bytes zeroed = out;
      // The checksum field counts as zero in its own sum, so it is cleared in a copy before adding
      // up.
      put32(zeroed, kOptional + 64, 0);
      uint32_t sum = 0;
      // Reading two bytes at a time needs an even file length, which holds because the raw sizes
      // are multiples of 0x200.
      for (size_t i = 0; i < zeroed.size(); i += 2) {
        sum += get16(zeroed, i);
        // Folding after each word keeps the sum within 16 bits: the largest case, 0xffff + 0xffff
        // = 0x1fffe, folds to 0xfffe + 1 = 0xffff.
        sum = (sum & 0xffff) + (sum >> 16);
      }
      EXPECT_EQ(get32(out, kOptional + 64), sum + out.size()) << "fill " << int(fill) << ", " << size << " bytes";
    }
  }
}

TEST(PeResourcesWrite, SortsTablesTheWayWindowsSearchesThem) {
  // The list mixes the awkward cases: "img" and "IMG" must end up in one table, with language
  // 0x409 (1033) before 0x40c (1036). AL is a prefix of ALPHA and sorts ahead of it, "zeta" comes
  // back in upper case, and #20 precedes #300 although it was given later.
  const std::vector<PeResource> given = {
      {"#14", "#7", 0x409, Bytes{}},    {"img", "#2", 0x40c, Bytes{2}}, {"IMG", "#2", 0x409, Bytes{3}},
      {"#3", "zeta", 0, Bytes{4}},      {"#3", "#300", 0, Bytes{5}},    {"#3", "ALPHA", 0, Bytes{6}},
      {"#3", "#20", 0, Bytes{7}},       {"PATCH", "#104", 0, Bytes{8}}, {"#3", "AL", 0, Bytes{9}},
      {"IMG", "#10", 0x409, Bytes{10}}, {"A_B", "#1", 0, Bytes{11}},
  };
  const std::vector<PeResource> got = read(write(makeImage({false, true}), given));
  std::vector<std::string> order;
  for (const PeResource& r : got) order.push_back(r.type + "/" + r.name + "/" + std::to_string(r.language));
  const std::vector<std::string> expected = {
      "A_B/#1/0",   "IMG/#2/1033", "IMG/#2/1036", "IMG/#10/1033", "PATCH/#104/0", "#3/AL/0",
      "#3/ALPHA/0", "#3/ZETA/0",   "#3/#20/0",    "#3/#300/0",    "#14/#7/1033",
  };
  EXPECT_EQ(order, expected);
  // #14/#7 sorts last and has no data, so its RVA may sit right at the end of the section. The
  // reader has to accept that position when the size is zero.
  EXPECT_TRUE(got.back().data.empty()) << "an empty resource at the very end of the section reads back empty";
}

TEST(PeResourcesWrite, SameResourcesInAnyOrderGiveTheSameBytesAndRewritingIsStable) {
  for (ImageShape shape : kShapes) {
    SCOPED_TRACE(shapeName(shape));
    const Bytes image = makeImage(shape);
    std::vector<PeResource> list = withQuiz(kHandResources);
    const Bytes first = write(image, list);
    std::reverse(list.begin(), list.end());
    EXPECT_EQ(write(image, list), first);
    // The tool may be run on its own output: the added section is then replaced in place.
    EXPECT_EQ(write(first, list), first);
  }
}

// The writer that takes each resource's bytes as they come: the image it
// makes is the one-shot writer's, whatever order the bytes come in.
TEST(PeResourcesWrite, BytesGivenAsTheyComeMakeTheSameImage) {
  for (ImageShape shape : kShapes) {
    SCOPED_TRACE(shapeName(shape));
    const Bytes image = makeImage(shape);
    const std::vector<PeResource> list = withQuiz(kHandResources);
    const Bytes expected = write(image, list);
    std::vector<PeResourceData> named;
    std::vector<size_t> later;  // the quiz's, whose bytes come later
    for (size_t i = 0; i < list.size(); ++i) {
      const bool quiz = list[i].type == "IMG" || list[i].type == "PATCH";
      // A quiz resource is announced with a null pointer, size 0 and the last field true, which
      // marks its bytes as still to come. The others point straight into list, which outlives the
      // writer.
      named.push_back(PeResourceData{list[i].type, list[i].name, list[i].language, quiz ? nullptr : list[i].data.data(),
                                     quiz ? 0 : list[i].data.size(), quiz});
      if (quiz) later.push_back(i);
    }
    // The entries are indices into named, the numbers add() expects. The quiz resources follow the
    // two hand-made ones, so the two runs give 2, 3, 4, 5 and 5, 4, 3, 2.
    std::vector<size_t> reversed(later.rbegin(), later.rend());
    for (const auto& [order, given] : {std::pair{"in the directory's order", later}, std::pair{"reversed", reversed}}) {
      SCOPED_TRACE(order);
      MemorySink sink;
      PeResourceWriter writer;
      std::string error;
      ASSERT_TRUE(writer.begin(image, named, sink, error)) << error;
      // A refused finish must leave the writer usable, since the same object goes on to take its
      // data and finish below.
      EXPECT_FALSE(writer.finish(error)) << "an image is not finished before every resource's bytes came";
      for (const size_t i : given) {
        // A copy that goes at once: the writer must not keep pointing into it.
        const Bytes transient = list[i].data;
        ASSERT_TRUE(writer.add(i, transient.data(), transient.size(), error)) << error;
      }
      // The refusal is for the index having been served, and it too must not spoil the image:
      // finish() still has to succeed and give the expected bytes.
      EXPECT_FALSE(writer.add(given.front(), nullptr, 0, error)) << "a resource's bytes come once";
      ASSERT_TRUE(writer.finish(error)) << error;
      EXPECT_EQ(sink.bytes, expected);
      EXPECT_EQ(writer.size(), expected.size());
    }
  }
}

// The fields a loader checks, read back from an image the writer made.
struct Headers {
  // headersOf() fills these by position, so the order here and the order of its reads must change
  // together.
  uint32_t sections, sizeOfImage, initializedData, checkSum, resourceRva, resourceSize;
  uint32_t rsrcVirtualSize, rsrcRva, rsrcRawSize, rsrcRawPointer;
};

// rsrcIndex counts section headers from zero: 1 where the original .rsrc is rewritten in place, 3
// where a new section is appended behind three others.
Headers headersOf(const Bytes& image, size_t rsrcIndex) {
  const size_t section = sectionTable(image) + 40 * rsrcIndex;
  return {get16(image, kCoff + 2),
          get32(image, kOptional + 56),
          get32(image, kOptional + 8),
          get32(image, kOptional + 64),
          get32(image, dataDirectories(image) + 16),
          get32(image, dataDirectories(image) + 20),
          get32(image, section + 8),
          get32(image, section + 12),
          get32(image, section + 16),
          get32(image, section + 20)};
}

TEST(PeResourcesWrite, MovesTheRelocationsUpBehindTheNewResources) {
  const Bytes image = makeImage({false, true});
  const Bytes out = write(image, withQuiz(kHandResources));
  const Headers h = headersOf(out, 1);
  EXPECT_EQ(h.sections, 3u);
  EXPECT_EQ(h.rsrcRva, kResourceRva);
  EXPECT_EQ(h.rsrcRawPointer, kResourceFileOffset);
  EXPECT_EQ(h.resourceRva, kResourceRva);
  EXPECT_EQ(h.resourceSize, h.rsrcVirtualSize);
  EXPECT_EQ(h.rsrcRawSize % 0x200, 0u);
  EXPECT_GE(h.rsrcRawSize, h.rsrcVirtualSize);
  // The old section's 0x200 raw bytes are taken out of the total and the new raw size is put in.
  EXPECT_EQ(h.initializedData, 0x600 - 0x200 + h.rsrcRawSize);

  const size_t reloc = sectionTable(out) + 80;
  // Rounds the end of .rsrc up to the next page. With a virtual size of 0x600, for instance,
  // 0x2600 becomes 0x3000, and a size above 0x1000 would push .reloc to 0x4000 or beyond.
  const uint32_t relocRva = (kResourceRva + h.rsrcVirtualSize + 0xfff) / 0x1000 * 0x1000;
  const uint32_t relocAt = kResourceFileOffset + h.rsrcRawSize;
  EXPECT_EQ(get32(out, reloc + 12), relocRva);
  EXPECT_EQ(get32(out, reloc + 20), relocAt);
  // The directory entry has to follow the moved section, or a loader would look for relocations at
  // the old address. The size stays 12 because the contents do not change.
  EXPECT_EQ(get32(out, dataDirectories(out) + 40), relocRva);
  EXPECT_EQ(get32(out, dataDirectories(out) + 44), 12u);
  // Must be an ASSERT: the comparison after it reads 0x200 bytes from relocAt and would run off
  // the end of a shorter file.
  ASSERT_EQ(out.size(), relocAt + 0x200u);
  EXPECT_TRUE(std::equal(image.begin() + kRelocFileOffset, image.end(), out.begin() + relocAt));
  // The 12 bytes of .reloc take up one page.
  EXPECT_EQ(h.sizeOfImage, relocRva + 0x1000);
  EXPECT_NE(h.checkSum, 0u);
  // Headers aside, everything before the resources is kept.
  EXPECT_TRUE(std::equal(image.begin() + 0x400, image.begin() + kResourceFileOffset, out.begin() + 0x400));
}

TEST(PeResourcesWrite, AppendsASectionWhenSomethingElseFollowsTheResources) {
  // Both layouts rule out growing .rsrc in place. Without a relocation directory entry the third
  // section is unknown data whose address may matter. With the block's page set to 0x2000, the
  // fix-up lands at 0x2008, inside the resources that would be replaced.
  const std::pair<const char*, std::function<void(Bytes&)>> layouts[] = {
      {"a section after .rsrc that is not the relocations",
       [](Bytes& b) { put32(b, dataDirectories(b) + 40, 0), put32(b, dataDirectories(b) + 44, 0); }},
      {"relocations that patch the resource section", [](Bytes& b) { put32(b, kRelocFileOffset, kResourceRva); }},
  };
  for (const auto& layout : layouts) {
    SCOPED_TRACE(layout.first);
    Bytes image = makeImage({false, true});
    layout.second(image);
    const Bytes out = write(image, withQuiz(kHandResources));
    ASSERT_GT(out.size(), image.size());
    const Headers h = headersOf(out, 3);
    EXPECT_EQ(h.sections, 4u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&out[sectionTable(out) + 120])), ".rsrc");
    // The old section's new name fills all 8 bytes of the field and has no terminator, so the
    // length is given here, unlike for the shorter name above.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&out[sectionTable(out) + 40]), 8), ".oldrsrc");
    // The flags stand for initialized data that is readable; the hand-made .rsrc is writable as
    // well.
    EXPECT_EQ(get32(out, sectionTable(out) + 120 + 36), 0x40000040u);
    // The new section starts at the old end of the image, 0x4000 in memory, and at the old end of
    // the file.
    EXPECT_EQ(h.rsrcRva, 0x4000u);
    EXPECT_EQ(h.rsrcRawPointer, image.size());
    EXPECT_EQ(h.resourceRva, 0x4000u);
    EXPECT_EQ(h.resourceSize, h.rsrcVirtualSize);
    EXPECT_EQ(out.size(), h.rsrcRawPointer + h.rsrcRawSize);
    EXPECT_EQ(h.sizeOfImage, (0x4000 + h.rsrcVirtualSize + 0xfff) / 0x1000 * 0x1000);
    // Nothing is subtracted this time, since the old resource section stays in the file and still
    // counts.
    EXPECT_EQ(h.initializedData, 0x600 + h.rsrcRawSize);
    EXPECT_TRUE(std::equal(image.begin() + 0x400, image.end(), out.begin() + 0x400));
    EXPECT_EQ(read(out), inDirectoryOrder(withQuiz(kHandResources)));
    EXPECT_EQ(write(out, withQuiz(kHandResources)), out) << "rewriting must replace the added section";
  }
}

TEST(PeResourcesWrite, ReplacesAResourceSectionThatIsLast) {
  const Bytes image = makeImage({false, false});
  const Bytes out = write(image, withQuiz(kHandResources));
  const Headers h = headersOf(out, 1);
  EXPECT_EQ(h.sections, 2u);
  EXPECT_EQ(h.rsrcRva, kResourceRva);
  EXPECT_EQ(h.rsrcRawPointer, kResourceFileOffset);
  EXPECT_EQ(h.resourceRva, kResourceRva);
  // With no section behind it, the rewritten .rsrc ends the file, and the size of the image
  // follows from it directly.
  EXPECT_EQ(out.size(), kResourceFileOffset + h.rsrcRawSize);
  EXPECT_EQ(h.sizeOfImage, (kResourceRva + h.rsrcVirtualSize + 0xfff) / 0x1000 * 0x1000);
  EXPECT_EQ(h.initializedData, 0x600 - 0x200 + h.rsrcRawSize);
  EXPECT_TRUE(std::equal(image.begin() + 0x400, image.begin() + kResourceFileOffset, out.begin() + 0x400));
}

// In each case either the image is damaged or the resource list is at fault, the other being
// sound, so the error can be traced to one cause.
struct Refused {
  const char* what;
  std::function<void(Bytes&)> damage;
  std::vector<PeResource> resources;
  const char* expected;
};

TEST(PeResourcesWrite, RefusesWhatItCannotWriteSoundly) {
  const std::vector<PeResource> ok = quizResources();
  // At PE32+ offsets, directory +32 is the certificate entry and COFF +8 and +12 are the symbol
  // table's pointer and count. The case without room clears the relocation entry to force an
  // append, then sets a byte in the fourth header's slot at +120. The duplicate case differs in
  // letter case alone, which the writer folds.
  const Refused cases[] = {
      {"signed image", [](Bytes& b) { put32(b, dataDirectories(b) + 32, 0xa00), put32(b, dataDirectories(b) + 36, 8); },
       ok, "signed"},
      {"COFF symbol table", [](Bytes& b) { put32(b, kCoff + 8, 0xa00), put32(b, kCoff + 12, 3); }, ok,
       "strip it first"},
      {"overlay after the last section", [](Bytes& b) { b.push_back(0), b.push_back(7); }, ok, "2 bytes of overlay"},
      {"no room for a section header",
       [](Bytes& b) { put32(b, dataDirectories(b) + 40, 0), b[sectionTable(b) + 120 + 5] = 1; }, ok, "is in use"},
      {"no resource directory slot", [](Bytes& b) { put32(b, kOptional + 108, 2), put16(b, kCoff + 16, 112 + 16); }, ok,
       "no resource directory entry"},
      {"bad file alignment", [](Bytes& b) { put32(b, kOptional + 36, 0x300); }, ok, "not powers of two"},
      // Found by the fuzzer: the tree then reads (as empty) from the MZ header, and
      // rewriting the section in place used to cut the headers off.
      {"resource section data at file offset 0", [](Bytes& b) { put32(b, sectionTable(b) + 40 + 20, 0); }, ok,
       "section 2 (.rsrc) has its file data at 0x0, inside the headers (0x400 bytes)"},
      {"section data inside the headers", [](Bytes& b) { put32(b, sectionTable(b) + 20, 0x200); }, ok,
       "section 1 (.text) has its file data at 0x200"},
      {"duplicate resource",
       [](Bytes&) {},
       {{"IMG", "#401", 0, {}}, {"img", "#401", 0, {1}}},
       "duplicate resource: IMG/#401 language 0"},
      {"id too large", [](Bytes&) {}, {{"IMG", "#65536", 0, {}}}, "\"#65536\": a number after '#' must be 0 to 65535"},
      {"id not a number", [](Bytes&) {}, {{"IMG", "#4x", 0, {}}}, "\"#4x\""},
      {"bare #", [](Bytes&) {}, {{"#", "#1", 0, {}}}, "bad resource type \"#\""},
      {"empty name", [](Bytes&) {}, {{"IMG", "", 0, {}}}, "bad resource name: empty name"},
      {"non-ASCII name", [](Bytes&) {}, {{"IMG", "caf\xe9", 0, {}}}, "only printable ASCII"},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes image = makeImage({false, true});
    c.damage(image);
    // Filled beforehand, so the last check shows that a refused write clears its output.
    Bytes out{1, 2, 3};
    std::string error;
    EXPECT_FALSE(writePeResources(image, c.resources, out, error));
    EXPECT_NE(error.find(c.expected), std::string::npos) << "expected \"" << c.expected << "\" in: " << error;
    EXPECT_TRUE(out.empty());
  }
}

TEST(PeResourcesWrite, DropsZeroPaddingAfterTheLastSection) {
  Bytes image = makeImage({false, true});
  const Bytes plain = write(image, quizResources());
  // The 0x40 zero bytes are dropped and the output matches the unpadded one. The overlay case
  // above, whose second byte is 7, is refused instead.
  image.resize(image.size() + 0x40, 0);
  EXPECT_EQ(write(image, quizResources()), plain);
}

// The real player stub of a Windows build, when there is one.
Bytes playerStub() {
  std::string path;
  // A path from the environment takes the place of the default even when nothing exists there.
  if (const char* given = std::getenv("ZEMBO_PLAYER_STUB")) path = given;
  else path = std::string(ZEMBO_ROOT) + "/build/windows/bin/zembo-player.exe";
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened gives an empty vector, which the test below takes as the sign to
  // skip.
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(PeResourcesStub, QuizResourcesJoinTheStubsOwnUnchanged) {
  const Bytes stub = playerStub();
  if (stub.empty()) GTEST_SKIP() << "no player stub: set ZEMBO_PLAYER_STUB or build build/windows";
  const std::vector<PeResource> own = read(stub);
  ASSERT_FALSE(own.empty());
  // Compared without sorting, so this also requires the stub's own resources to be in directory
  // order already.
  EXPECT_EQ(read(write(stub, own)), own);
  const Bytes quiz = write(stub, withQuiz(own));
  EXPECT_EQ(read(quiz), inDirectoryOrder(withQuiz(own)));
  EXPECT_EQ(write(stub, withQuiz(own)), quiz);
  EXPECT_EQ(write(quiz, withQuiz(own)), quiz);
  // A quiz exe rebuilt with other quiz data keeps the stub's resources as they were.
  std::vector<PeResource> other = own;
  other.push_back({"PATCH", "#104", 0x409, bytesOf("another quiz")});
  // The writer takes the whole list and merges nothing: the earlier quiz's pictures and its #105
  // block must be gone, as they are not in other.
  EXPECT_EQ(read(write(quiz, other)), inDirectoryOrder(other));
}

}  // namespace
