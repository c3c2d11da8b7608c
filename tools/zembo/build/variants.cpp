// The usual slips of a pupil at a keyboard, made on the answer's Windows-1252
// bytes; the one-letter slips take the letter in the middle of the answer.
#include "build/variants.h"

#include <algorithm>
#include <cstdint>

#include "core/answer_forms.h"
#include "core/quiz_extensions_write.h"
#include "text/cp1252.h"
#include "text/messages.h"

namespace {

// The cast matters where char is signed: 0xE9 would otherwise read as -23, and tests such as c >=
// 0xC0 would fail.
uint8_t byteAt(const std::string& s, size_t i) { return static_cast<uint8_t>(s[i]); }

// The letter of an accented Windows-1252 letter without its accent, or 0.
char plainLetter(uint8_t c) {
  // 0xC0..0xFF, one per byte; 0 where there is nothing to take off (Æ, ×, ß, æ, ÷...).
  static const char kPlain[65] = "AAAAAA\0CEEEEIIII\0NOOOOO\0OUUUUY\0\0aaaaaa\0ceeeeiiii\0nooooo\0ouuuuy\0y";
  // The 64 places before the terminator match 0xC0..0xFF one to one, so a letter added to or taken
  // from the table shifts all that follow. 0xE9 (é) reads place 41, an 'e'.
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
  // In this range a capital stands 0x20 below its small letter. 0xF7 (÷) is left out because it
  // would turn into 0xD7 (×), and 0xFF because 0xDF is ß; its capital is in the switch below.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<uint8_t>(c - 0x20);
  switch (c) {
    case 0x9A: return 0x8A;  // š
    case 0x9C: return 0x8C;  // œ
    case 0x9E: return 0x8E;  // ž
    case 0xFF: return 0x9F;  // ÿ
    default: return c;
  }
}

// Takes bytes, not a locale, so the result is the same on every system. From 0xC0 up, all but ×
// and ÷ count as letters, ß included.
bool isLetter(uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c != 0xD7 && c != 0xF7) || c == 0x8A ||
         c == 0x8C || c == 0x8E || c == 0x9A || c == 0x9C || c == 0x9E || c == 0x9F;
}

// map gives a string for each byte, not a byte, so that one may grow (œ to "oe") or vanish (a
// hyphen to "").
template <typename Map>
std::string mapped(const std::string& s, Map map) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) out += map(byteAt(s, i));
  return out;
}

// Where plainLetter gives 0 the byte stays as it is, so plain letters, digits and ligatures pass
// through.
std::string withoutAccents(const std::string& s) {
  return mapped(s, [](uint8_t c) {
    const char plain = plainLetter(c);
    return std::string(1, plain ? plain : static_cast<char>(c));
  });
}

std::string inCapitals(const std::string& s) {
  return mapped(s, [](uint8_t c) { return std::string(1, static_cast<char>(capital(c))); });
}

// Both curly single quotes and the acute accent standing alone (0xB4) become the straight
// apostrophe.
std::string keyboardApostrophe(const std::string& s) {
  return mapped(s, [](uint8_t c) {
    return std::string(1, c == 0x91 || c == 0x92 || c == 0xB4 ? '\'' : static_cast<char>(c));
  });
}

// Curly double quotes and « » become the straight quote; a no-break space inside them stays, since
// each variant makes one slip only.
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
  // Only the ordinary blank 0x20 is looked for; a no-break space is not found here.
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
  // Counts letters, not bytes, and takes the later of the two middle ones when their number is
  // even: "l'eau" has the letters l, e, a, u, so the result is position 3, the 'a'.
  return letters.empty() ? std::string::npos : letters[letters.size() / 2];
}

// The middle letter swapped with the next (or, at the end, the one before),
// when they differ and both are letters.
std::string lettersSwapped(const std::string& s) {
  const size_t at = middleLetter(s);
  if (at == std::string::npos) return s;
  // "Paris" has its middle at 'r' and gives "Pairs". In "belle" the middle 'l' equals the next
  // letter, so the pair before it is tried and gives "blele".
  for (size_t first : {at, at - 1}) {
    // With at 0, at - 1 wraps to the largest size_t and first + 1 wraps back to 0, which passes
    // the first test; the second one stops it before s is read out of range.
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
  // "Paris" gives "Pais"; an answer of a single letter gives the empty text.
  const size_t at = middleLetter(s);
  return at == std::string::npos ? s : std::string(s).erase(at, 1);
}

std::string letterDoubled(const std::string& s) {
  const size_t at = middleLetter(s);
  return at == std::string::npos ? s : std::string(s).insert(at, 1, s[at]);
}

}  // namespace

