// The catalogue's table and its small formatter.
#include "text/messages.h"

namespace {

struct MessageTexts {
  const char* english;
  const char* french;
};

// Expands the same list as the MessageId enum, so a message's id is its index here. Both must keep
// including the same file, as the assertion below checks the count but not the order.
const MessageTexts kMessages[] = {
#define MESSAGE(id, english, french) {english, french},
#include "text/messages.inc"
#undef MESSAGE
};
static_assert(sizeof kMessages / sizeof kMessages[0] == static_cast<size_t>(MessageId::Count),
              "one text pair per message id");

// The language the tool speaks, set once by main from the locale and --lang.
Language gLanguage = Language::English;

bool isNameChar(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; }

}  // namespace

void setLanguage(Language language) { gLanguage = language; }

Language currentLanguage() { return gLanguage; }

// Leaves language unchanged when the name is unknown. Names are compared exactly, so "FR" is
// refused.
bool languageNamed(std::string_view name, Language& language) {
  if (name == "en") return language = Language::English, true;
  if (name == "fr") return language = Language::French, true;
  return false;
}

bool isFrenchLocaleName(std::string_view locale) {
  return locale.size() >= 2 && (locale[0] == 'f' || locale[0] == 'F') && (locale[1] == 'r' || locale[1] == 'R');
}

const char* messageTemplate(MessageId id, Language language) {
  const size_t index = static_cast<size_t>(id);
  // Count is not a message and would index past the table.
  if (index >= static_cast<size_t>(MessageId::Count)) return "";
  return language == Language::French ? kMessages[index].french : kMessages[index].english;
}

std::string message(MessageId id, std::initializer_list<MessageArg> args) {
  const std::string_view text = messageTemplate(id, gLanguage);
  std::string out;
  out.reserve(text.size() + 32);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '{') {
      size_t end = i + 1;
      while (end < text.size() && isNameChar(text[end])) ++end;
      // Needs at least one name character and a closing brace; otherwise the "{" is copied as
      // plain text. A well-formed name without an argument is copied too, braces included.
      if (end > i + 1 && end < text.size() && text[end] == '}') {
        const std::string_view name = text.substr(i + 1, end - i - 1);
        const MessageArg* found = nullptr;
        for (const MessageArg& a : args) {
          // The search does not stop at a match, so the last argument of a given name wins.
          if (name == a.name) found = &a;
        }
        if (found) {
          // The value goes straight to the output and is not scanned again, so a path containing
          // "{n}" stays intact.
          out += found->value;
          // Leaves i on the closing brace, which the loop's own step then passes.
          i = end;
          continue;
        }
      }
    }
    out += text[i];
  }
  return out;
}

std::string countedMessage(size_t n, MessageId one, MessageId many) {
  const bool single = gLanguage == Language::French ? n <= 1 : n == 1;
  return message(single ? one : many, {{"n", n}});
}
