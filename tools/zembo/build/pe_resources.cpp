// Reading and replacing the resources of a PE executable, without a linker:
// the image is parsed with every offset checked, and a new resource section is
// laid out the way Windows' resource loader expects to search it.
#include "build/pe_resources.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "text/messages.h"

namespace {

constexpr uint32_t kResourceDirectoryIndex = 2;
constexpr uint32_t kCertificateDirectoryIndex = 4;
constexpr uint32_t kBaseRelocationDirectoryIndex = 5;
constexpr uint64_t kRelocationPage = 0x1000;  // a block patches one page from its RVA
constexpr uint32_t kMaxDataDirectories = 16;
constexpr uint32_t kMaxSections = 96;
constexpr uint32_t kMaxFileAlignment = 0x10000;  // the Windows loader's own limit
constexpr size_t kSectionHeaderSize = 40;
constexpr size_t kCoffHeaderSize = 20;
constexpr uint32_t kDosHeaderSize = 64;
constexpr uint16_t kMagicPe32 = 0x10b;
constexpr uint16_t kMagicPe32Plus = 0x20b;
constexpr uint32_t kSubdirectoryFlag = 0x80000000u;
constexpr uint32_t kNameFlag = 0x80000000u;
constexpr uint32_t kInitializedDataReadable = 0x40000040u;  // CNT_INITIALIZED_DATA | MEM_READ
constexpr size_t kDirectoryHeaderSize = 16;
constexpr size_t kDirectoryEntrySize = 8;
constexpr size_t kDataEntrySize = 16;
constexpr size_t kDataAlignment = 8;
constexpr int kResourceLevels = 3;  // type, name, language

uint16_t get16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }
uint32_t get32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
void put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(v >> 8);
}
void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}
uint64_t alignUp(uint64_t v, uint64_t a) { return (v + a - 1) / a * a; }
bool isPowerOfTwo(uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }

std::string hex(uint64_t v) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(v));
  return text;
}

// Sets error to what and gives false.
bool refuse(std::string& error, const std::string& what) {
  error = what;
  return false;
}

struct Section {
  std::string name;
  uint32_t virtualSize;
  uint32_t virtualAddress;
  uint32_t rawSize;
  uint32_t rawPointer;
  size_t headerOffset;
  // The loader maps VirtualSize bytes, or the raw size when a linker left it 0.
  uint64_t mappedEnd() const { return uint64_t(virtualAddress) + (virtualSize ? virtualSize : rawSize); }
};

// Where the fields the reader and writer need live in one image.
struct PeLayout {
  size_t coffOffset;
  size_t optionalOffset;
  uint16_t magic;
  size_t dataDirectoryOffset;
  uint32_t dataDirectoryCount;
  uint32_t sectionAlignment;
  uint32_t fileAlignment;
  uint32_t sizeOfHeaders;
  size_t sectionTableOffset;
  std::vector<Section> sections;
  uint64_t rawEnd;  // end of the last section's file data
  uint32_t resourceRva;
  uint32_t resourceSize;
};

size_t checkSumOffset(const PeLayout& pe) { return pe.optionalOffset + 64; }
size_t sizeOfImageOffset(const PeLayout& pe) { return pe.optionalOffset + 56; }
size_t sizeOfInitializedDataOffset(const PeLayout& pe) { return pe.optionalOffset + 8; }
size_t dataDirectoryAt(const PeLayout& pe, uint32_t index) { return pe.dataDirectoryOffset + 8 * size_t(index); }

