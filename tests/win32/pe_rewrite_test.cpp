// Quiz resources written into a real MinGW exe by the portable resource writer:
// Windows' loader must start the result and FindResourceA must find them.
#include "build/pe_resources.h"

#include <windows.h>
#include <imagehlp.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

using Bytes = std::vector<uint8_t>;

// Takes a copy and edits it in place: "/tmp/a.exe" becomes "Z:\tmp\a.exe", Z: being the drive Wine
// maps to the unix root by default.
std::string windowsPath(std::string unixPath) {
  for (char& c : unixPath)
    if (c == '/') c = '\\';
  return "Z:" + unixPath;
}

// A file that cannot be opened gives an empty vector rather than an error, so callers check for
// emptiness or let the parser refuse it.
Bytes load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string save(const Bytes& image, const char* name) {
  char dir[MAX_PATH];
  // The length returned leaves out the terminator and the path ends in a backslash, so the name
  // can be appended directly.
  const DWORD length = GetTempPathA(sizeof dir, dir);
  std::string path = std::string(dir, length) + name;
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // run() starts it.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
  return path;
}

// The exit code of the exe at path, or -1 when it does not start.
long run(const std::string& path) {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // Quoted so that a path with spaces stays one argument, and kept in a string of its own because
  // CreateProcessA wants a writable command line.
  std::string command = "\"" + path + "\"";
  if (!CreateProcessA(path.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return -1;
  // A child still running after 30 seconds reports STILL_ACTIVE (259), which matches neither exit
  // code the tests expect.
  WaitForSingleObject(process.hProcess, 30000);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return long(code);
}

// The terminator is left out: "definition-104" gives 14 bytes, the size the child compares with.
Bytes bytesOf(const char* text) { return Bytes(text, text + strlen(text)); }

// These four entries must match the child's own table in type, id, size and bytes; "#104" is the
// resource the child asks for as integer id 104.
std::vector<PeResource> withQuiz(std::vector<PeResource> own) {
  own.push_back({"PATCH", "#104", 0x409, bytesOf("definition-104")});
  own.push_back({"PATCH", "#105", 0x409, bytesOf("codes-105\r\n")});
  own.push_back({"IMG", "#401", 0x409, Bytes(5000, 0x5a)});
  own.push_back({"IMG", "#10401", 0x409, bytesOf("reveal")});
  return own;
}

TEST(PeRewrite, TheLoaderFindsQuizResourcesAddedToAMinGwExe) {
  const std::string child = windowsPath(PE_REWRITE_CHILD);
  const Bytes image = load(child);
  ASSERT_FALSE(image.empty()) << child;
  // The exit code counts missing resources: four of the child's five. It also shows that the child
  // starts at all before anything is rewritten.
  ASSERT_EQ(run(child), 4) << "the child as linked holds only its own resource";

  std::vector<PeResource> own;
  std::string error;
  ASSERT_TRUE(readPeResources(image, own, error)) << error;
  Bytes quiz;
  ASSERT_TRUE(writePeResources(image, withQuiz(own), quiz, error)) << error;
  EXPECT_EQ(run(save(quiz, "pe_rewrite_quiz.exe")), 0);

  // Rebuilt from its own output, as a maker does after changing the quiz.
  Bytes again;
  // The input already holds the quiz resources and the list names them again, so this covers
  // replacing entries as well as adding them.
  ASSERT_TRUE(writePeResources(quiz, withQuiz(own), again, error)) << error;
  EXPECT_EQ(run(save(again, "pe_rewrite_again.exe")), 0);
}

TEST(PeRewrite, CheckSumAgreesWithImageHelp) {
  const Bytes image = load(windowsPath(PE_REWRITE_CHILD));
  std::vector<PeResource> own;
  std::string error;
  ASSERT_TRUE(readPeResources(image, own, error)) << error;
  Bytes quiz;
  ASSERT_TRUE(writePeResources(image, withQuiz(own), quiz, error)) << error;
  DWORD stored = 0, computed = 0;
  ASSERT_TRUE(CheckSumMappedFile(quiz.data(), DWORD(quiz.size()), &stored, &computed));
  // A header without a checksum stores 0, so a computed 0 would let the comparison below pass
  // without proving anything.
  EXPECT_NE(computed, 0u);
  EXPECT_EQ(stored, computed);
}

}  // namespace
