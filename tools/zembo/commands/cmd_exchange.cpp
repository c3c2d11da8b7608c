// zembo export (a quiz as GIFT or Moodle XML questions) and the reading of
// such a file for zembo new --from: the files' side of build/exchange.
#include <cctype>
#include <cstdio>

#include "build/exchange.h"
#include "commands/cmd_shared.h"
#include "commands/commands.h"
#include "text/files.h"

namespace fs = std::filesystem;

namespace {

// Moodle exports whole question banks, pictures inside: well under this.
constexpr uintmax_t kExchangeFileLimit = uintmax_t(256) << 20;

int fail(const std::string& line) {
  std::fprintf(stderr, "zembo: %s\n", line.c_str());
  return kExitFailure;
}

// The cast to unsigned char matters for UTF-8 names: where char is signed, their bytes above 127
// are negative, and std::tolower is undefined for those.
std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Refuses a target inside the quiz folder before anything is written, so an export cannot replace
// one of the quiz's own files.
bool writeText(const std::string& out, const std::string& dir, const std::string& text, std::string& error) {
  const fs::path target = pathFromUtf8(out);
  if (isUnder(target, pathFromUtf8(dir))) {
    error = out + ": inside the quiz folder " + dir + "; write it elsewhere";
    return false;
  }
  return writeFileAtomically(target, std::vector<uint8_t>(text.begin(), text.end()), error);
}

}  // namespace

int runExport(const std::string& dir, const std::string& gift, const std::string& xml) {
  if (gift.empty() && xml.empty()) return fail("say what to write: --gift OUT.txt, --moodle-xml OUT.xml or both");
  QuizSource source;
  CompiledQuiz compiled;
  // The compiled quiz is not used afterwards; compiling makes sure that a quiz with problems is
  // reported and not exported.
  if (!compileSource(dir, source, compiled, BuildOptions{})) return kExitFailure;
  std::string error;
  const size_t n = source.questions.size();
  const bool clips = source.kind.text == "audio" || source.kind.text == "video";
  if (!gift.empty()) {
    if (!writeText(gift, dir, writeGift(source), error)) return fail(error);
    // These warnings come after the file is written and leave the exit status alone.
    for (const size_t q : giftMisreads(source))
      std::fprintf(stderr, "zembo: %s: warning: question %zu: an answer or the explanation holds \"->\", which GIFT cannot escape: Moodle reads a "
                   "matching question; use --moodle-xml for it\n", gift.c_str(), q);
    std::printf("%s: %zu question%s as GIFT\n", gift.c_str(), n, n == 1 ? "" : "s");
  }
  if (!xml.empty()) {
    PictureFiles pictures;
    for (const SourceQuestion& q : source.questions) {
      for (const SourceText* name : {&q.picture, &q.revealPicture}) {
        // The map is keyed by file name, so a picture shared by two questions is read once and
        // counted once in the line printed below. An empty name means the question has no such
        // picture.
        if (name->text.empty() || pictures.count(name->text)) continue;
        if (!readFile(source.dir / pathFromUtf8(name->text), pictures[name->text], error)) return fail(error);
      }
    }
    // Every picture has been read by now, so an unreadable one leaves no XML file behind. A GIFT
    // file asked for in the same command is already written and stays.
    if (!writeText(xml, dir, writeMoodleXml(source, pictures), error)) return fail(error);
    std::printf("%s: %zu question%s as Moodle XML, %zu picture%s inside\n", xml.c_str(), n, n == 1 ? "" : "s",
                pictures.size(), pictures.size() == 1 ? "" : "s");
  }
  if (clips) std::printf("%s: the clips stay out (Moodle gets each question's text or clip name)\n", dir.c_str());
  return 0;
}

// Goes by the name's ending alone, in either case, and opens nothing. Taking the file name first
// keeps a dot in a folder's name from counting: "bank.xml/quiz" gives false.
bool isExchangeFile(const std::string& file) {
  const std::string name = lower(pathToUtf8(pathFromUtf8(file).filename()));
  const size_t dot = name.rfind('.');
  const std::string ext = dot == std::string::npos ? "" : name.substr(dot);
  return ext == ".gift" || ext == ".xml";
}

// Pictures are appended to media, which may already hold entries; after a false return it can hold
// those added before the failure.
bool readExchangeFile(const std::string& file, ExchangeQuiz& quiz, std::vector<ImportedFile>& media, std::string& error) {
  std::vector<uint8_t> bytes;
  if (!readFile(pathFromUtf8(file), bytes, error, kExchangeFileLimit)) return false;
  std::string text(bytes.begin(), bytes.end());
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
  // The size test comes first because size() - 4 would wrap around for a shorter name and make
  // compare throw. Any other ending is read as GIFT.
  const bool xml = lower(file).size() >= 4 && lower(file).compare(lower(file).size() - 4, 4, ".xml") == 0;
  const bool read = xml ? readMoodleXml(text, quiz, error) : readGift(text, quiz, error);
  // Printed before read is checked, so the skipped questions are named even when the reading
  // fails.
  for (const std::string& why : quiz.skipped) std::fprintf(stderr, "zembo: %s: %s (skipped)\n", file.c_str(), why.c_str());
  if (!read) {
    error = file + ": " + error;
    return false;
  }

  // GIFT names pictures that lie beside it; Moodle XML carries its own.
  std::error_code ec;
  // Made absolute before taking the parent, since a bare "bank.gift" has an empty parent path.
  const fs::path folder = fs::weakly_canonical(fs::absolute(pathFromUtf8(file), ec).parent_path(), ec);
  for (const ExchangePicture& picture : quiz.pictures) {
    const fs::path relative = pathFromUtf8(picture.name).lexically_normal();
    // Normalizing has moved any escaping ".." to the front, as "a/../../b.png" becomes "../b.png",
    // so the first element is enough to test. The root name test catches a Windows "C:b.png",
    // which is relative yet names a drive.
    if (relative.empty() || !relative.is_relative() || relative.has_root_name() || *relative.begin() == "..") {
      error = file + ": the picture '" + picture.name + "' lies outside the folder of " + file;
      return false;
    }
    bool dup = false;
    // Compares normalized names, so "./a.png" and "a.png" become one entry and the first one's
    // bytes are kept.
    for (const ImportedFile& m : media) dup = dup || m.name == relative.generic_u8string();
    if (dup) continue;
    ImportedFile imported{relative.generic_u8string(), {}, picture.bytes};
    if (!xml) {
      imported.from = folder / relative;
      // The test above sees only the spelling; isUnder resolves symbolic links, so a link leading
      // out of the folder is refused here.
      if (!isUnder(imported.from, folder) || !fs::is_regular_file(imported.from, ec)) {
        error = file + ": the picture '" + picture.name + "' is not a file beside it (looked for " +
                pathToUtf8(imported.from) + ")";
        return false;
      }
    }
    media.push_back(imported);
  }
  return true;
}