bool parseLayout(const std::vector<uint8_t>& image, PeLayout& pe, std::string& error) {
  const uint64_t size = image.size();
  if (size < 64 || image[0] != 'M' || image[1] != 'Z') return refuse(error, message(MessageId::PeNoMz));
  const uint32_t peOffset = get32(image, 0x3c);
  if (peOffset < kDosHeaderSize) return refuse(error, message(MessageId::PeOffsetInMz, {{"offset", hex(peOffset)}}));
  if (uint64_t(peOffset) + 4 + kCoffHeaderSize > size)
    return refuse(error, message(MessageId::PeOffsetPastEnd, {{"offset", hex(peOffset)}}));
  if (image[peOffset] != 'P' || image[peOffset + 1] != 'E' || image[peOffset + 2] || image[peOffset + 3])
    return refuse(error, message(MessageId::PeNoSignature, {{"offset", hex(peOffset)}}));
  pe.coffOffset = peOffset + 4;
  const uint32_t sectionCount = get16(image, pe.coffOffset + 2);
  const uint32_t optionalSize = get16(image, pe.coffOffset + 16);
  pe.optionalOffset = pe.coffOffset + kCoffHeaderSize;
  if (pe.optionalOffset + 2 > size) return refuse(error, message(MessageId::PeOptionalCut));
  pe.magic = get16(image, pe.optionalOffset);
  size_t countOffset;
  if (pe.magic == kMagicPe32) countOffset = 92;
  else if (pe.magic == kMagicPe32Plus) countOffset = 108;
  else return refuse(error, message(MessageId::PeUnknownMagic, {{"magic", hex(pe.magic)}}));
  if (optionalSize < countOffset + 4 || pe.optionalOffset + optionalSize > size)
    return refuse(error, message(MessageId::PeOptionalShort, {{"size", hex(optionalSize)}}));
  pe.sectionAlignment = get32(image, pe.optionalOffset + 32);
  pe.fileAlignment = get32(image, pe.optionalOffset + 36);
  pe.sizeOfHeaders = get32(image, pe.optionalOffset + 60);
  pe.dataDirectoryOffset = pe.optionalOffset + countOffset + 4;
  // Only the directories that fit the optional header exist, whatever the count says.
  const uint32_t declared = get32(image, pe.optionalOffset + countOffset);
  const uint32_t fitting = uint32_t((optionalSize - countOffset - 4) / 8);
  pe.dataDirectoryCount = std::min({declared, fitting, kMaxDataDirectories});

  if (sectionCount == 0 || sectionCount > kMaxSections)
    return refuse(error, message(MessageId::PeSectionCount, {{"count", sectionCount}}));
  pe.sectionTableOffset = pe.optionalOffset + optionalSize;
  if (pe.sectionTableOffset + uint64_t(sectionCount) * kSectionHeaderSize > size)
    return refuse(error, message(MessageId::PeSectionTableCut));
  pe.sections.clear();
  pe.rawEnd = 0;
  for (uint32_t i = 0; i < sectionCount; ++i) {
    const size_t at = pe.sectionTableOffset + i * kSectionHeaderSize;
    Section s;
    s.name.assign(reinterpret_cast<const char*>(&image[at]), 8);
    s.name.resize(s.name.find('\0') == std::string::npos ? 8 : s.name.find('\0'));
    // Only for messages, which must stay one printable line.
    for (char& c : s.name)
      if (c < 0x20 || c > 0x7e) c = '?';
    s.virtualSize = get32(image, at + 8);
    s.virtualAddress = get32(image, at + 12);
    s.rawSize = get32(image, at + 16);
    s.rawPointer = get32(image, at + 20);
    s.headerOffset = at;
    if (s.rawSize && uint64_t(s.rawPointer) + s.rawSize > size)
      return refuse(error, message(MessageId::PeSectionPastEnd, {{"n", i + 1}, {"name", s.name}}));
    if (s.mappedEnd() > 0xffffffffu)
      return refuse(error, message(MessageId::PeSectionPast4Gb, {{"n", i + 1}, {"name", s.name}}));
    // The loader wants the sections in ascending address order, none overlapping.
    if (i > 0 && s.virtualAddress < pe.sections.back().mappedEnd())
      return refuse(error, message(MessageId::PeSectionOverlap, {{"n", i + 1}, {"name", s.name}}));
    if (s.rawSize) pe.rawEnd = std::max(pe.rawEnd, uint64_t(s.rawPointer) + s.rawSize);
    pe.sections.push_back(s);
  }
  pe.resourceRva = 0;
  pe.resourceSize = 0;
  if (pe.dataDirectoryCount > kResourceDirectoryIndex) {
    pe.resourceRva = get32(image, dataDirectoryAt(pe, kResourceDirectoryIndex));
    pe.resourceSize = get32(image, dataDirectoryAt(pe, kResourceDirectoryIndex) + 4);
  }
  return true;
}

// The section whose mapped range holds rva, or null.
const Section* sectionAt(const PeLayout& pe, uint64_t rva) {
  for (const Section& s : pe.sections)
    if (rva >= s.virtualAddress && rva < s.mappedEnd()) return &s;
  return nullptr;
}

// Walks the three-level resource tree inside the bytes [base, base + size) of the image.
struct TreeReader {
  const std::vector<uint8_t>& image;
  const PeLayout& pe;
  size_t base;  // file offset of the root directory
  size_t size;  // bytes of file data from base to the end of its section
  std::set<uint32_t> visited;
  uint64_t dataBytes = 0;
  std::vector<PeResource>& out;
  std::string& error;

  std::string where(uint32_t offset) const { return message(MessageId::PeAtOffset, {{"offset", hex(offset)}}); }

  bool claim(uint32_t offset, size_t length, MessageId what) {
    if (uint64_t(offset) + length > size)
      return refuse(error, message(MessageId::PeClaimOutside, {{"what", message(what)}, {"where", where(offset)}}));
    // Each table is reached once: a second visit is a loop or a shared subtree.
    if (!visited.insert(offset).second)
      return refuse(error, message(MessageId::PeClaimTwice, {{"what", message(what)}, {"where", where(offset)}}));
    return true;
  }

