// How deep the keys of a TOML text nest, found before any parser sees it:
// toml++ goes one call deeper for each part of a table header or dotted key
// ("[a.b.c]", "a.b.c = 1"), so a hostile file of 150,000 parts overflows the
// stack. Arrays and inline tables are bounded by toml++ itself.
#pragma once

#include <string_view>

// A quiz nests two or three levels ([[question]] and its keys); this is far
// beyond any quiz and far below what a 1 MB stack takes.
constexpr int kMaxTomlKeyParts = 16;

// The first header or key with more than limit parts: its line and how many
// parts it reached when it passed the limit. line 0: none.
struct TomlDeepKey {
  int line = 0;
  int parts = 0;
};

// One pass over content, strings and comments skipped; linear in its size.
TomlDeepKey firstKeyDeeperThan(std::string_view content, int limit);
