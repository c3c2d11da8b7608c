// The extension block (PATCH 106): its exact bytes, entries a reader does not
// know skipped, damaged framing ignored whole, invalid values skipped alone.
#include "core/quiz_extensions_write.h"

#include <gtest/gtest.h>

#include <string>

#include "core/lzw.h"

namespace {

// One entry of each of three kinds, in the order the writer puts them out. The first number of an
// entry is its version and an accept entry's second is the box, counted from 1 in the text but
// from 0 in memory: "accept 1 2" is version 1 for variants[1].
const std::string kSample = "ZEMBO-EXT\r\n"
                            "accents 1 ignore\r\n"
                            "link 1 https://example.org/quiz Notre site\r\n"
                            "accept 1 2 21|vingt et un\r\n"
                            "END\r\n";

// The same content as kSample in memory. variants[0] stays empty, so the writer must pass over box
// 1 and still number the next one 2.
QuizExtensions sample() {
  QuizExtensions ext;
  ext.ignoreAccents = true;
  ext.link = "https://example.org/quiz";
  ext.linkText = "Notre site";
  ext.variants.resize(2);
  ext.variants[1] = {"21", "vingt et un"};
  return ext;
}

// The length travels with the pointer, so a zero byte inside a block reaches the parser instead of
// ending the text early.
bool parse(const std::string& block, QuizExtensions& ext) {
  return parseQuizExtensions(reinterpret_cast<const uint8_t*>(block.data()), block.size(), ext);
}

// Adds the two framing lines only. The entries must bring their own CR LF, or END would run on
// from the last of them and the block would count as damaged.
std::string block(const std::string& entries) { return "ZEMBO-EXT\r\n" + entries + "END\r\n"; }

TEST(QuizExtensions, WritesTheDocumentedBytesAndStoresThemAsTheDocumentedBlock) {
  EXPECT_EQ(writeQuizExtensions(sample()), kSample);
  // The encoder hands over a buffer that lzwFree must release. The length it reports counts the
  // zero byte after the stream, so the expected hex ends with one 00 more than the stream itself
  // has.
  uint8_t* stored = nullptr;
  int32_t reported = 0;
  ASSERT_EQ(lzwEncode(reinterpret_cast<const uint8_t*>(kSample.data()), static_cast<int32_t>(kSample.size()), &stored,
                      &reported),
            LzwResult::Ok);
  const std::string hex = [&] {
    std::string s;
    // Two hex digits and the terminator: a stored byte is unsigned, so it never prints wider than
    // ff.
    char two[3];
    for (int32_t i = 0; i < reported; ++i) {
      std::snprintf(two, sizeof two, "%02x", stored[i]);
      s += two;
    }
    return s;
  }();
  lzwFree(stored);
  EXPECT_EQ(
      hex,
      "2d1149a42278b48a582a03414613198cca6e3a1cc4031101a4ce6e379c8cb0c361a4dc6b8a880d0743a1c0e63a178bcca78309b4"
      "e06c328ba3667179c4ea693d0809c6f3a4704073349d23b0d87994e074918c84032189f0ed2033d28cb4a3a9ba1845271121900000");
}

TEST(QuizExtensions, NothingToSayWritesNoBlock) {
  EXPECT_EQ(writeQuizExtensions(QuizExtensions{}), "");
  // Boxes that exist but hold no variant count as nothing to say, so the result is an empty string
  // and not a first and last line with nothing between.
  QuizExtensions onlyEmptyBoxes;
  onlyEmptyBoxes.variants.resize(3);
  EXPECT_EQ(writeQuizExtensions(onlyEmptyBoxes), "");
}

TEST(QuizExtensions, ReadsBackWhatItWrites) {
  QuizExtensions ext;
  ASSERT_TRUE(parse(kSample, ext));
  EXPECT_TRUE(ext.ignoreAccents);
  EXPECT_EQ(ext.link, "https://example.org/quiz");
  EXPECT_EQ(ext.linkText, "Notre site");
  // A box without variants gives a null pointer, not an empty list, both for a gap before a filled
  // box (0) and for an index past the end (2).
  EXPECT_EQ(boxVariants(&ext, 0), nullptr);
  ASSERT_NE(boxVariants(&ext, 1), nullptr);
  EXPECT_EQ(*boxVariants(&ext, 1), (std::vector<std::string>{"21", "vingt et un"}));
  EXPECT_EQ(boxVariants(&ext, 2), nullptr);
  EXPECT_EQ(writeQuizExtensions(ext), kSample);
}

// The player's form: its texts zero-terminated in its own copy, the
// variants of a box as one '|'-separated list.
TEST(QuizExtensions, ThePlayersFormPointsIntoItsOwnCopy) {
  // A copy that may be overwritten. It is filled with x at the same length after the parse, so a
  // text still pointing into it would show up in the comparisons below.
  std::string bytes = kSample;
  ExtensionBlock* parsed = parseExtensionBlock(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  ASSERT_NE(parsed, nullptr);
  bytes.assign(bytes.size(), 'x');  // the block reads nothing of its input after parsing
  EXPECT_TRUE(parsed->ignoreAccents);
  EXPECT_STREQ(parsed->link, "https://example.org/quiz");
  EXPECT_STREQ(parsed->linkText, "Notre site");
  EXPECT_EQ(boxAccepted(parsed, 0), nullptr);
  EXPECT_STREQ(boxAccepted(parsed, 1), "21|vingt et un");
  EXPECT_EQ(boxAccepted(parsed, -1), nullptr);
  // kMaxExtensionBox is one past the last index. Box 510 in the text is index kMaxExtensionBox -
  // 1, as the next block shows, and a negative index gives null as well.
  EXPECT_EQ(boxAccepted(parsed, kMaxExtensionBox), nullptr);
  EXPECT_FALSE(parsed->empty());
  // The caller owns what parseExtensionBlock returns, so each block is freed before parsed is used
  // for the next one.
  freeExtensionBlock(parsed);

  const std::string plain = block("link 1 http://a.fr\r\naccept 1 510 z\r\n");
  parsed = parseExtensionBlock(reinterpret_cast<const uint8_t*>(plain.data()), plain.size());
  ASSERT_NE(parsed, nullptr);
  EXPECT_STREQ(parsed->link, "http://a.fr");
  EXPECT_EQ(parsed->linkText, nullptr) << "no text: the address is shown";
  EXPECT_STREQ(boxAccepted(parsed, kMaxExtensionBox - 1), "z");
  freeExtensionBlock(parsed);

  // A well-framed block with nothing usable still gives an object, one that says it is empty. Null
  // is the answer for input that is no block, such as the zero-length one at the end.
  const std::string nothing = block("colour 1 red\r\n");
  parsed = parseExtensionBlock(reinterpret_cast<const uint8_t*>(nothing.data()), nothing.size());
  ASSERT_NE(parsed, nullptr);
  EXPECT_TRUE(parsed->empty()) << "only entries this reader does not know";
  freeExtensionBlock(parsed);
  EXPECT_EQ(parseExtensionBlock(nullptr, 0), nullptr);
}

// Each of these blocks is read; what a reader does not know, or finds
// invalid, is skipped alone and the rest is kept.
TEST(QuizExtensions, SkipsUnknownAndInvalidEntriesAlone) {
  struct Case {
    const char* name;
    std::string entries;
    bool ignoreAccents;
    const char* link;
    const char* linkText;
    size_t box1Variants;
  };
  // A valid entry placed beside the bad one. Its two variants must survive in every case, which
  // shows that the parser skipped one line and went on.
  const std::string keep = "accept 1 1 a|b\r\n";
  // Repeated entries follow two rules. For a link or a box the first one kept wins: "a|b" followed
  // by "c" leaves 2 variants. For accents the last valid one wins: ignore followed by count gives
  // false.
  const Case cases[] = {
      {"unknown entry", "colour 1 red\r\n" + keep, false, "", "", 2},
      {"entry without a value", "sound 3\r\n" + keep, false, "", "", 2},
      {"known entry of a newer version", "accents 2 strict\r\naccept 2 1 x\r\n" + keep, false, "", "", 2},
      {"accents neither count nor ignore", "accents 1 maybe\r\n" + keep, false, "", "", 2},
      {"link to a file", "link 1 file:///c:/windows/system32/calc.exe Calc\r\n" + keep, false, "", "", 2},
      {"link without a host", "link 1 https:// Rien\r\n" + keep, false, "", "", 2},
      {"link of a program name", "link 1 calc.exe\r\n" + keep, false, "", "", 2},
      {"link with a non-ASCII byte", "link 1 https://caf\xE9.fr Caf\xE9\r\n" + keep, false, "", "", 2},
      {"second link", "link 1 http://a.fr A\r\nlink 1 http://b.fr B\r\n" + keep, false, "http://a.fr", "A", 2},
      {"link in capitals, no text", "link 1 HTTPS://A.FR\r\n" + keep, false, "HTTPS://A.FR", "", 2},
      {"empty variant", "accept 1 2 a||b\r\n" + keep, false, "", "", 2},
      {"variant of 260 bytes", "accept 1 2 " + std::string(260, 'v') + "\r\n" + keep, false, "", "", 2},
      {"box 0", "accept 1 0 x\r\n" + keep, false, "", "", 2},
      {"box past the last", "accept 1 511 x\r\n" + keep, false, "", "", 2},
      {"box with a leading zero", "accept 1 01 x\r\n" + keep, false, "", "", 2},
      {"second entry for a box", keep + "accept 1 1 c\r\n", false, "", "", 2},
      {"accents ignored, then counted", "accents 1 ignore\r\naccents 1 count\r\n" + keep, false, "", "", 2},
  };
  for (const Case& c : cases) {
    QuizExtensions ext;
    ASSERT_TRUE(parse(block(c.entries), ext)) << c.name;
    EXPECT_EQ(ext.ignoreAccents, c.ignoreAccents) << c.name;
    EXPECT_EQ(ext.link, c.link) << c.name;
    EXPECT_EQ(ext.linkText, c.linkText) << c.name;
    const auto* forms = boxVariants(&ext, 0);
    EXPECT_EQ(forms ? forms->size() : 0u, c.box1Variants) << c.name;
  }
}

// The pictures' descriptions ride in entries of their own, written after the
// variants; a block holding only them is still a block.
TEST(QuizExtensions, CarriesThePicturesDescriptions) {
  QuizExtensions ext;
  // The position in each list is the question number less one. The empty middle text gets no line,
  // so the numbers jump from 1 to 3, and reveal-alt counts on its own.
  ext.alts = {"Un drapeau de trois bandes", "", "Une tour de fer"};
  ext.revealAlts = {"", "Des canaux et des ponts"};
  const std::string expected = block("alt 1 1 Un drapeau de trois bandes\r\n"
                                     "alt 1 3 Une tour de fer\r\n"
                                     "reveal-alt 1 2 Des canaux et des ponts\r\n");
  ASSERT_EQ(writeQuizExtensions(ext), expected);
  QuizExtensions back;
  ASSERT_TRUE(parse(expected, back));
  // Equal vectors mean that the gap for question 2 came back as an empty string, and that the
  // lists end at the last described question.
  EXPECT_EQ(back.alts, ext.alts);
  EXPECT_EQ(back.revealAlts, ext.revealAlts);
  EXPECT_EQ(questionAlt(&back, 2, false), "Une tour de fer");
  // This form answers a missing description with an empty string, where pictureAlt below answers
  // with null.
  EXPECT_EQ(questionAlt(&back, 1, false), "");
  EXPECT_EQ(questionAlt(&back, 1, true), "Des canaux et des ponts");

  ExtensionBlock* parsed = parseExtensionBlock(reinterpret_cast<const uint8_t*>(expected.data()), expected.size());
  ASSERT_NE(parsed, nullptr);
  EXPECT_FALSE(parsed->empty());
  EXPECT_STREQ(pictureAlt(parsed, 0, false), "Un drapeau de trois bandes");
  EXPECT_EQ(pictureAlt(parsed, 0, true), nullptr);
  EXPECT_STREQ(pictureAlt(parsed, 1, true), "Des canaux et des ponts");
  EXPECT_EQ(pictureAlt(parsed, -1, false), nullptr);
  EXPECT_EQ(pictureAlt(parsed, kMaxQuestions, false), nullptr);
  freeExtensionBlock(parsed);
}

// Readers of before the descriptions skip their entries and keep the rest
// (checked against the parser as it stood without them); today's reader
// skips a bad description alone.
TEST(QuizExtensions, SkipsBadDescriptionsAlone) {
  // The good entries come first, so the case with a second description for question 1 finds that
  // place already taken and must leave "Un drapeau" there.
  const std::string keep = "accept 1 2 21|vingt et un\r\nalt 1 1 Un drapeau\r\n";
  const struct {
    const char* name;
    std::string entries;
  } cases[] = {
      {"question 0", "alt 1 0 x\r\n"},
      {"question past the last", "alt 1 256 x\r\n"},
      {"empty description", "alt 1 2 \r\n"},
      {"description of 260 bytes", "alt 1 2 " + std::string(260, 'd') + "\r\n"},
      {"second description of a question", "alt 1 1 Autre chose\r\n"},
      {"newer version", "alt 2 2 x\r\nreveal-alt 2 2 y\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QuizExtensions ext;
    ASSERT_TRUE(parse(block(keep + c.entries), ext));
    // The exact one-element list also proves that a refused entry for question 2 did not lengthen
    // alts with an empty place.
    EXPECT_EQ(ext.alts, std::vector<std::string>{"Un drapeau"});
    EXPECT_TRUE(ext.revealAlts.empty());
    ASSERT_NE(boxVariants(&ext, 1), nullptr);
    EXPECT_EQ(boxVariants(&ext, 1)->size(), 2u);
  }
  QuizExtensions ext;
  // Both limits at once: question 255 is index 254, and 259 bytes is one less than the length
  // refused above.
  ASSERT_TRUE(parse(block("alt 1 255 " + std::string(259, 'd') + "\r\n"), ext));
  EXPECT_EQ(questionAlt(&ext, 254, false), std::string(259, 'd')) << "the last question, the longest text";
  // The bar separates forms in accept entries only.
  ASSERT_TRUE(parse(block("alt 1 1 a|b\r\n"), ext));
  EXPECT_EQ(questionAlt(&ext, 0, false), "a|b") << "a description is one text, not forms";
}

// A block that is not shaped as written is ignored whole, whatever it holds.
TEST(QuizExtensions, IgnoresABlockWithDamagedFramingWhole) {
  // Both entries are valid, so a refusal below can come only from the shape of the block.
  const std::string entries = "accents 1 ignore\r\naccept 1 1 a\r\n";
  // The first line takes 11 bytes with its CR LF, so substr(0, 20) stops right after "accents 1".
  // Dropping the last 2 bytes removes just the CR LF after END.
  const std::string whole = block(entries);
  // A line needs a lower-case name, one blank and a version, even when the name is unknown; a
  // missing value alone does no such damage. The zero byte is built as a string of its own because
  // a literal would end there.
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"no first line", entries + "END\r\n"},
      {"first line misspelt", "ZEMBO-EXT2\r\n" + entries + "END\r\n"},
      {"first line in small letters", "zembo-ext\r\n" + entries + "END\r\n"},
      {"no last line (cut short)", "ZEMBO-EXT\r\n" + entries},
      {"cut inside a line", whole.substr(0, 20)},
      {"last line without its CR LF", whole.substr(0, whole.size() - 2)},
      {"bytes after the last line", whole + "x"},
      {"lines after the last line", whole + "accents 1 count\r\n"},
      {"a line ended by LF alone", "ZEMBO-EXT\r\naccents 1 ignore\naccept 1 1 a\r\nEND\r\n"},
      {"a CR inside a line", "ZEMBO-EXT\r\naccents 1 ig\rnore\r\nEND\r\n"},
      {"a zero byte", "ZEMBO-EXT\r\naccept 1 1 a" + std::string(1, '\0') + "b\r\nEND\r\n"},
      {"an entry without a version", "ZEMBO-EXT\r\naccents ignore\r\nEND\r\n"},
      {"an entry name in capitals", "ZEMBO-EXT\r\nACCENTS 1 ignore\r\nEND\r\n"},
      {"two blanks after the name", "ZEMBO-EXT\r\naccents  1 ignore\r\nEND\r\n"},
      {"an empty line", "ZEMBO-EXT\r\n\r\naccents 1 ignore\r\nEND\r\n"},
      {"a version of ten digits", "ZEMBO-EXT\r\naccents 1000000000 ignore\r\nEND\r\n"},
  };
  for (const auto& c : cases) {
    QuizExtensions ext;
    ext.ignoreAccents = true;  // whatever it held before
    // Returning false is not enough: the parser must also clear what ext held, or old settings
    // would pass for those of the damaged block.
    EXPECT_FALSE(parse(c.bytes, ext)) << c.name;
    EXPECT_TRUE(ext.empty()) << c.name << ": nothing of a damaged block is kept";
  }
}

TEST(QuizExtensions, WebAddressesAreHttpOrHttpsOnly) {
  for (const char* good : {"http://a.fr", "https://example.org/quiz?x=1&y=%20", "HTTP://A.FR/"}) {
    EXPECT_TRUE(isWebAddress(good)) << good;
  }
  // The elements are spelled as std::string because a braced list in a range-for needs a single
  // type, and the last one is already a string. That one is 8 + 252 = 260 bytes, one too many.
  for (const std::string& bad :
       {std::string(""), std::string("example.org"), std::string("ftp://a.fr"), std::string("https:/a.fr"),
        std::string("https:///etc"), std::string("mailto:a@b.fr"), std::string("https://a.fr/un deux"),
        std::string("https://a.fr/\t"), std::string("javascript:alert(1)"), "https://" + std::string(252, 'a')}) {
    EXPECT_FALSE(isWebAddress(bad)) << bad;
  }
  EXPECT_TRUE(isWebAddress("https://" + std::string(251, 'a'))) << "259 bytes";
}

}  // namespace