  bool readName(uint32_t offset, std::string& name) {
    if (uint64_t(offset) + 2 > size)
      return refuse(error, message(MessageId::PeNameOutside, {{"where", where(offset)}}));
    const size_t length = get16(image, base + offset);
    if (uint64_t(offset) + 2 + 2 * length > size)
      return refuse(error, message(MessageId::PeNamePast, {{"where", where(offset)}}));
    if (length == 0) return refuse(error, message(MessageId::PeNameEmpty, {{"where", where(offset)}}));
    name.clear();
    for (size_t i = 0; i < length; ++i) {
      const uint16_t c = get16(image, base + offset + 2 + 2 * i);
      if (c < 0x20 || c > 0x7e)
        return refuse(error, message(MessageId::PeNameCharacter, {{"where", where(offset)}, {"character", hex(c)}}));
      name += char(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    }
    if (name[0] == '#')
      return refuse(error, message(MessageId::PeNameHash, {{"name", name}, {"where", where(offset)}}));
    return true;
  }

  bool readData(uint32_t offset, const std::string& type, const std::string& name, uint16_t language) {
    if (!claim(offset, kDataEntrySize, MessageId::PeDataEntry)) return false;
    const uint32_t rva = get32(image, base + offset);
    const uint32_t length = get32(image, base + offset + 4);
    const std::string label = message(MessageId::PeResourceLabel,
                                      {{"type", type}, {"name", name}, {"language", language}});
    if (length == 0) {  // nothing to read, wherever it points
      out.push_back(PeResource{type, name, language, {}});
      return true;
    }
    const Section* s = sectionAt(pe, rva);
    if (!s || uint64_t(rva) + length > uint64_t(s->virtualAddress) + s->rawSize)
      return refuse(error, message(MessageId::PeDataOutside, {{"label", label}, {"rva", hex(rva)}, {"size", length}}));
    // Real resources never overlap, so their total cannot exceed the file.
    dataBytes += length;
    if (dataBytes > image.size()) return refuse(error, message(MessageId::PeDataTooMuch));
    const size_t from = size_t(s->rawPointer) + (rva - s->virtualAddress);
    out.push_back(
        PeResource{type, name, language, std::vector<uint8_t>(image.begin() + from, image.begin() + from + length)});
    return true;
  }

  // level 0 lists types, 1 names, 2 languages.
  bool readDirectory(uint32_t offset, int level, const std::string& type, const std::string& name) {
    if (!claim(offset, kDirectoryHeaderSize, MessageId::PeDirectoryTable)) return false;
    const uint32_t named = get16(image, base + offset + 12);
    const uint32_t ids = get16(image, base + offset + 14);
    const uint64_t count = uint64_t(named) + ids;
    if (offset + kDirectoryHeaderSize + count * kDirectoryEntrySize > size)
      return refuse(error, message(MessageId::PeDirectoryCount, {{"where", where(offset)}, {"count", count}}));
    for (uint32_t i = 0; i < count; ++i) {
      const size_t entry = base + offset + kDirectoryHeaderSize + i * kDirectoryEntrySize;
      const uint32_t key = get32(image, entry);
      const uint32_t target = get32(image, entry + 4);
      const bool isNamed = (key & kNameFlag) != 0;
      if (isNamed != (i < named))
        return refuse(error, message(MessageId::PeDirectoryOrder, {{"where", where(offset)}}));
      std::string label;
      if (isNamed) {
        if (level == kResourceLevels - 1)
          return refuse(error, message(MessageId::PeNamedLanguage, {{"where", where(offset)}}));
        if (!readName(key & ~kNameFlag, label)) return false;
      } else {
        if (key > 0xffff)
          return refuse(error, message(MessageId::PeIdTooLarge, {{"id", hex(key)}, {"where", where(offset)}}));
        label = "#" + std::to_string(key);
      }
      const bool isDirectory = (target & kSubdirectoryFlag) != 0;
      if (isDirectory != (level < kResourceLevels - 1))
        return refuse(error,
                      message(MessageId::PeDirectoryDepth,
                              {{"where", where(offset)},
                               {"fault", message(isDirectory ? MessageId::PeTooDeep : MessageId::PeDataTooHigh)}}));
      const uint32_t next = target & ~kSubdirectoryFlag;
      bool ok;
      if (level == 0) ok = readDirectory(next, 1, label, std::string());
      else if (level == 1) ok = readDirectory(next, 2, type, label);
      else ok = readData(next, type, name, uint16_t(key));
      if (!ok) return false;
    }
    return true;
  }
};

// True when a data directory other than `except` (or the certificate table, which
// holds a file offset) points into section s.
bool referencedByDirectory(const std::vector<uint8_t>& image, const PeLayout& pe, const Section& s, uint32_t except) {
  for (uint32_t d = 0; d < pe.dataDirectoryCount; ++d) {
    if (d == except || d == kCertificateDirectoryIndex || !get32(image, dataDirectoryAt(pe, d) + 4)) continue;
    if (sectionAt(pe, get32(image, dataDirectoryAt(pe, d))) == &s) return true;
  }
  return false;
}

// Base relocations can move to another address: only their directory entry finds
// them. They must not patch anything at or after `from`, which moves with them.
bool relocationsMovable(const std::vector<uint8_t>& image, const PeLayout& pe, const Section& s, uint32_t from) {
  if (pe.dataDirectoryCount <= kBaseRelocationDirectoryIndex) return false;
  const uint32_t rva = get32(image, dataDirectoryAt(pe, kBaseRelocationDirectoryIndex));
  const uint32_t size = get32(image, dataDirectoryAt(pe, kBaseRelocationDirectoryIndex) + 4);
  if (rva != s.virtualAddress || size > s.rawSize || referencedByDirectory(image, pe, s, kBaseRelocationDirectoryIndex))
    return false;
  for (uint64_t at = 0; at + 8 <= size;) {
    const uint32_t page = get32(image, s.rawPointer + at);
    const uint32_t blockSize = get32(image, s.rawPointer + at + 4);
    if (page == 0 && blockSize == 0) break;  // padding
    if (blockSize < 8 || at + blockSize > size || uint64_t(page) + kRelocationPage > from) return false;
    at += blockSize;
  }
  return true;
}

// A type or name as the directory stores it: a string (upper case) or a 16-bit id.
struct ResourceKey {
  bool named;
  std::string name;
  uint16_t id;
  bool operator<(const ResourceKey& o) const {
    if (named != o.named) return named;  // named entries come first
    return named ? name < o.name : id < o.id;
  }
  bool operator==(const ResourceKey& o) const { return named == o.named && name == o.name && id == o.id; }
};

bool parseKey(const std::string& text, const std::string& role, ResourceKey& key, std::string& error) {
  if (!text.empty() && text[0] == '#') {
    const std::string digits = text.substr(1);
    if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos ||
        std::stoul(digits) > 0xffff)
      return refuse(error, message(MessageId::PeKeyNumber, {{"role", role}, {"text", text}}));
    key = ResourceKey{false, std::string(), uint16_t(std::stoul(digits))};
    return true;
  }
  if (text.empty() || text.size() > 0xffff) return refuse(error, message(MessageId::PeKeyEmpty, {{"role", role}}));
  key = ResourceKey{true, std::string(), 0};
  for (char c : text) {
    if (c < 0x20 || c > 0x7e)
      return refuse(error, message(MessageId::PeKeyCharacters, {{"role", role}, {"text", text}}));
    key.name += char(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  }
  return true;
}

std::string keyText(const ResourceKey& key) { return key.named ? key.name : "#" + std::to_string(key.id); }

struct SortedResource {
  ResourceKey type;
  ResourceKey name;
  uint16_t language;
  const uint8_t* data;
  size_t size;
  size_t given;     // its place in the list the caller gave
  bool comesLater;  // its bytes are given to add()
};

// Where everything of a resource section goes, for sorted, duplicate-free
// resources: the tables, then the strings, the data entries and the data.
// The tables depend on the resources' keys alone; each one's data is placed
// (dataAt) once the sizes of all before it are known.
struct SectionPlan {
  struct NameGroup {
    size_t first, count;
  };
  struct TypeGroup {
    size_t firstName, nameCount;
  };
  std::vector<NameGroup> names;
  std::vector<TypeGroup> types;
  std::vector<uint32_t> typeTable, nameTable;
  std::map<std::string, uint32_t> strings;  // each string once, in sorted order
  uint64_t dataEntries;
  std::vector<uint64_t> dataAt;
  uint64_t size;
};

size_t tableSize(size_t entries) { return kDirectoryHeaderSize + entries * kDirectoryEntrySize; }

void planTables(const std::vector<SortedResource>& all, SectionPlan& plan) {
  // Group into types, and names inside each type, keeping the sorted order.
  for (size_t i = 0; i < all.size(); ++i) {
    const bool newType = i == 0 || !(all[i].type == all[i - 1].type);
    if (newType) plan.types.push_back(SectionPlan::TypeGroup{plan.names.size(), 0});
    if (newType || !(all[i].name == all[i - 1].name)) {
      plan.names.push_back(SectionPlan::NameGroup{i, 0});
      ++plan.types.back().nameCount;
    }
    ++plan.names.back().count;
  }
  uint64_t at = tableSize(plan.types.size());
  for (const auto& t : plan.types) {
    plan.typeTable.push_back(uint32_t(at));
    at += tableSize(t.nameCount);
  }
  for (const auto& n : plan.names) {
    plan.nameTable.push_back(uint32_t(at));
    at += tableSize(n.count);
  }
  for (const SortedResource& r : all) {
    if (r.type.named) plan.strings[r.type.name] = 0;
    if (r.name.named) plan.strings[r.name.name] = 0;
  }
  for (auto& s : plan.strings) {
    s.second = uint32_t(at);
    at += 2 + 2 * s.first.size();
  }
  at = alignUp(at, kDataAlignment);
  plan.dataEntries = at;
  plan.size = at + kDataEntrySize * all.size();
}

// Writes the planned section's tables into out at base, where out holds zeros
// up to the first data (plan.dataAt[0]); the data follows in the order of all.
void writeSectionTables(const std::vector<SortedResource>& all, const SectionPlan& plan, uint32_t sectionRva,
                        std::vector<uint8_t>& out, size_t base) {
  const auto entry = [&](size_t at, const ResourceKey& key, uint32_t target) {
    put32(out, base + at, key.named ? (plan.strings.at(key.name) | kNameFlag) : key.id);
    put32(out, base + at + 4, target);
  };
  // Characteristics, TimeDateStamp and versions stay 0 so that the output is deterministic.
  const auto header = [&](size_t at, uint32_t named, uint32_t ids) {
    put16(out, base + at + 12, named);
    put16(out, base + at + 14, ids);
  };
  const auto& names = plan.names;
  const auto& types = plan.types;
  size_t dataIndex = 0;
  uint32_t namedTypes = 0;
  for (const auto& t : types) namedTypes += all[names[t.firstName].first].type.named;
  header(0, namedTypes, uint32_t(types.size()) - namedTypes);
  for (size_t t = 0; t < types.size(); ++t) {
    const auto& type = types[t];
    entry(tableSize(t), all[names[type.firstName].first].type, plan.typeTable[t] | kSubdirectoryFlag);
    uint32_t namedCount = 0;
    for (size_t n = 0; n < type.nameCount; ++n) {
      const auto& name = names[type.firstName + n];
      const uint32_t table = plan.nameTable[type.firstName + n];
      namedCount += all[name.first].name.named;
      entry(plan.typeTable[t] + tableSize(n), all[name.first].name, table | kSubdirectoryFlag);
      header(table, 0, uint32_t(name.count));
      for (size_t l = 0; l < name.count; ++l) {
        const SortedResource& r = all[name.first + l];
        const size_t dataEntry = size_t(plan.dataEntries) + kDataEntrySize * dataIndex;
        put32(out, base + table + tableSize(l), r.language);
        put32(out, base + table + tableSize(l) + 4, uint32_t(dataEntry));
        put32(out, base + dataEntry, uint32_t(sectionRva + plan.dataAt[dataIndex]));
        put32(out, base + dataEntry + 4, uint32_t(r.size));
        ++dataIndex;
      }
    }
    header(plan.typeTable[t], namedCount, uint32_t(type.nameCount) - namedCount);
  }
  for (const auto& s : plan.strings) {
    put16(out, base + s.second, uint32_t(s.first.size()));
    for (size_t i = 0; i < s.first.size(); ++i) put16(out, base + s.second + 2 + 2 * i, uint8_t(s.first[i]));
  }
}

// The standard PE checksum is a 16-bit one's-complement-style sum of the file's words
// plus the file length, taken with the checksum field itself as zero. It is summed
// here in parts, each starting at an even offset, an odd last byte being followed by
// a zero one in the file. A 64-bit total of 32-bit words cannot overflow below 2^32
// of them, and folding it once agrees with folding after every word (both give the
// sum modulo 0xffff, 0 only when every word is).
uint64_t wordSum(const uint8_t* p, size_t size) {
  // A 32-bit word is its two 16-bit halves modulo 0xffff (65536 is 1 there);
  // two totals let the additions overlap.
  const auto word32 = [](const uint8_t* q) {
    return uint32_t(q[0]) | uint32_t(q[1]) << 8 | uint32_t(q[2]) << 16 | uint32_t(q[3]) << 24;
  };
  uint64_t even = 0, odd = 0;
  size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    even += word32(p + i);
    odd += word32(p + i + 4);
  }
  uint64_t sum = even + odd;
  for (; i < size; i += 2) sum += p[i] | (i + 1 < size ? p[i + 1] << 8 : 0);
  return sum;
}

