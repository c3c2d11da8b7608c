// Whole-file reads and all-or-nothing writes through a temporary and a rename.
#include "text/files.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <fstream>

#include "text/messages.h"
#include "text/tool_platform.h"

namespace fs = std::filesystem;

// Carries whole files between disk and memory, and decides which paths may be written. Faults come
// back as message text with the path in front, except for standard output. AtomicFile does the
// writing: its first append, rewriteStart or commit goes through open(), which asks
// outputPathProblem, then creates a file named by temporarySibling. The first fault stays in
// error_ and blocks later writes, so commit() can report it after a run of unchecked calls. Only
// commit() replaces the target; the destructor removes a temporary that was not committed.
fs::path pathFromUtf8(const std::string& utf8) { return fs::u8path(utf8); }

std::string pathToUtf8(const fs::path& path) { return path.u8string(); }

namespace {
// "path: fault"; callers cut the fault back out after the last ": ", so a
// fault's own text holds none.
std::string pathFault(const fs::path& path, const std::string& fault) {
  return message(MessageId::PathFault, {{"path", pathToUtf8(path)}, {"fault", fault}});
}
}  // namespace

bool readFile(const fs::path& path, std::vector<uint8_t>& bytes, std::string& error, uintmax_t maxBytes) {
  // One stat for the kind of file; the size comes from the open file.
  std::error_code ec;
  // Follows symbolic links, so a link to a regular file can be read, whereas outputPathProblem
  // refuses a link as a target.
  const fs::file_status status = fs::status(path, ec);
  if (ec || !fs::exists(status)) {
    error = pathFault(path, message(MessageId::NoSuchFile));
    return false;
  }
  if (!fs::is_regular_file(status)) {
    error = pathFault(path, message(MessageId::NotRegularFile));
    return false;
  }
  const auto unreadable = [&] { return pathFault(path, message(MessageId::FileUnreadable)); };
  // Unbuffered: the bytes go straight into `bytes`, and no buffer is made per file.
  std::ifstream in;
  // Must come before open: libstdc++ ignores the request once the file is open.
  in.rdbuf()->pubsetbuf(nullptr, 0);
  // Opening at the end lets tellg give the size, from the same handle the bytes are read from.
  in.open(path, std::ios::binary | std::ios::ate);
  if (!in) {
    error = unreadable();
    return false;
  }
  const std::streamoff end = in.tellg();
  if (end < 0) {
    error = pathFault(path, message(MessageId::FileSizeUnreadable));
    return false;
  }
  const uintmax_t size = static_cast<uintmax_t>(end);
  // Checked before the buffer is sized, so an oversized file costs no memory. A file of exactly
  // maxBytes passes.
  if (size > maxBytes) {
    error = pathFault(path, message(MessageId::FileTooLarge, {{"size", size}, {"max", maxBytes}}));
    return false;
  }
  bytes.assign(static_cast<size_t>(size), 0);
  // A file that shrank since tellg fails the read, and one that grew fails the peek. An empty file
  // passes: zero bytes are read and peek meets the end at once. After a failure here bytes is
  // already resized, so callers must not use it.
  if (!in.seekg(0) || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)) ||
      in.peek() != std::char_traits<char>::eof()) {
    error = unreadable();
    return false;
  }
  return true;
}

// Staying in the same folder keeps the later rename within one file system. The counter separates
// calls within one run, and the clock makes a clash between runs unlikely. The name is only
// composed, not created or checked.
fs::path temporarySibling(const fs::path& path) {
  static std::atomic<unsigned> counter{0};
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  const std::string name = "." + path.filename().string() + ".tmp" + std::to_string(stamp % 1000000007) + "-" +
                           std::to_string(counter++);
  return path.parent_path() / name;
}

bool isWindowsDeviceName(const std::string& path) {
  const auto lower = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  std::string start = lower(path.substr(0, 4));
  // Makes "//./" match as well as the backslash form.
  for (char& c : start) c = c == '/' ? '\\' : c;
  if (start == "\\\\.\\") return true;
  // "\\?\C:\x" is an ordinary long path and goes on to the name check below; "\\?\" before
  // anything but a drive counts as a device.
  if (start == "\\\\?\\" && !(path.size() > 5 && std::isalpha(static_cast<unsigned char>(path[4])) && path[5] == ':'))
    return true;
  // The last component, up to its first dot or colon and without trailing
  // blanks: "nul", "NUL.txt", "con:" and "aux " are all devices.
  const size_t slash = path.find_last_of("/\\");
  std::string name = lower(path.substr(slash == std::string::npos ? 0 : slash + 1));
  // Without this, "c:nul" would be cut at its colon to "c" and pass.
  if (name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':') name.erase(0, 2);
  // Cut first, blanks after: "nul .txt" becomes "nul ", then "nul".
  name = name.substr(0, name.find_first_of(".:"));
  while (!name.empty() && name.back() == ' ') name.pop_back();
  for (const char* device : {"con", "prn", "aux", "nul", "conin$", "conout$"}) {
    if (name == device) return true;
  }
  // "com1" to "com9" match; "com0" and "com10" do not.
  return name.size() == 4 && (name.compare(0, 3, "com") == 0 || name.compare(0, 3, "lpt") == 0) && name[3] >= '1' &&
         name[3] <= '9';
}

