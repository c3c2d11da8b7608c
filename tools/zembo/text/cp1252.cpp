// Windows-1252 <-> UTF-8: Latin-1 everywhere but 0x80-0x9F, which has a table.
#include "text/cp1252.h"

#include <cstdint>
#include <cstdio>

#include "text/messages.h"

namespace {

// Code points of the bytes 0x80-0x9F; the undefined five keep their own value.
constexpr uint16_t kHighTable[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Writes byte only when it returns true, so a caller must not read byte after a false.
bool toByte(uint32_t cp, char& byte) {
  // The range 0x80-0x9F is left out because there a byte and its code point may differ. U+0080 has
  // no entry in the table and is refused, while U+0081 stands in it as itself and gives byte 0x81.
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
    byte = static_cast<char>(cp);
    return true;
  }
  for (int i = 0; i < 32; ++i) {
    if (kHighTable[i] == cp) {
      // The index is the byte's distance from 0x80: U+20AC at index 0 gives 0x80, U+0178 at index
      // 31 gives 0x9F.
      byte = static_cast<char>(0x80 + i);
      return true;
    }
  }
  return false;
}

// Decodes one UTF-8 character at offset; 0 bytes when it is not valid UTF-8
// (overlong forms, surrogates and values past U+10FFFF included).
size_t decodeUtf8(const std::string& s, size_t offset, uint32_t& cp) {
  // Reads through uint8_t because char may be signed, which would spoil the comparisons and masks
  // below. The caller must pass an offset inside s.
  const auto at = [&](size_t i) { return static_cast<uint8_t>(s[i]); };
  const uint8_t b0 = at(offset);
  size_t length;
  // The smallest value that needs this many bytes. It exposes overlong forms: C0 80 decodes to 0,
  // below 0x80, and is refused.
  uint32_t minimum;
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  } else if ((b0 & 0xE0) == 0xC0) {
    length = 2, cp = b0 & 0x1F, minimum = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    length = 3, cp = b0 & 0x0F, minimum = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    // Lead bytes 0xF5-0xF7 also pass here; the limit of 0x10FFFF below turns them away.
    length = 4, cp = b0 & 0x07, minimum = 0x10000;
  } else {
    // 0x80-0xBF can only continue a character, and 0xF8-0xFF have no place in UTF-8.
    return 0;
  }
  // Must come before the loop, which would otherwise read past the end of a text cut off inside a
  // character.
  if (offset + length > s.size()) return 0;
  for (size_t i = 1; i < length; ++i) {
    const uint8_t b = at(offset + i);
    if ((b & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC. When a later
    // byte is bad, cp keeps a partial value, so callers must look at the returned length first.
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return length;
}

// The Latin letters that a combining accent turns into a character
// Windows-1252 holds: what NFC composes them to. Text pasted from a Mac or
// a PDF often holds the letter and its accent apart.
struct Composition {
  uint32_t mark;
  // Twelve is the longest list, reached by acute and diaeresis. Shorter lists are filled with
  // zeros, and a longer one needs a larger array.
  struct {
    char letter;
    uint16_t composed;
  } letters[12];
};
constexpr Composition kCompositions[] = {
    {0x0300,
     {{'A', 0x00C0},
      {'E', 0x00C8},
      {'I', 0x00CC},
      {'O', 0x00D2},
      {'U', 0x00D9},
      {'a', 0x00E0},
      {'e', 0x00E8},
      {'i', 0x00EC},
      {'o', 0x00F2},
      {'u', 0x00F9}}},  // grave
    {0x0301,
     {{'A', 0x00C1},
      {'E', 0x00C9},
      {'I', 0x00CD},
      {'O', 0x00D3},
      {'U', 0x00DA},
      {'Y', 0x00DD},
      {'a', 0x00E1},
      {'e', 0x00E9},
      {'i', 0x00ED},
      {'o', 0x00F3},
      {'u', 0x00FA},
      {'y', 0x00FD}}},  // acute
    {0x0302,
     {{'A', 0x00C2},
      {'E', 0x00CA},
      {'I', 0x00CE},
      {'O', 0x00D4},
      {'U', 0x00DB},
      {'a', 0x00E2},
      {'e', 0x00EA},
      {'i', 0x00EE},
      {'o', 0x00F4},
      {'u', 0x00FB}}},                                                                                     // circumflex
    {0x0303, {{'A', 0x00C3}, {'N', 0x00D1}, {'O', 0x00D5}, {'a', 0x00E3}, {'n', 0x00F1}, {'o', 0x00F5}}},  // tilde
    {0x0308,
     {{'A', 0x00C4},
      {'E', 0x00CB},
      {'I', 0x00CF},
      {'O', 0x00D6},
      {'U', 0x00DC},
      {'Y', 0x0178},
      {'a', 0x00E4},
      {'e', 0x00EB},
      {'i', 0x00EF},
      {'o', 0x00F6},
      {'u', 0x00FC},
      {'y', 0x00FF}}},                                                       // diaeresis
    {0x030A, {{'A', 0x00C5}, {'a', 0x00E5}}},                                // ring
    {0x030C, {{'S', 0x0160}, {'Z', 0x017D}, {'s', 0x0161}, {'z', 0x017E}}},  // caron
    {0x0327, {{'C', 0x00C7}, {'c', 0x00E7}}},                                // cedilla
};

// Returns 0 when the pair has no single character in the table; 0 is free for this because no
// entry composes to it.
uint32_t composed(uint32_t letter, uint32_t mark) {
  for (const Composition& c : kCompositions) {
    if (c.mark != mark) continue;
    for (const auto& l : c.letters) {
      if (l.letter != 0 && static_cast<uint32_t>(l.letter) == letter) return l.composed;
    }
  }
  return 0;
}

}  // namespace

// Does not check cp: a surrogate or a value past U+10FFFF would be written as bytes that
// decodeUtf8 refuses.
void appendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    // U+20AC becomes 0xE0|0x2, 0x80|0x02, 0x80|0x2C, that is E2 82 AC.
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// out is cleared before utf8 is read, so the two must not be the same string. After a failure out
// holds the characters converted so far; after a success badOffset is untouched.
bool utf8ToCp1252(const std::string& utf8, std::string& out, size_t& badOffset) {
  out.clear();
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    uint32_t cp = 0;
    const size_t length = decodeUtf8(utf8, i, cp);
    char byte;
    // The length is tested first, since cp means nothing when decoding failed.
    if (length == 0 || !toByte(cp, byte)) {
      badOffset = i;
      return false;
    }
    out += byte;
    i += length;
  }
  return true;
}

std::vector<size_t> nonCp1252Offsets(const std::string& utf8) {
  std::vector<size_t> offsets;
  size_t i = 0;
  while (i < utf8.size()) {
    uint32_t cp = 0;
    const size_t length = decodeUtf8(utf8, i, cp);
    char byte;
    if (length == 0 || !toByte(cp, byte)) offsets.push_back(i);
    // An invalid byte is stepped over alone, which keeps the loop moving and lets decoding resume
    // at the next byte. A text ending in E2 82 therefore reports two offsets.
    i += length == 0 ? 1 : length;
  }
  return offsets;
}

std::string composeAccents(const std::string& utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    uint32_t cp = 0, mark = 0;
    const size_t length = decodeUtf8(utf8, i, cp);
    if (length == 0) {  // not UTF-8: left for the conversion to refuse
      out += utf8[i++];
      continue;
    }
    // Zero at the end of the text or when the next bytes are not valid; the current character is
    // then copied and the bad byte is met on the next turn.
    const size_t markLength = i + length < utf8.size() ? decodeUtf8(utf8, i + length, mark) : 0;
    // "e" followed by CC 81 (U+0301) gives U+00E9, and three bytes are consumed for the two
    // written. Only one mark is joined to a letter: a second one is copied as it stands.
    const uint32_t both = markLength > 0 && cp < 0x80 ? composed(cp, mark) : 0;
    if (both != 0) {
      appendUtf8(out, both);
      i += length + markLength;
    } else {
      out.append(utf8, i, length);
      i += length;
    }
  }
  return out;
}