uint32_t foldCheckSum(uint64_t sum, size_t fileSize) {
  while (sum >> 16) sum = (sum & 0xffff) + (sum >> 16);
  return uint32_t(sum + fileSize);
}

}  // namespace

bool readPeResources(const std::vector<uint8_t>& image, std::vector<PeResource>& resources, std::string& error) {
  resources.clear();
  PeLayout pe;
  if (!parseLayout(image, pe, error)) return false;
  if (pe.resourceRva == 0 && pe.resourceSize == 0) return true;
  const Section* s = sectionAt(pe, pe.resourceRva);
  if (!s || pe.resourceRva - s->virtualAddress >= s->rawSize)
    return refuse(error, message(MessageId::PeResourceDirectoryOutside, {{"rva", hex(pe.resourceRva)}}));
  const uint32_t skip = pe.resourceRva - s->virtualAddress;
  TreeReader tree{image, pe, size_t(s->rawPointer) + skip, size_t(s->rawSize) - skip, {}, 0, resources, error};
  if (!tree.readDirectory(0, 0, std::string(), std::string())) {
    resources.clear();
    return false;
  }
  return true;
}

bool writePeResources(const std::vector<uint8_t>& image, const std::vector<PeResource>& resources,
                      std::vector<uint8_t>& out, std::string& error) {
  std::vector<PeResourceData> data;
  data.reserve(resources.size());
  for (const PeResource& r : resources)
    data.push_back(PeResourceData{r.type, r.name, r.language, r.data.data(), r.data.size()});
  return writePeResources(image, data, out, error);
}