std::vector<AnswerVariant> answerVariants(const std::string& answer) {
  // Every slip is made on the answer itself, not on the slip before it, and the order here is the
  // order of the rows. "Noël" keeps six: "Noel", "NOËL", "Nolë", "Nol", "Noëël" and "Noël.".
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
    // A slip that finds nothing to change returns the answer unchanged, and is dropped here.
    if (v.text == answer) continue;
    // When two slips give the same text, the name that comes first in the list stays.
    if (std::any_of(out.begin(), out.end(), [&](const AnswerVariant& o) { return o.text == v.text; })) continue;
    out.push_back(v);
  }
  return out;
}

std::string quotedVariant(const std::string& text1252) { return "\"" + cp1252ToUtf8(text1252) + "\""; }

std::vector<AnswerVariantsReport> variantsReport(const QuizSource& source, int question, const std::string& dir) {
  std::vector<AnswerVariantsReport> reports;
  const int count = static_cast<int>(source.questions.size());
  // Any value other than exactly "ignore" makes accents count.
  const bool ignoreAccents = source.accents.text == "ignore";
  const Accents accents = ignoreAccents ? Accents::Ignore : Accents::Count;
  for (int q = 1; q <= count; ++q) {
    // A question number outside 1..count matches nothing, so the result is empty and no fault is
    // given.
    if (question != 0 && q != question) continue;
    const SourceQuestion& sq = source.questions[q - 1];
    for (size_t a = 0; a < sq.answers.size(); ++a) {
      AnswerVariantsReport report;
      report.question = q;
      report.answer = static_cast<int>(a + 1);
      report.heading = sq.answers.size() > 1 ? message(MessageId::VariantsHeadingAnswer, {{"n", q}, {"answer", a + 1}})
                                             : message(MessageId::VariantsHeading, {{"n", q}});
      size_t bad = 0;
      // The judge works on Windows-1252 bytes, so the UTF-8 source text is converted first. An
      // answer that cannot be converted still gets its report, with a fault and no rows, and the
      // others go on.
      if (!utf8ToCp1252(sq.answers[a].text, report.expected, bad)) {
        report.expected.clear();
        report.fault = message(MessageId::VariantsNotCp1252,
                               {{"dir", dir},
                                {"what", report.heading},
                                {"character", describeCharacterAt(sq.answers[a].text, bad)}});
        reports.push_back(std::move(report));
        continue;
      }
      // The forms the quiz accepts as well, judged with them as the player does.
      std::vector<std::string> accepted;
      std::string acceptedLine;
      // accept may be shorter than answers; an answer past its end has no other forms.
      if (a < sq.accept.size()) {
        for (const SourceText& form : sq.accept[a]) {
          std::string form1252;
          // check names such a form, and no quiz that holds one is built.
          if (!utf8ToCp1252(form.text, form1252, bad) || form1252.find(kFormSeparator) != std::string::npos) continue;
          // The first form opens the sentence through the message, the later ones are added after
          // a comma.
          acceptedLine = accepted.empty() ? message(MessageId::VariantsAccepted, {{"forms", quotedVariant(form1252)}})
                                          : acceptedLine + ", " + quotedVariant(form1252);
          accepted.push_back(form1252);
        }
      }
      // All forms travel to the judge as one text, which is why a form holding the separator was
      // passed over above: it would read as two.
      const std::string variants = joinForms(accepted);
      // Four cases: the accepted forms alone (or nothing) when accents count; otherwise the
      // accents note, alone or after the forms.
      report.notes = !ignoreAccents ? acceptedLine
                     : acceptedLine.empty()
                         ? message(MessageId::VariantsAccentsIgnored)
                         : message(MessageId::ProblemMend,
                                   {{"what", acceptedLine}, {"mend", message(MessageId::VariantsAccentsIgnored)}});
      for (const AnswerVariant& v : answerVariants(report.expected)) {
        // Each variant is judged against the expected answer and the accepted forms together, so a
        // slip that matches an accepted form is judged with that form in play.
        const char* word = judgeAnswerForms(report.expected.c_str(), variants.c_str(), v.text.c_str(), accents).word;
        report.rows.push_back({v.name, v.text, cp1252ToUtf8(word)});
      }
      reports.push_back(std::move(report));
    }
  }
  return reports;
}
