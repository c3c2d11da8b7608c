// A small XML reader for the files Zembo reads (Moodle XML): elements,
// attributes, character data, CDATA, comments, the five named entities and
// numeric character references. A document type declaration is refused:
// its entities are how hostile XML grows without bound.
#pragma once

#include <string>
#include <vector>

struct XmlNode {
  std::string name;  // element name; "!--" for a comment
  std::vector<std::pair<std::string, std::string>> attributes;
  std::string text;               // the character data directly inside (a comment's text)
  std::vector<XmlNode> children;  // elements and comments, in order
  int line = 0;

  const XmlNode* child(const std::string& childName) const;
  std::string attribute(const std::string& attributeName) const;
  // The text of the named child's <text> child, Moodle's way of holding texts.
  std::string textOf(const std::string& childName) const;
};

// false with "line N: what" when utf8 is not well-formed or nests deeper than 64.
bool readXml(const std::string& utf8, XmlNode& root, std::string& error);