bool writePeResources(const std::vector<uint8_t>& image, const std::vector<PeResourceData>& resources,
                      std::vector<uint8_t>& out, std::string& error) {
  out.clear();
  PeImagePieces pieces;
  if (!writePeResources(image, resources, pieces, error)) return false;
  out.reserve(size_t(pieces.size));
  for (const FilePiece& piece : pieces.pieces) {
    if (piece.data) out.insert(out.end(), piece.data, piece.data + piece.size);
    else out.resize(out.size() + piece.size, 0);
  }
  return true;
}

namespace {

// Whether resources can be written into the image without losing any of it.
bool checkWritable(const std::vector<uint8_t>& image, PeLayout& pe, std::string& error) {
  if (pe.dataDirectoryCount <= kResourceDirectoryIndex) return refuse(error, message(MessageId::PeNoResourceEntry));
  if (!isPowerOfTwo(pe.fileAlignment) || pe.fileAlignment > kMaxFileAlignment || !isPowerOfTwo(pe.sectionAlignment) ||
      pe.sectionAlignment < pe.fileAlignment)
    return refuse(error, message(MessageId::PeAlignment,
                                 {{"file", hex(pe.fileAlignment)}, {"section", hex(pe.sectionAlignment)}}));
  if (pe.dataDirectoryCount > kCertificateDirectoryIndex &&
      get32(image, dataDirectoryAt(pe, kCertificateDirectoryIndex) + 4))
    return refuse(error, message(MessageId::PeSigned));
  if (get32(image, pe.coffOffset + 8) || get32(image, pe.coffOffset + 12))
    return refuse(error, message(MessageId::PeSymbols));
  if (pe.sizeOfHeaders > image.size() ||
      pe.sizeOfHeaders < pe.sectionTableOffset + pe.sections.size() * kSectionHeaderSize)
    return refuse(error, message(MessageId::PeSizeOfHeaders, {{"size", hex(pe.sizeOfHeaders)}}));
  // The headers are rewritten (and a section laid at its old file offset would cut
  // them off), so no section's file data may share their bytes.
  for (size_t i = 0; i < pe.sections.size(); ++i)
    if (pe.sections[i].rawSize && pe.sections[i].rawPointer < pe.sizeOfHeaders)
      return refuse(error, message(MessageId::PeSectionInHeaders, {{"n", i + 1},
                                                                   {"name", pe.sections[i].name},
                                                                   {"at", hex(pe.sections[i].rawPointer)},
                                                                   {"size", hex(pe.sizeOfHeaders)}}));
  pe.rawEnd = std::max<uint64_t>(pe.rawEnd, pe.sizeOfHeaders);
  for (size_t i = size_t(std::min<uint64_t>(pe.rawEnd, image.size())); i < image.size(); ++i)
    if (image[i])
      return refuse(error, message(MessageId::PeOverlay, {{"size", image.size() - pe.rawEnd}, {"at", hex(pe.rawEnd)}}));
  return true;
}

// The resources in the order of the directory: type, name, language; each key once.
bool sortResources(const std::vector<PeResourceData>& resources, std::vector<SortedResource>& sorted,
                   std::string& error) {
  for (const PeResourceData& r : resources) {
    SortedResource s{{}, {}, r.language, r.data, r.size, sorted.size(), r.comesLater};
    if (!parseKey(r.type, message(MessageId::PeRoleType), s.type, error) ||
        !parseKey(r.name, message(MessageId::PeRoleName), s.name, error))
      return false;
    sorted.push_back(s);
  }
  const auto before = [](const SortedResource& a, const SortedResource& b) {
    if (!(a.type == b.type)) return a.type < b.type;
    if (!(a.name == b.name)) return a.name < b.name;
    return a.language < b.language;
  };
  std::stable_sort(sorted.begin(), sorted.end(), before);
  for (size_t i = 1; i < sorted.size(); ++i)
    if (!before(sorted[i - 1], sorted[i]))
      return refuse(error, message(MessageId::PeDuplicate, {{"type", keyText(sorted[i].type)},
                                                            {"name", keyText(sorted[i].name)},
                                                            {"language", sorted[i].language}}));
  return true;
}

// Where the new resource section goes: in place of the old one, or as a section of its own.
struct SectionPlace {
  const Section* current = nullptr;  // the section the resource directory is in now
  const Section* moved = nullptr;    // the base relocations moved up behind a rebuilt section
  bool replace = false;              // the section is rebuilt where the old one was
  uint64_t sectionRva = 0, fileOffset = 0;
  size_t header = 0;        // offset of its section header
  uint64_t oldRawSize = 0;  // file bytes of the section it replaces
};

bool placeSection(const std::vector<uint8_t>& image, const PeLayout& pe, SectionPlace& place, std::string& error) {
  // Rebuild the resource section where it is when only base relocations follow it
  // (MinGW puts .reloc last), moving them up behind it; otherwise add a section.
  const Section* current = pe.resourceRva ? sectionAt(pe, pe.resourceRva) : nullptr;
  bool replace = current && pe.resourceRva == current->virtualAddress &&
                 !referencedByDirectory(image, pe, *current, kResourceDirectoryIndex);
  const Section* moved = nullptr;
  for (const Section& s : pe.sections) {
    if (!replace || &s == current) continue;
    const bool after = s.virtualAddress > current->virtualAddress;
    const bool rawAfter = s.rawSize && uint64_t(s.rawPointer) + s.rawSize > current->rawPointer;
    if (!after && !rawAfter) continue;
    if (after && current->rawSize && s.rawSize && s.rawPointer >= uint64_t(current->rawPointer) + current->rawSize &&
        !moved && relocationsMovable(image, pe, s, current->virtualAddress))
      moved = &s;
    else replace = false;
  }
  if (!replace) moved = nullptr;
  place.current = current;
  place.moved = moved;
  place.replace = replace;
  if (replace) {
    place.sectionRva = current->virtualAddress;
    place.fileOffset = current->rawSize ? current->rawPointer : alignUp(pe.rawEnd, pe.fileAlignment);
    place.header = current->headerOffset;
    place.oldRawSize = current->rawSize;
    return true;
  }
  uint64_t end = 0;
  for (const Section& s : pe.sections) end = std::max(end, s.mappedEnd());
  place.sectionRva = alignUp(end, pe.sectionAlignment);
  place.fileOffset = alignUp(pe.rawEnd, pe.fileAlignment);
  const size_t header = place.header = pe.sectionTableOffset + pe.sections.size() * kSectionHeaderSize;
  uint64_t firstData = pe.sizeOfHeaders;
  for (const Section& s : pe.sections)
    if (s.rawSize) firstData = std::min<uint64_t>(firstData, s.rawPointer);
  if (pe.sections.size() >= kMaxSections || header + kSectionHeaderSize > firstData ||
      header + kSectionHeaderSize > image.size())
    return refuse(error, message(MessageId::PeNoRoom));
  for (size_t i = header; i < header + kSectionHeaderSize; ++i)
    if (image[i]) return refuse(error, message(MessageId::PeRoomInUse, {{"at", hex(header)}}));
  return true;
}

// The new section's header and the optional header's fields that follow from it.
void patchSectionHeader(const PeLayout& pe, const SectionPlan& plan, const SectionPlace& place, uint64_t rawSize,
                        std::vector<uint8_t>& head) {
  const size_t header = place.header;
  if (!place.replace) {
    static const char kName[8] = {'.', 'r', 's', 'r', 'c', 0, 0, 0};
    // Tools that look the resources up by section name must find the new ones.
    static const char kOldName[8] = {'.', 'o', 'l', 'd', 'r', 's', 'r', 'c'};
    if (place.current && place.current->name == ".rsrc")
      std::copy(kOldName, kOldName + 8, head.begin() + place.current->headerOffset);
    std::copy(kName, kName + 8, head.begin() + header);
    put32(head, header + 36, kInitializedDataReadable);
    put16(head, pe.coffOffset + 2, uint32_t(pe.sections.size() + 1));
  }
  put32(head, header + 8, uint32_t(plan.size));
  put32(head, header + 12, uint32_t(place.sectionRva));
  put32(head, header + 16, uint32_t(rawSize));
  put32(head, header + 20, uint32_t(place.fileOffset));
  put32(head, dataDirectoryAt(pe, kResourceDirectoryIndex), uint32_t(place.sectionRva));
  put32(head, dataDirectoryAt(pe, kResourceDirectoryIndex) + 4, uint32_t(plan.size));
}

}  // namespace

