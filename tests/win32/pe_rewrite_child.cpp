// A small exe that checks its own resources with FindResourceA, for the test that
// rewrites it: exit 0 when the quiz resources added to it and its own are all found.
#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

struct Expected {
  const char* type;
  int id;
  unsigned size;
  unsigned char fill;  // every byte, or 0 to compare with text
  const char* text;
};

const Expected kExpected[] = {
    {"KEEP", 7, 10, 0, "kept bytes"},  {"PATCH", 104, 14, 0, "definition-104"}, {"patch", 105, 11, 0, "codes-105\r\n"},
    {"IMG", 401, 5000, 0x5a, nullptr}, {"IMG", 10401, 6, 0, "reveal"},
};

bool found(const Expected& e) {
  HRSRC info = FindResourceA(nullptr, MAKEINTRESOURCEA(e.id), e.type);
  if (!info || SizeofResource(nullptr, info) != e.size) return false;
  HGLOBAL handle = LoadResource(nullptr, info);
  const unsigned char* data = handle ? static_cast<const unsigned char*>(LockResource(handle)) : nullptr;
  if (!data) return false;
  if (e.text) return std::memcmp(data, e.text, e.size) == 0;
  for (unsigned i = 0; i < e.size; ++i)
    if (data[i] != e.fill) return false;
  return true;
}

}  // namespace

int main() {
  int missing = 0;
  for (const Expected& e : kExpected)
    if (!found(e)) {
      std::printf("missing %s %d\n", e.type, e.id);
      ++missing;
    }
  return missing;
}
