// Whole-file reads and all-or-nothing writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Paths given as UTF-8 (arguments, quiz.toml) and shown as UTF-8.
std::filesystem::path pathFromUtf8(const std::string& utf8);
std::string pathToUtf8(const std::filesystem::path& path);

// The whole file; false with a one-line reason when it is missing, not a
// regular file, unreadable or larger than maxBytes.
bool readFile(const std::filesystem::path& path, std::vector<uint8_t>& bytes, std::string& error,
              uintmax_t maxBytes = uintmax_t(1) << 30);
// Writes a temporary file beside path and renames it over path, so that path
// either keeps its old contents or holds all of bytes; never a part.
bool writeFileAtomically(const std::filesystem::path& path, const std::vector<uint8_t>& bytes, std::string& error);
// Bytes of a file to write: `size` bytes at data, or `size` zero bytes when data is null.
struct FilePiece {
  const uint8_t* data;
  size_t size;
};
// The same with the file given as pieces, written in order.
bool writeFileAtomically(const std::filesystem::path& path, const std::vector<FilePiece>& pieces, std::string& error);
// A fresh name beside path for a temporary file or folder.
std::filesystem::path temporarySibling(const std::filesystem::path& path);