// Where the resources' bytes stand: each placed once, in the order of the
// directory, behind runs of zeros for the alignment padding.
struct PeResourceWriter::State {
  const std::vector<uint8_t>* image = nullptr;
  ByteSink* sink = nullptr;
  PeLayout pe;
  std::vector<SortedResource> sorted;
  std::vector<size_t> sortedAt;             // by the caller's index: its place in sorted
  std::vector<std::vector<uint8_t> > held;  // by place in sorted: bytes given before their turn
  std::vector<bool> given;                  // by place in sorted: its bytes are known
  SectionPlace place;
  SectionPlan plan;
  size_t next = 0;        // the first resource in sorted not yet placed
  uint64_t written = 0;   // bytes given to the sink
  uint64_t sum = 0;       // the checksum's word sum of them past the head
  bool tooLarge = false;  // past what a section holds: sizes are only counted on
  bool finished = false;
  std::string error;  // the first fault; nothing more is written

  uint64_t headSize() const { return place.fileOffset + plan.dataEntries + kDataEntrySize * sorted.size(); }

  bool zerosUpTo(uint64_t to) {
    if (to <= written) return true;
    const size_t n = size_t(to - written);
    written = to;
    return sink->append(nullptr, n);
  }
  bool bytes(const uint8_t* data, size_t size) {
    sum += wordSum(data, size);
    written += size;
    return size == 0 || sink->append(data, size);
  }
  // Places every resource whose turn has come.
  bool placeReady() {
    for (; next < sorted.size() && given[next]; ++next) {
      SortedResource& r = sorted[next];
      const uint64_t at = alignUp(plan.size, kDataAlignment);
      plan.dataAt.push_back(at);
      plan.size = at + r.size;
      tooLarge = tooLarge || place.sectionRva + plan.size > 0x7fffffffu;
      if (!tooLarge && !(zerosUpTo(place.fileOffset + at) && bytes(r.data, r.size)))
        return refuse(error, message(MessageId::WriteFailed));
      held[next] = std::vector<uint8_t>();
      r.data = nullptr;  // the caller's bytes may go now
    }
    return true;
  }
};

