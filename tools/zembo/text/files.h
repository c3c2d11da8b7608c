// Whole-file reads and all-or-nothing writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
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
// Why path may not be written (empty when it may): it exists and is not a
// regular file (a device, a FIFO, a folder, a symbolic link), it is the
// running tool, or on Windows it names a device. An existing regular file is
// replaced, as build tools do.
std::string outputPathProblem(const std::filesystem::path& path);
// Whether a path names one of Windows' devices rather than a file: NUL, CON,
// COM1, ... in any case and with any extension, or a \\.\ device path.
bool isWindowsDeviceName(const std::string& utf8Path);
// Writes a temporary file beside path and renames it over path, so that path
// either keeps its old contents or holds all of bytes; never a part. Refuses
// what outputPathProblem names.
bool writeFileAtomically(const std::filesystem::path& path, const std::vector<uint8_t>& bytes, std::string& error);
// Bytes of a file to write: `size` bytes at data, or `size` zero bytes when data is null.
struct FilePiece {
  const uint8_t* data;
  size_t size;
};
// The same with the file given as pieces, written in order.
bool writeFileAtomically(const std::filesystem::path& path, const std::vector<FilePiece>& pieces, std::string& error);

// Where a file goes while it is made: its bytes in order, then its start
// written again once known (headers that count what follows them).
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // size bytes from data, or size zeros when data is null. False once
  // writing has failed; what follows is then ignored.
  virtual bool append(const uint8_t* data, size_t size) = 0;
  // Writes size bytes over the first size bytes appended.
  virtual bool rewriteStart(const uint8_t* data, size_t size) = 0;
};

// A file made in memory.
class MemorySink : public ByteSink {
 public:
  bool append(const uint8_t* data, size_t size) override;
  bool rewriteStart(const uint8_t* data, size_t size) override;
  std::vector<uint8_t> bytes;
};

// A file made in a temporary sibling of path (created at the first byte)
// and renamed over path by commit(), with writeFileAtomically's guarantees:
// path keeps its old content until then, and the temporary goes when the
// file is dropped uncommitted.
class AtomicFile : public ByteSink {
 public:
  explicit AtomicFile(const std::filesystem::path& path);
  ~AtomicFile() override;
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;
  bool append(const uint8_t* data, size_t size) override;
  bool rewriteStart(const uint8_t* data, size_t size) override;
  // False, with the first fault met on the way, when path was not replaced.
  bool commit(std::string& error);
  const std::string& fault() const { return error_; }  // the first fault met; empty while there is none

 private:
  bool open();
  std::filesystem::path path_, temporary_;
  std::FILE* file_ = nullptr;
  std::string error_;  // the first fault; nothing is written after it
  bool committed_ = false;
};

// All of bytes to standard output, unchanged (binary also on Windows).
bool writeStandardOutput(const std::vector<uint8_t>& bytes, std::string& error);
// Whether path, once every symbolic link on the way is resolved, names a file
// inside folder (compared part by part, so "quiz2" is not inside "quiz").
// False when either cannot be resolved.
bool resolvesInside(const std::filesystem::path& path, const std::filesystem::path& folder);
// A fresh name beside path for a temporary file or folder.
std::filesystem::path temporarySibling(const std::filesystem::path& path);
