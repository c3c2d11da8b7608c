// The tool's editable extensions, read through the one parser and written
// back in the block's text format (quiz_extensions.cpp describes it).
#include "core/quiz_extensions_write.h"

namespace {

constexpr char kLineEnd[] = "\r\n";

// Starts with one empty form and opens another at each separator, so "21|vingt et un" gives two
// forms and an empty list gives one empty form, not none.
std::vector<std::string> splitForms(const char* list) {
  std::vector<std::string> forms(1);
  for (const char* c = list; *c; ++c) {
    if (*c == kFormSeparator) forms.emplace_back();
    else forms.back() += *c;
  }
  return forms;
}

// Question texts (index 0 is question 1) from the parsed block, up to the last given.
std::vector<std::string> numberedTexts(const char* const* items) {
  std::vector<std::string> texts;
  // Counting down meets the highest given question first, so one resize settles the length: texts
  // for questions 2 and 5 alone give five entries, with 1, 3 and 4 empty.
  for (int i = kMaxQuestions; i >= 1; --i) {
    if (!items[i - 1]) continue;
    if (texts.empty()) texts.resize(static_cast<size_t>(i));
    texts[static_cast<size_t>(i - 1)] = items[i - 1];
  }
  return texts;
}

// Positions become numbers from 1, so texts[2] of "alt" is written as "alt 1 3 " and the text;
// empty entries get no line.
void writeNumbered(const char* name, const std::vector<std::string>& texts, std::string& out) {
  for (size_t i = 0; i < texts.size(); ++i) {
    if (!texts[i].empty()) out += std::string(name) + " 1 " + std::to_string(i + 1) + " " + texts[i] + kLineEnd;
  }
}

bool allEmpty(const std::vector<std::string>& texts) {
  for (const auto& text : texts) {
    if (!text.empty()) return false;
  }
  return true;
}

}  // namespace

// A linkText without a link does not count, as the writer drops it too; nor do boxes whose list of
// forms is empty.
bool QuizExtensions::empty() const {
  if (ignoreAccents || !link.empty()) return false;
  for (const auto& forms : variants) {
    if (!forms.empty()) return false;
  }
  return allEmpty(alts) && allEmpty(revealAlts);
}

bool isWebAddress(const std::string& address) {
  // The zero byte is looked for first, because c_str() would show the other overload only the part
  // before it.
  return address.find('\0') == std::string::npos && isWebAddress(address.c_str());
}

bool parseQuizExtensions(const uint8_t* data, size_t size, QuizExtensions& out) {
  out = QuizExtensions{};
  ExtensionBlock* block = parseExtensionBlock(data, size);
  if (!block) return false;
  out.ignoreAccents = block->ignoreAccents;
  // Copied, because the block's texts lie in the allocation freed below; a null must not reach
  // std::string, so it leaves the default empty text.
  if (block->link) out.link = block->link;
  if (block->linkText) out.linkText = block->linkText;
  for (int box = kMaxExtensionBox; box >= 1; --box) {
    const char* list = block->accept[box - 1];
    if (!list) continue;
    if (out.variants.empty()) out.variants.resize(static_cast<size_t>(box));
    out.variants[static_cast<size_t>(box - 1)] = splitForms(list);
  }
  out.alts = numberedTexts(block->alt);
  out.revealAlts = numberedTexts(block->revealAlt);
  freeExtensionBlock(block);
  return true;
}

std::string writeQuizExtensions(const QuizExtensions& ext) {
  if (ext.empty()) return std::string();
  std::string out = "ZEMBO-EXT" + std::string(kLineEnd);
  if (ext.ignoreAccents) out += std::string("accents 1 ignore") + kLineEnd;
  if (!ext.link.empty()) {
    out += "link 1 " + ext.link;
    if (!ext.linkText.empty()) out += " " + ext.linkText;
    out += kLineEnd;
  }
  for (size_t box = 0; box < ext.variants.size(); ++box) {
    const std::vector<std::string>& forms = ext.variants[box];
    // A box without forms gets no line, yet the later ones keep their numbers, which come from the
    // position and not from a running count.
    if (forms.empty()) continue;
    out += "accept 1 " + std::to_string(box + 1) + " " + joinForms(forms) + kLineEnd;
  }
  writeNumbered("alt", ext.alts, out);
  writeNumbered("reveal-alt", ext.revealAlts, out);
  return out + "END" + kLineEnd;
}

// The shared empty string is static so that the returned reference stays valid; the list may end
// before the quiz's last question, hence the bound check.
const std::string& questionAlt(const QuizExtensions* ext, int64_t questionIndex, bool reveal) {
  static const std::string none;
  if (!ext || questionIndex < 0) return none;
  const std::vector<std::string>& texts = reveal ? ext->revealAlts : ext->alts;
  return questionIndex < static_cast<int64_t>(texts.size()) ? texts[static_cast<size_t>(questionIndex)] : none;
}

// The pointer leads into ext and holds only while its variants are left unchanged.
const std::vector<std::string>* boxVariants(const QuizExtensions* ext, int64_t boxIndex) {
  if (!ext || boxIndex < 0 || boxIndex >= static_cast<int64_t>(ext->variants.size())) return nullptr;
  const std::vector<std::string>& forms = ext->variants[static_cast<size_t>(boxIndex)];
  return forms.empty() ? nullptr : &forms;
}

// Undoes splitForms as long as no form holds the separator: a form "a|b" would be read back as
// two.
std::string joinForms(const std::vector<std::string>& forms) {
  std::string list;
  for (size_t i = 0; i < forms.size(); ++i) {
    if (i) list += kFormSeparator;
    list += forms[i];
  }
  return list;
}