PeResourceWriter::PeResourceWriter() : state_(new State) {}
PeResourceWriter::~PeResourceWriter() = default;

bool PeResourceWriter::begin(const std::vector<uint8_t>& image, const std::vector<PeResourceData>& resources,
                             ByteSink& sink, std::string& error) {
  State& s = *state_;
  s = State{};
  s.image = &image;
  s.sink = &sink;
  if (!parseLayout(image, s.pe, s.error) || !checkWritable(image, s.pe, s.error) ||
      !sortResources(resources, s.sorted, s.error) || !placeSection(image, s.pe, s.place, s.error))
    return refuse(error, s.error);
  planTables(s.sorted, s.plan);
  s.sortedAt.resize(s.sorted.size());
  s.given.resize(s.sorted.size());
  s.held.resize(s.sorted.size());
  for (size_t i = 0; i < s.sorted.size(); ++i) {
    s.sortedAt[s.sorted[i].given] = i;
    s.given[i] = !s.sorted[i].comesLater;
  }
  // The headers and tables are known last: zeros hold their place.
  s.written = s.headSize();
  if (!sink.append(nullptr, size_t(s.written))) return refuse(error, s.error = message(MessageId::WriteFailed));
  if (!s.placeReady()) return refuse(error, s.error);
  return true;
}

