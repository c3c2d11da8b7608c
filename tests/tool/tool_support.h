// Shared by the tool's tests: a scratch folder, quiz sources written from
// strings, and the built tool run as a subprocess.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/lzw.h"

namespace fs = std::filesystem;

// The plain bytes of a stored PATCH block.
inline std::string decode(const std::vector<uint8_t>& block) {
  uint8_t* out = nullptr;
  int32_t reported = 0;
  EXPECT_EQ(lzwDecode(block.data(), static_cast<int32_t>(block.size()), &out, &reported), LzwResult::Ok);
  std::string plain = out && decodedLength(reported) >= 0
                          ? std::string(reinterpret_cast<char*>(out), decodedLength(reported))
                          : "";
  lzwFree(out);
  return plain;
}

inline std::vector<uint8_t> readBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline std::string readText(const fs::path& p) {
  const std::vector<uint8_t> b = readBytes(p);
  return std::string(b.begin(), b.end());
}

inline void writeBytes(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

// A fresh folder per test, removed afterwards.
class ScratchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    for (char& c : name)
      if (!isalnum(static_cast<unsigned char>(c))) c = '-';
    // The process id keeps apart the same test run at once from two build trees.
    scratch = fs::temp_directory_path() / ("zembo-tool-test-" + name + "-" + std::to_string(getpid()));
    fs::remove_all(scratch);
    fs::create_directories(scratch);
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(scratch);
  }
  // A quiz folder holding quiz.toml and the given media files.
  fs::path quiz(const std::string& name, const std::string& toml,
                const std::map<std::string, std::string>& files = {}) {
    const fs::path dir = scratch / name;
    writeBytes(dir / "quiz.toml", toml);
    for (const auto& [file, bytes] : files) writeBytes(dir / file, bytes);
    return dir;
  }
  fs::path scratch;
};

// A stand-in repository whose build/web holds a page template of one quiz
// mark: the tool finds it by walking up from the current folder.
inline fs::path scratchRepoWithPage(const fs::path& scratch) {
  const fs::path repo = scratch / "repo";
  fs::create_directories(repo / "tools" / "zembo");
  writeBytes(repo / "build" / "web" / "zembo-web.html",
             "<html><script type=\"application/json\" id=\"quiz-data\">@QUIZ@</script></html>");
  return repo;
}

// Small media files: just enough bytes for what the tool reads of them.
namespace fixture {
inline const std::string kGif(
    "GIF89a\x01\x00\x01\x00\xF0\x00\x00\x00\x00\xFF\x00\x00\x00\x21\xF9\x04\x00\x00\x00\x00\x00"
    "\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00\x3B",
    43);
// 2 x 1: an opaque red pixel and a transparent one.
inline const std::string kPng(
    "\x89\x50\x4E\x47\x0D\x0A\x1A\x0A\x00\x00\x00\x0D\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00\x00\x01\x08\x06\x00"
    "\x00\x00\xF4\x22\x7F\x8A\x00\x00\x00\x0F\x49\x44\x41\x54\x78\x9C\x63\xF8\xCF\xC0\x00\x44\x0C\x0C\x00\x0C\xFC"
    "\x01\xFF\x5C\xFD\x14\x95\x00\x00\x00\x00\x49\x45\x4E\x44\xAE\x42\x60\x82",
    72);
inline const std::string kMp3("ID3\x03\x00\x00\x00\x00\x00\x00\xFF\xFB\x90\x00", 14);
inline const std::string kWebp("RIFF\x04\x00\x00\x00"
                               "WEBPVP8 ",
                               16);

inline std::string le32(uint32_t v) {
  return std::string{char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
}
inline std::string chunk(const std::string& id, const std::string& body) { return id + le32(body.size()) + body; }
// The headers of an AVI with one video stream of the given compression (four
// characters, or four zero bytes for raw frames), then an empty movi list.
inline std::string avi(const std::string& compression) {
  const std::string strh = chunk("strh", "vids" + compression + std::string(48, '\0'));
  const std::string strf = chunk("strf", le32(40) + le32(2) + le32(2) + std::string("\x01\x00\x18\x00", 4) +
                                             compression + std::string(20, '\0'));
  const std::string hdrl = chunk("LIST",
                                 "hdrl" + chunk("avih", std::string(56, '\0')) + chunk("LIST", "strl" + strh + strf));
  return chunk("RIFF", "AVI " + hdrl + chunk("LIST", "movi"));
}
inline const std::string kAvi = avi("MJPG");
}  // namespace fixture

struct ToolRun {
  int status;
  std::string out;
  std::string err;
};

inline std::string shellQuote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Runs the tool at `tool` with args in cwd; prefix goes before the command (environment).
inline ToolRun runToolAt(const fs::path& tool, const std::vector<std::string>& args, const fs::path& cwd,
                         const std::string& prefix = "") {
  static int counter = 0;
  const fs::path out = fs::temp_directory_path() /
                       ("zembo-tool-run-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
  std::string command = "cd " + shellQuote(cwd.string()) + " && " + prefix + " " + shellQuote(tool.string());
  for (const std::string& a : args) command += " " + shellQuote(a);
  command += " >" + shellQuote(out.string() + ".out") + " 2>" + shellQuote(out.string() + ".err") + " </dev/null";
  const int raw = std::system(command.c_str());
  ToolRun run{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readText(out.string() + ".out"), readText(out.string() + ".err")};
  fs::remove(out.string() + ".out");
  fs::remove(out.string() + ".err");
  return run;
}

// Runs the built tool with args in cwd; prefix goes before the command (environment).
inline ToolRun runTool(const std::vector<std::string>& args, const fs::path& cwd = fs::temp_directory_path(),
                       const std::string& prefix = "") {
  return runToolAt(ZEMBO_TOOL, args, cwd, prefix);
}

#ifdef ZEMBO_TEST_STUB
// zembo build DIR -o OUT into the tests' stand-in player, run from cwd.
inline ToolRun buildWithTestStub(const fs::path& dir, const fs::path& out, const fs::path& cwd,
                                 const std::vector<std::string>& extra = {}) {
  std::vector<std::string> args = {"build", dir.string(), "-o", out.string(), "--player", ZEMBO_TEST_STUB};
  args.insert(args.end(), extra.begin(), extra.end());
  return runTool(args, cwd);
}
#endif

// The names in a folder, for "nothing was left behind" checks.
inline std::vector<std::string> listFolder(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}
