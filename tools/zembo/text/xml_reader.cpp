/*
 * Parses an XML text held in memory into a tree of XmlNode by recursive descent, giving up at the
 * first error. readXml passes over what precedes the root, then hands over to Reader::element,
 * which calls itself for each child element. The Reader methods share one position, one line count
 * and one error message; a false from any of them goes straight up to readXml. The lookups of
 * XmlNode then work on the finished tree.
 */
#include "text/xml_reader.h"

#include <cstdint>

#include "text/cp1252.h"
#include "text/messages.h"

namespace {

// Each level of elements is one more call of element, so this bounds the stack used. The root is
// at depth 0; an element at depth 65 is refused.
constexpr int kMaxDepth = 64;

struct Reader {
  explicit Reader(const std::string& text) : s(text) {}
  // A reference, not a copy: the text must outlive the reader.
  const std::string& s;
  // Never beyond s.size(): the comparison in starts would throw for a position past the end.
  size_t at = 0;
  int line = 1;
  std::string error;

  // Keeps the first message only, with the line reached at that moment. It returns false so that
  // callers can fail and return in one statement.
  bool fail(const std::string& what) {
    if (error.empty()) error = message(MessageId::XmlAtLine, {{"line", line}, {"what", what}});
    return false;
  }
  bool starts(const char* text) const { return s.compare(at, std::char_traits<char>::length(text), text) == 0; }
  // Counts the line breaks it passes, so anything that may hold one must be skipped through here
  // for line to stay right.
  void advance(size_t n) {
    for (size_t i = 0; i < n && at < s.size(); ++i, ++at)
      if (s[at] == '\n') ++line;
  }
  void skipBlanks() {
    while (at < s.size() && (s[at] == ' ' || s[at] == '\t' || s[at] == '\r' || s[at] == '\n')) advance(1);
  }
  // Up to (not including) end; false when it never comes.
  bool until(const char* end, std::string& out) {
    const size_t found = s.find(end, at);
    // Nothing has moved yet, so the failure is reported at the line where the construct began.
    if (found == std::string::npos) return false;
    out = s.substr(at, found - at);
    advance(found - at + std::char_traits<char>::length(end));
    return true;
  }
  // XML 1.0 holds no control character but tab, LF and CR.
  static bool allowed(unsigned char c) { return c >= 0x20 || c == '\t' || c == '\n' || c == '\r'; }
  // Bytes from 0x80 up are parts of UTF-8 letters and are taken without a closer look.
  static bool nameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.' || c == ':' || static_cast<unsigned char>(c) >= 0x80;
  }
  bool name(std::string& out) {
    // The position moves without advance, which is fine because no name character is a line break.
    const size_t from = at;
    while (at < s.size() && nameChar(s[at])) ++at;
    out = s.substr(from, at - from);
    return !out.empty() || fail(message(MessageId::XmlNameExpected));
  }
  // Text with its references replaced, up to the first of the stop characters.
  bool chars(const char* stop, std::string& out) {
    // Reaching the end of the text also gives true, so callers must check at before they read the
    // stop character. The result is added to out, which is not emptied first.
    while (at < s.size() && !std::char_traits<char>::find(stop, std::char_traits<char>::length(stop), s[at])) {
      if (!allowed(static_cast<unsigned char>(s[at]))) return fail(message(MessageId::XmlControlCharacter));
      if (s[at] != '&') {
        out += s[at];
        advance(1);
        continue;
      }
      const size_t end = s.find(';', at);
      // Allows at most 11 characters between "&" and ";". A lone "&" is thus not paired with a
      // semicolon far away in the text.
      if (end == std::string::npos || end - at > 12) return fail(message(MessageId::XmlBareAmpersand));
      const std::string ref = s.substr(at + 1, end - at - 1);
      if (ref == "amp") out += '&';
      else if (ref == "lt") out += '<';
      else if (ref == "gt") out += '>';
      else if (ref == "quot") out += '"';
      else if (ref == "apos") out += '\'';
      else if (ref.size() > 1 && ref[0] == '#') {
        // &#233; and &#xE9; both give 233, which is "é".
        const bool hex = ref[1] == 'x';
        const std::string digits = ref.substr(hex ? 2 : 1);
        if (digits.empty() ||
            digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") != std::string::npos)
          return fail(message(MessageId::XmlBadCharacterReference, {{"ref", ref}}));
        const unsigned long c = std::stoul(digits, nullptr, hex ? 16 : 10);
        // Refuses what lies past the last Unicode code point, the surrogates, and the control
        // characters XML forbids, such as &#0;. The test for c < 0x80 comes before the cast, which
        // would otherwise turn 0x101 into 0x01.
        if (c > 0x10FFFF || (c < 0x80 && !allowed(static_cast<unsigned char>(c))) || (c >= 0xD800 && c <= 0xDFFF))
          return fail(message(MessageId::XmlBadCharacterReference, {{"ref", ref}}));
        appendUtf8(out, static_cast<uint32_t>(c));
      } else {
        return fail(message(MessageId::XmlUnknownEntity, {{"ref", ref}}));
      }
      advance(end - at + 1);
    }
    return true;
  }
  // Expects at to be on the "<" of an opening tag. On success at is just after the element's end,
  // whether that is "/>" or its closing tag.
  bool element(XmlNode& node, int depth) {
    if (depth > kMaxDepth) return fail(message(MessageId::XmlTooDeep, {{"max", kMaxDepth}}));
    // Taken before the tag is read, since its attributes may spread over several lines.
    node.line = line;
    advance(1);  // '<'
    if (!name(node.name)) return false;
    for (;;) {
      skipBlanks();
      if (at >= s.size()) return fail(message(MessageId::XmlElementOpen, {{"name", node.name}}));
      if (starts("/>")) {
        advance(2);
        return true;
      }
      if (s[at] == '>') {
        advance(1);
        break;
      }
      std::string key, value;
      if (!name(key)) return false;
      skipBlanks();
      if (at >= s.size() || s[at] != '=') return fail(message(MessageId::XmlAttributeNoValue, {{"key", key}}));
      advance(1);
      skipBlanks();
      if (at >= s.size() || (s[at] != '"' && s[at] != '\''))
        return fail(message(MessageId::XmlAttributeUnquoted, {{"key", key}}));
      // chars wants a string of stop characters. Stopping only at the quote that opened the value
      // lets the other kind stand inside it.
      const char quote[2] = {s[at], 0};
      advance(1);
      if (!chars(quote, value)) return false;
      // chars ended without a stop character: the closing quote never came.
      if (at >= s.size()) return fail(message(MessageId::XmlAttributeOpen, {{"key", key}}));
      advance(1);
      node.attributes.emplace_back(key, value);
    }
    for (;;) {
      // Each piece between the children is added to the same text: <a>x<b/>y</a> gives a the text
      // "xy".
      if (!chars("<", node.text)) return false;
      if (at >= s.size()) return fail(message(MessageId::XmlElementUnclosed, {{"name", node.name}}));
      if (starts("</")) {
        advance(2);
        std::string closing;
        if (!name(closing)) return false;
        // Names must match exactly, case and prefix included.
        if (closing != node.name)
          return fail(message(MessageId::XmlWrongClosingTag, {{"closing", closing}, {"name", node.name}}));
        skipBlanks();
        if (at >= s.size() || s[at] != '>') return fail(message(MessageId::XmlClosingTagOpen, {{"name", closing}}));
        advance(1);
        return true;
      }
      if (starts("<![CDATA[")) {
        advance(9);
        std::string data;
        if (!until("]]>", data)) return fail(message(MessageId::XmlCdataOpen));
        // CDATA is added as it stands, with no reference replaced: &amp; stays five characters.
        node.text += data;
      } else if (starts("<!--")) {
        XmlNode comment;
        // No element can bear this name, since "!" is not a name character, so child lookups do
        // not confuse the two.
        comment.name = "!--";
        comment.line = line;
        advance(4);
        if (!until("-->", comment.text)) return fail(message(MessageId::XmlCommentOpen));
        node.children.push_back(comment);
      } else if (starts("<?")) {
        std::string ignored;
        if (!until("?>", ignored)) return fail(message(MessageId::XmlInstructionOpen));
      } else if (starts("<!")) {
        // Comments and CDATA also begin with "<!", so this test has to come after theirs.
        return fail(message(MessageId::XmlDeclarationInside));
      } else {
        node.children.emplace_back();
        // The child is filled in place. The reference stays valid because deeper calls add only to
        // the child's own list, not to this one.
        if (!element(node.children.back(), depth + 1)) return false;
      }
    }
  }
};

}  // namespace

