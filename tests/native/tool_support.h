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

namespace fs = std::filesystem;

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
    for (char& c : name) if (!isalnum(static_cast<unsigned char>(c))) c = '-';
    scratch = fs::temp_directory_path() / ("zembo-tool-test-" + name);
    fs::remove_all(scratch);
    fs::create_directories(scratch);
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(scratch);
  }
  // A quiz folder holding quiz.toml and the given media files.
  fs::path quiz(const std::string& name, const std::string& toml, const std::map<std::string, std::string>& files = {}) {
    const fs::path dir = scratch / name;
    writeBytes(dir / "quiz.toml", toml);
    for (const auto& [file, bytes] : files) writeBytes(dir / file, bytes);
    return dir;
  }
  fs::path scratch;
};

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

// Runs the built tool with args in cwd; prefix goes before the command (environment).
inline ToolRun runTool(const std::vector<std::string>& args, const fs::path& cwd = fs::temp_directory_path(),
                       const std::string& prefix = "") {
  static int counter = 0;
  const fs::path out = fs::temp_directory_path() / ("zembo-tool-run-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
  std::string command = "cd " + shellQuote(cwd.string()) + " && " + prefix + " " + shellQuote(ZEMBO_TOOL);
  for (const std::string& a : args) command += " " + shellQuote(a);
  command += " >" + shellQuote(out.string() + ".out") + " 2>" + shellQuote(out.string() + ".err") + " </dev/null";
  const int raw = std::system(command.c_str());
  ToolRun run{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readText(out.string() + ".out"), readText(out.string() + ".err")};
  fs::remove(out.string() + ".out");
  fs::remove(out.string() + ".err");
  return run;
}

// The names in a folder, for "nothing was left behind" checks.
inline std::vector<std::string> listFolder(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}
