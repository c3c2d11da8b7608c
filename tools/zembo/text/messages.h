// The tool's messages, each once in English and in French (messages.inc),
// and the language they are said in. Only the tool speaks through this: the
// player's French texts are the core's and the player's own.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

enum class Language { English, French };

enum class MessageId {
#define MESSAGE(id, english, french) id,
#include "text/messages.inc"
#undef MESSAGE
  Count
};

// One value for a "{name}" of a message's text.
struct MessageArg {
  MessageArg(const char* name, std::string value) : name(name), value(std::move(value)) {}
  MessageArg(const char* name, const char* value) : name(name), value(value) {}
  MessageArg(const char* name, std::string_view value) : name(name), value(value) {}
  template <class T, std::enable_if_t<std::is_integral_v<T>, int> = 0>
  MessageArg(const char* name, T value) : name(name), value(std::to_string(value)) {}
  const char* name;
  std::string value;
};

void setLanguage(Language language);
Language currentLanguage();
// "en" or "fr"; false for any other name.
bool languageNamed(std::string_view name, Language& language);
// Whether a locale name (LANG's "fr_FR.UTF-8", "fr", "C") is French.
bool isFrenchLocaleName(std::string_view locale);

// A message's text in the current language, each "{name}" replaced by its
// argument. A "{" not followed by a name and "}" is kept as it is.
std::string message(MessageId id, std::initializer_list<MessageArg> args = {});
// "1 picture", "3 pictures": one when n is 1 (0 and 1 in French), else many;
// both take {n}.
std::string countedMessage(size_t n, MessageId one, MessageId many);
// The raw text of a message, for the catalogue's own checks.
const char* messageTemplate(MessageId id, Language language);