std::string cp1252ToUtf8(const std::string& bytes) {
  std::string out;
  // A first guess only: bytes from the table can take three bytes each, such as 0x80, which
  // becomes E2 82 AC, and the string then grows.
  out.reserve(bytes.size() * 2);
  for (const char c : bytes) {
    const uint8_t b = static_cast<uint8_t>(c);
    appendUtf8(out, b >= 0x80 && b < 0xA0 ? kHighTable[b - 0x80] : b);
  }
  return out;
}

std::string describeCharacterAt(const std::string& utf8, size_t offset) {
  if (offset >= utf8.size()) return message(MessageId::EndOfText);
  uint32_t cp = 0;
  const size_t length = decodeUtf8(utf8, offset, cp);
  char buffer[48];
  if (length == 0) {
    // The character cannot be shown when its bytes do not decode, so the single byte at offset is
    // named in hexadecimal instead.
    std::snprintf(buffer, sizeof buffer, "0x%02X", static_cast<unsigned>(static_cast<uint8_t>(utf8[offset])));
    return message(MessageId::ByteNotUtf8, {{"byte", buffer}});
  }
  std::snprintf(buffer, sizeof buffer, " (U+%04X)", static_cast<unsigned>(cp));
  return "'" + utf8.substr(offset, length) + "'" + buffer;
}

// A name that converts is folded as Windows-1252, one byte per character. The result is thus a key
// to compare with other folded names, not UTF-8 text to show.
std::string foldedName(const std::string& utf8) {
  // The base letter of each of Windows-1252's letters 0xC0-0xFF; '-' keeps
  // the character (Æ, Ð, ×, Þ, ß, ÷...), which is no accented letter.
  static const char kBase[] = "aaaaaa-ceeeeiiii-nooooo-ouuuuy--aaaaaa-ceeeeiiii-nooooo-ouuuuy-y";
  std::string bytes, folded;
  size_t bad = 0;
  if (!utf8ToCp1252(composeAccents(utf8), bytes, bad)) bytes = utf8;
  for (const char c : bytes) {
    const unsigned char b = static_cast<unsigned char>(c);
    if (b >= 'A' && b <= 'Z') folded += static_cast<char>(b - 'A' + 'a');
    else if (b >= 0xC0 && kBase[b - 0xC0] != '-') folded += kBase[b - 0xC0];
    else if (b == 0x8A || b == 0x9A) folded += 's';
    else if (b == 0x8E || b == 0x9E) folded += 'z';
    else if (b == 0x9F) folded += 'y';
    else folded += c;
  }
  return folded;
}

bool isUtf8(const std::string& text) {
  uint32_t cp = 0;
  for (size_t i = 0; i < text.size();) {
    const size_t length = decodeUtf8(text, i, cp);
    if (length == 0) return false;
    i += length;
  }
  return true;
}
