// The resource directory walk. Offsets in directory entries count from the
// directory's start; the data entry's address is an RVA of the image. The
// system's own lookup trusts all of them: a damaged entry sends it outside
// the image, or round a loop, before the program can check anything.
#include "core/resource_directory.h"

#include "core/little_endian.h"

namespace {

constexpr uint32_t kDirectoryHeader = 16;   // characteristics, time, version, then the two counts
constexpr uint32_t kEntrySize = 8;          // name or id, then the offset of what it leads to
constexpr uint32_t kDataEntrySize = 16;     // RVA, size, code page, reserved
constexpr uint32_t kHighBit = 0x80000000u;  // a name (not an id); a subdirectory (not a data entry)
constexpr int kLevels = 3;                  // type, resource, language

// One walk down the directory: the section it may read and the directories
// it went through.
struct Walk {
  const uint8_t* section = nullptr;  // the directory's first byte, inside the image
  uint32_t size = 0;                 // bytes of it inside both the directory's size and the image
  uint32_t visited[kLevels] = {};    // offsets of the directories read so far
  int depth = 0;                     // how many of visited are in use
};

struct Directory {
  const uint8_t* entries;  // the first entry
  uint32_t count;          // named and numbered entries together, all inside the section
};

bool startWalk(const ResourceImage& image, Walk& walk) {
  if (!image.base || image.directoryRva >= image.size || image.directorySize < kDirectoryHeader) return false;
  const uint64_t room = image.size - image.directoryRva;
  walk.section = image.base + image.directoryRva;
  walk.size = static_cast<uint32_t>(image.directorySize < room ? image.directorySize : room);
  return true;
}

// The directory at offset, once per walk; false when any of it lies outside
// the section, or it was met before (an entry leading back up).
bool readDirectory(Walk& walk, uint32_t offset, Directory& directory) {
  if (walk.depth >= kLevels) return false;
  for (int i = 0; i < walk.depth; ++i)
    if (walk.visited[i] == offset) return false;
  if (offset > walk.size || walk.size - offset < kDirectoryHeader) return false;
  const uint8_t* at = walk.section + offset;
  const uint32_t count = uint32_t(le16(at + 12)) + le16(at + 14);
  if (uint64_t(count) * kEntrySize > walk.size - offset - kDirectoryHeader) return false;
  walk.visited[walk.depth++] = offset;
  directory = {at + kDirectoryHeader, count};
  return true;
}

enum class NameMatch { Same, Other, Damaged };

char upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// A name entry's UTF-16 string (its length, then its units) against an
// ASCII name, without regard to case.
NameMatch matchName(const Walk& walk, uint32_t nameField, const char* name) {
  const uint32_t offset = nameField & ~kHighBit;
  if (offset > walk.size || walk.size - offset < 2) return NameMatch::Damaged;
  const uint32_t length = le16(walk.section + offset);
  if (uint64_t(length) * 2 > walk.size - offset - 2) return NameMatch::Damaged;
  const uint8_t* units = walk.section + offset + 2;
  for (uint32_t i = 0; i < length; ++i) {
    const uint16_t unit = le16(units + 2 * i);
    if (name[i] == '\0' || unit > 0x7F || upper(char(unit)) != upper(name[i])) return NameMatch::Other;
  }
  return name[length] == '\0' ? NameMatch::Same : NameMatch::Other;
}

// The offset the type's entry leads to. Damaged when an entry's name cannot
// be read, since that one may be the type.
ResourceLookup findType(const Walk& walk, const Directory& root, const char* type, uint32_t& target) {
  for (uint32_t i = 0; i < root.count; ++i) {
    const uint8_t* entry = root.entries + kEntrySize * i;
    const uint32_t name = le32(entry);
    if (!(name & kHighBit)) continue;
    const NameMatch match = matchName(walk, name, type);
    if (match == NameMatch::Damaged) return ResourceLookup::Damaged;
    if (match == NameMatch::Same) {
      target = le32(entry + 4);
      return ResourceLookup::Found;
    }
  }
  return ResourceLookup::Absent;
}

bool findId(const Directory& directory, uint32_t id, uint32_t& target) {
  for (uint32_t i = 0; i < directory.count; ++i) {
    const uint8_t* entry = directory.entries + kEntrySize * i;
    if (le32(entry) == id) {
      target = le32(entry + 4);
      return true;
    }
  }
  return false;
}

bool isSubdirectory(uint32_t target) { return (target & kHighBit) != 0; }
uint32_t offsetOf(uint32_t target) { return target & ~kHighBit; }

constexpr ResourceLocation kDamaged = {ResourceLookup::Damaged, 0, 0};
constexpr ResourceLocation kAbsent = {ResourceLookup::Absent, 0, 0};

bool noDirectory(const ResourceImage& image) { return image.directoryRva == 0 && image.directorySize == 0; }

}  // namespace

ResourceLocation findImageResource(const ResourceImage& image, const char* type, uint32_t id) {
  if (!type || (id & kHighBit)) return kAbsent;
  if (noDirectory(image)) return kAbsent;
  Walk walk;
  Directory root, names, languages;
  if (!startWalk(image, walk) || !readDirectory(walk, 0, root)) return kDamaged;

  uint32_t target = 0;
  const ResourceLookup typeFound = findType(walk, root, type, target);
  if (typeFound != ResourceLookup::Found) return {typeFound, 0, 0};
  if (!isSubdirectory(target) || !readDirectory(walk, offsetOf(target), names)) return kDamaged;

  if (!findId(names, id, target)) return kAbsent;
  if (!isSubdirectory(target) || !readDirectory(walk, offsetOf(target), languages)) return kDamaged;
  if (languages.count == 0) return kDamaged;

  const uint32_t dataEntry = le32(languages.entries + 4);
  if (isSubdirectory(dataEntry) || dataEntry > walk.size || walk.size - dataEntry < kDataEntrySize) return kDamaged;
  const uint32_t rva = le32(walk.section + dataEntry);
  const uint32_t size = le32(walk.section + dataEntry + 4);
  if (rva > image.size || size > image.size - rva) return {ResourceLookup::Damaged, 0, size};
  return {ResourceLookup::Found, rva, size};
}

bool imageNamesResourceType(const ResourceImage& image, const char* type) {
  if (!type || noDirectory(image)) return false;
  Walk walk;
  Directory root;
  if (!startWalk(image, walk) || !readDirectory(walk, 0, root)) return true;
  uint32_t target = 0;
  return findType(walk, root, type, target) != ResourceLookup::Absent;
}