std::string outputPathProblem(const fs::path& path) {
  const std::string shown = pathToUtf8(path);
#ifdef _WIN32
  if (isWindowsDeviceName(shown)) return pathFault(path, message(MessageId::OutputIsDevice));
#endif
  std::error_code ec;
  // Looks at the link itself, so even a dangling link is found and refused.
  const fs::file_status status = fs::symlink_status(path, ec);
  if (ec || !fs::exists(status)) return std::string();
  // Count is no message, so it serves here as the mark for "nothing to refuse".
  const MessageId what = fs::is_symlink(status)                                       ? MessageId::KindSymlink
                         : fs::is_directory(status)                                   ? MessageId::KindFolder
                         : fs::is_fifo(status)                                        ? MessageId::KindFifo
                         : fs::is_block_file(status) || fs::is_character_file(status) ? MessageId::KindDevice
                         : fs::is_socket(status)                                      ? MessageId::KindSocket
                         : fs::is_regular_file(status)                                ? MessageId::Count
                                                                                      : MessageId::KindOther;
  if (what != MessageId::Count) {
    return pathFault(path, message(MessageId::OutputNotRegular, {{"kind", message(what)}}));
  }
  const fs::path self = ownExecutablePath();
  // Compares the files themselves, not their spelling, so another route to the running tool is
  // caught too.
  if (!self.empty() && fs::equivalent(path, self, ec)) {
    return pathFault(path, message(MessageId::OutputIsTool));
  }
  return std::string();
}

bool writeStandardOutput(const std::vector<uint8_t>& bytes, std::string& error) {
  setStandardOutputBinary();
  // fwrite may only fill a buffer; the flush brings out a late failure such as a full disk.
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0) {
    error = message(MessageId::StandardOutputFailed);
    return false;
  }
  return true;
}

bool writeFileAtomically(const fs::path& path, const std::vector<uint8_t>& bytes, std::string& error) {
  return writeFileAtomically(path, std::vector<FilePiece>{FilePiece{bytes.data(), bytes.size()}}, error);
}

bool writeFileAtomically(const fs::path& path, const std::vector<FilePiece>& pieces, std::string& error) {
  AtomicFile file(path);
  // Results can be ignored: after a failure further appends do nothing and commit returns the
  // first fault.
  for (const FilePiece& piece : pieces) file.append(piece.data, piece.size);
  return file.commit(error);
}

bool MemorySink::append(const uint8_t* data, size_t size) {
  // data must not point into bytes itself, since growing the vector may move it.
  if (data) bytes.insert(bytes.end(), data, data + size);
  else bytes.resize(bytes.size() + size, 0);
  return true;
}

bool MemorySink::rewriteStart(const uint8_t* data, size_t size) {
  if (size > bytes.size()) return false;
  std::copy(data, data + size, bytes.begin());
  return true;
}

AtomicFile::AtomicFile(const fs::path& path) : path_(path) {}

// Closes before removing, because Windows does not normally delete a file that is still open.
AtomicFile::~AtomicFile() {
  if (file_) std::fclose(file_);
  if (!temporary_.empty() && !committed_) {
    std::error_code ignored;
    fs::remove(temporary_, ignored);
  }
}

bool AtomicFile::open() {
  if (file_) return true;
  // A temporary name without an open file means writing has failed or ended. Starting again would
  // make a file lacking the earlier bytes.
  if (!error_.empty() || !temporary_.empty()) return false;
  error_ = outputPathProblem(path_);
  if (!error_.empty()) return false;
  temporary_ = temporarySibling(path_);
#ifdef _WIN32
  file_ = _wfopen(temporary_.c_str(), L"w+b");
#else
  file_ = std::fopen(temporary_.c_str(), "w+b");
#endif
  if (!file_) error_ = pathFault(path_, message(MessageId::CannotCreateFile));
  return file_ != nullptr;
}

bool AtomicFile::append(const uint8_t* data, size_t size) {
  static const uint8_t kZeros[4096] = {};
  if (!open()) return false;
  for (size_t left = size; left > 0;) {
    // Zeros go out in blocks, real data in one call: 10000 zeros are written as 4096, 4096 and
    // 1808.
    const size_t n = data ? left : std::min(left, sizeof kZeros);
    if (std::fwrite(data ? data + (size - left) : kZeros, 1, n, file_) != n) {
      error_ = pathFault(path_, message(MessageId::WriteFailed));
      std::fclose(file_);
      // With file_ null and error_ set, open() refuses every later write.
      file_ = nullptr;
      return false;
    }
    left -= n;
  }
  return true;
}

bool AtomicFile::rewriteStart(const uint8_t* data, size_t size) {
  if (!open()) return false;
  std::fflush(file_);
  // Returns to the end so that the next append continues after the existing bytes.
  const bool done = std::fseek(file_, 0, SEEK_SET) == 0 && std::fwrite(data, 1, size, file_) == size &&
                    std::fseek(file_, 0, SEEK_END) == 0;
  if (!done) {
    error_ = pathFault(path_, message(MessageId::WriteFailed));
    std::fclose(file_);
    file_ = nullptr;
  }
  return done;
}

bool AtomicFile::commit(std::string& error) {
  // An empty file is still a file: it is made here.
  open();
  // Closing writes out what is still buffered, so its failure must stop the rename. An earlier
  // fault is kept.
  if (file_ && std::fclose(file_) != 0 && error_.empty()) error_ = pathFault(path_, message(MessageId::WriteFailed));
  file_ = nullptr;
  if (error_.empty() && replaceFile(temporary_, path_, error_)) {
    committed_ = true;
    return true;
  }
  error = error_;
  return false;
}

// Both paths must exist. The folder counts as inside itself; its parent does not, because its
// parts run out first.
bool resolvesInside(const fs::path& path, const fs::path& folder) {
  std::error_code ec;
  const fs::path inner = fs::canonical(path, ec);
  if (ec) return false;
  const fs::path outer = fs::canonical(folder, ec);
  if (ec) return false;
  auto part = inner.begin();
  for (const fs::path& folderPart : outer) {
    if (part == inner.end() || *part != folderPart) return false;
    ++part;
  }
  return true;
}
