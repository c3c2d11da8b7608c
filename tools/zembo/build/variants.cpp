// The usual slips of a pupil at a keyboard, made on the answer's Windows-1252
// bytes; the one-letter slips take the letter in the middle of the answer.
#include "build/variants.h"
#include "text/messages.h"

#include <algorithm>
#include <cstdint>

namespace {

uint8_t byteAt(const std::string& s, size_t i) { return static_cast<uint8_t>(s[i]); }

// The letter of an accented Windows-1252 letter without its accent, or 0.
char plainLetter(uint8_t c) {
  // 0xC0..0xFF, one per byte; 0 where there is nothing to take off (Æ, ×, ß, æ, ÷...).
  static const char kPlain[65] = "AAAAAA\0CEEEEIIII\0NOOOOO\0OUUUUY\0\0aaaaaa\0ceeeeiiii\0nooooo\0ouuuuy\0y";
  if (c >= 0xC0) return kPlain[c - 0xC0];
  switch (c) {
    case 0x8A: return 'S';
    case 0x8E: return 'Z';
    case 0x9A: return 's';
    case 0x9E: return 'z';
    case 0x9F: return 'Y';
    default: return 0;
  }
}

// Capital of a Windows-1252 letter; other bytes unchanged.
uint8_t capital(uint8_t c) {
  if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 0x20);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<uint8_t>(c - 0x20);
  switch (c) {
    case 0x9A: return 0x8A;  // š
    case 0x9C: return 0x8C;  // œ
    case 0x9E: return 0x8E;  // ž
    case 0xFF: return 0x9F;  // ÿ
    default: return c;
  }
}

bool isLetter(uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c != 0xD7 && c != 0xF7) || c == 0x8A ||
         c == 0x8C || c == 0x8E || c == 0x9A || c == 0x9C || c == 0x9E || c == 0x9F;
}

template <typename Map>
std::string mapped(const std::string& s, Map map) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) out += map(byteAt(s, i));
  return out;
}

std::string withoutAccents(const std::string& s) {
  return mapped(s, [](uint8_t c) {
    const char plain = plainLetter(c);
    return std::string(1, plain ? plain : static_cast<char>(c));
  });
}

std::string inCapitals(const std::string& s) {
  return mapped(s, [](uint8_t c) { return std::string(1, static_cast<char>(capital(c))); });
}

std::string keyboardApostrophe(const std::string& s) {
  return mapped(s, [](uint8_t c) {
    return std::string(1, c == 0x91 || c == 0x92 || c == 0xB4 ? '\'' : static_cast<char>(c));
  });
}

std::string keyboardQuotes(const std::string& s) {
  return mapped(s, [](uint8_t c) {
    return std::string(1, c == 0x93 || c == 0x94 || c == 0xAB || c == 0xBB ? '"' : static_cast<char>(c));
  });
}

std::string plainBlanks(const std::string& s) {
  return mapped(s, [](uint8_t c) { return std::string(1, c == 0xA0 ? ' ' : static_cast<char>(c)); });
}

std::string ligaturesSpelledOut(const std::string& s) {
  return mapped(s, [](uint8_t c) -> std::string {
    switch (c) {
      case 0x9C: return "oe";
      case 0x8C: return "OE";
      case 0xE6: return "ae";
      case 0xC6: return "AE";
      default: return std::string(1, static_cast<char>(c));
    }
  });
}

std::string hyphensAs(const std::string& s, const std::string& instead) {
  return mapped(s, [&](uint8_t c) { return c == '-' ? instead : std::string(1, static_cast<char>(c)); });
}

// The first blank doubled, or taken out; the text itself when it has none.
std::string firstBlank(const std::string& s, bool doubled) {
  const size_t at = s.find(' ');
  if (at == std::string::npos) return s;
  std::string out = s;
  if (doubled) out.insert(at, 1, ' ');
  else out.erase(at, 1);
  return out;
}

// The position of the letter in the middle of the text, or npos.
size_t middleLetter(const std::string& s) {
  std::vector<size_t> letters;
  for (size_t i = 0; i < s.size(); ++i)
    if (isLetter(byteAt(s, i))) letters.push_back(i);
  return letters.empty() ? std::string::npos : letters[letters.size() / 2];
}

// The middle letter swapped with the next (or, at the end, the one before),
// when they differ and both are letters.
std::string lettersSwapped(const std::string& s) {
  const size_t at = middleLetter(s);
  if (at == std::string::npos) return s;
  for (size_t first : {at, at - 1}) {
    if (first + 1 >= s.size() || first >= s.size()) continue;
    if (isLetter(byteAt(s, first)) && isLetter(byteAt(s, first + 1)) && s[first] != s[first + 1]) {
      std::string out = s;
      std::swap(out[first], out[first + 1]);
      return out;
    }
  }
  return s;
}

std::string letterMissing(const std::string& s) {
  const size_t at = middleLetter(s);
  return at == std::string::npos ? s : std::string(s).erase(at, 1);
}

std::string letterDoubled(const std::string& s) {
  const size_t at = middleLetter(s);
  return at == std::string::npos ? s : std::string(s).insert(at, 1, s[at]);
}

}  // namespace

std::vector<AnswerVariant> answerVariants(const std::string& answer) {
  const AnswerVariant all[] = {
      {message(MessageId::VariantWithoutAccents), withoutAccents(answer)},
      {message(MessageId::VariantInCapitals), inCapitals(answer)},
      {message(MessageId::VariantKeyboardApostrophe), keyboardApostrophe(answer)},
      {message(MessageId::VariantKeyboardQuotes), keyboardQuotes(answer)},
      {message(MessageId::VariantPlainBlank), plainBlanks(answer)},
      {message(MessageId::VariantLigatures), ligaturesSpelledOut(answer)},
      {message(MessageId::VariantWithoutHyphens), hyphensAs(answer, "")},
      {message(MessageId::VariantBlankForHyphen), hyphensAs(answer, " ")},
      {message(MessageId::VariantDoubledBlank), firstBlank(answer, true)},
      {message(MessageId::VariantMissingBlank), firstBlank(answer, false)},
      {message(MessageId::VariantLettersSwapped), lettersSwapped(answer)},
      {message(MessageId::VariantLetterMissing), letterMissing(answer)},
      {message(MessageId::VariantLetterDoubled), letterDoubled(answer)},
      {message(MessageId::VariantFinalDot), answer + "."},
  };
  std::vector<AnswerVariant> out;
  for (const AnswerVariant& v : all) {
    if (v.text == answer) continue;
    if (std::any_of(out.begin(), out.end(), [&](const AnswerVariant& o) { return o.text == v.text; })) continue;
    out.push_back(v);
  }
  return out;
}