const XmlNode* XmlNode::child(const std::string& childName) const {
  // Direct children only, and the first of that name wins. The pointer leads into this node's
  // children and is void once they change.
  for (const XmlNode& c : children)
    if (c.name == childName) return &c;
  return nullptr;
}

std::string XmlNode::attribute(const std::string& attributeName) const {
  for (const auto& [key, value] : attributes)
    if (key == attributeName) return value;
  // A missing attribute and an empty one look the same to the caller.
  return "";
}

std::string XmlNode::textOf(const std::string& childName) const {
  const XmlNode* c = child(childName);
  // For <name><text>Cat</text></name>, textOf("name") gives "Cat"; if either level is missing the
  // result is empty.
  const XmlNode* t = c ? c->child("text") : nullptr;
  return t ? t->text : "";
}

bool readXml(const std::string& utf8, XmlNode& root, std::string& error) {
  Reader r(utf8);
  // The byte-order mark is three bytes and would otherwise be taken for text before the root.
  if (r.starts("\xEF\xBB\xBF")) r.at = 3;
  for (;;) {
    r.skipBlanks();
    std::string ignored;
    if (r.starts("<?")) {
      if (!r.until("?>", ignored)) return error = message(MessageId::XmlDeclarationOpen), false;
    } else if (r.starts("<!--")) {
      if (!r.until("-->", ignored)) return error = message(MessageId::XmlCommentOpen), false;
    } else if (r.starts("<!")) {
      return error = message(MessageId::XmlAtLine, {{"line", r.line}, {"what", message(MessageId::XmlDoctype)}}), false;
    } else {
      break;
    }
  }
  // Covers an empty text as well as one with other characters before the first tag.
  if (r.at >= utf8.size() || utf8[r.at] != '<') return error = message(MessageId::XmlNoRoot), false;
  // The root is filled as the reading goes, so after a failure it may hold part of the tree.
  if (!r.element(root, 0)) return error = r.error, false;
  return true;
}
