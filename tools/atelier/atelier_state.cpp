// The workshop module's state and shared steps.
#include "atelier/atelier_state.h"

#include "atelier/atelier_json.h"
#include "build/quiz_check.h"
#include "build/quiz_exe.h"
#include "text/messages.h"

Atelier atelier;

std::string inputText(const char* name) {
  const auto found = atelier.inputs.find(name);
  return found == atelier.inputs.end() ? std::string() : std::string(found->second.begin(), found->second.end());
}

std::vector<uint8_t> takeInput(const std::string& name) {
  std::vector<uint8_t> bytes;
  const auto found = atelier.inputs.find(name);
  // The swap avoids a copy and leaves the name in the map with no bytes, so taking the same input
  // twice gives an empty vector.
  if (found != atelier.inputs.end()) bytes.swap(found->second);
  return bytes;
}

void output(std::string name, std::vector<uint8_t> bytes) {
  atelier.outputs.emplace_back(std::move(name), std::move(bytes));
}

void finish(const std::vector<Problem>& problems, const std::string& members) {
  std::string json = "{\"problems\":" + problemsJson(problems);
  if (!members.empty()) json += "," + members;
  atelier.json = json + "}";
}

Problem problemOf(const std::string& file, const std::string& what, const char* field) {
  return Problem{file, 0, 0, what, "", false, field};
}

CompileOptions compileOptions(PictureDepth depth) {
  return CompileOptions{false, depth, 1, nullptr, &atelier.pictures};
}

size_t compileForBuild(QuizSource& source, CompiledQuiz& compiled, std::vector<Problem>& problems) {
  return checkQuizFiles(atelier.files, source, compiled, problems, compileOptions(PictureDepth::Structure));
}

bool assembleExe(const CompiledQuiz& compiled, std::vector<uint8_t>& bytes, std::vector<Problem>& problems) {
  QuizExe exe;
  std::string error;
  // An empty stub is caught before error can be set, so the empty error below selects the
  // StubNotFound message.
  if (atelier.stub.empty() || !assembleQuizExe(atelier.stub, compiled, exe, error)) {
    const char* stub = "zembo-player.exe";
    problems.push_back(problemOf(stub, error.empty() ? message(MessageId::StubNotFound, {{"stub", stub}}) : error));
    return false;
  }
  bytes.clear();
  bytes.reserve(exe.file.size);
  for (const FilePiece& piece : exe.file.pieces) {
    // A piece without data stands for a run of zero bytes.
    if (piece.data) bytes.insert(bytes.end(), piece.data, piece.data + piece.size);
    else bytes.resize(bytes.size() + piece.size, 0);
  }
  return true;
}