bool PeResourceWriter::add(size_t index, const uint8_t* data, size_t size, std::string& error) {
  State& s = *state_;
  if (!s.error.empty()) return refuse(error, s.error);
  if (index >= s.sortedAt.size() || s.given[s.sortedAt[index]] || s.finished)
    return refuse(error, message(MessageId::ReportFault));
  const size_t at = s.sortedAt[index];
  SortedResource& r = s.sorted[at];
  r.size = size;
  r.data = data;
  if (at != s.next) {
    s.held[at].assign(data, data + size);
    r.data = s.held[at].data();
  }
  s.given[at] = true;
  if (!s.placeReady()) return refuse(error, s.error);
  return true;
}

bool PeResourceWriter::finish(std::string& error) {
  State& s = *state_;
  if (!s.error.empty()) return refuse(error, s.error);
  if (s.finished || s.next != s.sorted.size()) return refuse(error, message(MessageId::ReportFault));
  s.finished = true;
  const PeLayout& pe = s.pe;
  const std::vector<uint8_t>& image = *s.image;
  const SectionPlace& place = s.place;
  const SectionPlan& plan = s.plan;
  if (s.tooLarge) return refuse(error, s.error = message(MessageId::PeResourcesTooLarge, {{"size", plan.size}}));
  const uint64_t rawSize = alignUp(plan.size, pe.fileAlignment);
  const uint64_t movedRawSize = place.moved ? alignUp(place.moved->rawSize, pe.fileAlignment) : 0;
  if (place.fileOffset + rawSize + movedRawSize > 0xffffffffu)
    return refuse(error, s.error = message(MessageId::PeLargerThan4Gb));
  const uint64_t total = place.fileOffset + rawSize + movedRawSize;

  std::vector<uint8_t> head;
  const size_t kept = size_t(std::min<uint64_t>(place.fileOffset, image.size()));
  head.reserve(size_t(s.headSize()));
  head.assign(image.begin(), image.begin() + kept);
  head.resize(size_t(s.headSize()), 0);
  writeSectionTables(s.sorted, plan, uint32_t(place.sectionRva), head, size_t(place.fileOffset));
  bool written = s.zerosUpTo(place.fileOffset + rawSize);
  uint64_t imageEnd = place.sectionRva + plan.size;
  if (const Section* moved = place.moved) {
    const uint64_t movedRva = alignUp(imageEnd, pe.sectionAlignment);
    const uint64_t movedAt = s.written;
    written = written && s.bytes(image.data() + moved->rawPointer, moved->rawSize) && s.zerosUpTo(total);
    put32(head, moved->headerOffset + 12, uint32_t(movedRva));
    put32(head, moved->headerOffset + 20, uint32_t(movedAt));
    put32(head, dataDirectoryAt(pe, kBaseRelocationDirectoryIndex), uint32_t(movedRva));
    imageEnd = movedRva + (moved->mappedEnd() - moved->virtualAddress);
  }
  if (!written) return refuse(error, s.error = message(MessageId::WriteFailed));
  patchSectionHeader(pe, plan, place, rawSize, head);

  for (const Section& sec : pe.sections)
    if (!(place.replace && &sec == place.current) && &sec != place.moved)
      imageEnd = std::max(imageEnd, sec.mappedEnd());
  if (alignUp(imageEnd, pe.sectionAlignment) > 0xffffffffu)
    return refuse(error, s.error = message(MessageId::PeSpanMoreThan4Gb));
  put32(head, sizeOfImageOffset(pe), uint32_t(alignUp(imageEnd, pe.sectionAlignment)));
  const uint64_t initialized = get32(image, sizeOfInitializedDataOffset(pe));
  put32(head, sizeOfInitializedDataOffset(pe),
        uint32_t(std::min<uint64_t>(0xffffffffu,
                                    (initialized > place.oldRawSize ? initialized - place.oldRawSize : 0) + rawSize)));
  // Last, the part the headers are in.
  put32(head, checkSumOffset(pe), 0);
  const uint64_t sum = s.sum + wordSum(head.data(), head.size());
  put32(head, checkSumOffset(pe), foldCheckSum(sum, size_t(total)));
  if (!s.sink->rewriteStart(head.data(), head.size())) return refuse(error, s.error = message(MessageId::WriteFailed));
  return true;
}

uint64_t PeResourceWriter::size() const { return state_->written; }

namespace {

// The file as pieces that point into the resources' bytes, which stay where they are.
class PiecesSink : public ByteSink {
 public:
  explicit PiecesSink(PeImagePieces& out) : out_(out) {}
  bool append(const uint8_t* data, size_t size) override {
    out_.pieces.push_back(FilePiece{data, size});
    out_.size += size;
    return true;
  }
  bool rewriteStart(const uint8_t* data, size_t size) override {
    out_.head.assign(data, data + size);
    out_.pieces.front() = FilePiece{out_.head.data(), out_.head.size()};
    return true;
  }

 private:
  PeImagePieces& out_;
};

}  // namespace

bool writePeResources(const std::vector<uint8_t>& image, const std::vector<PeResourceData>& resources,
                      PeImagePieces& out, std::string& error) {
  out = PeImagePieces{};
  PiecesSink sink(out);
  PeResourceWriter writer;
  if (writer.begin(image, resources, sink, error) && writer.finish(error)) return true;
  out = PeImagePieces{};
  return false;
}
