// Pictures are checked and fitted on worker threads: the quiz, its problems
// and their order come out the same however many workers ran, and the
// examples still build into the bytes the tool gave before it had workers.
#include <cstdio>
#include <functional>

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include "build/pe_resources.h"
#include "build/quiz_exe.h"
#include "build/quiz_compile.h"
#include "build/quiz_source.h"
#include "build/scorm_manifest.h"
#include "build/web_page.h"
#include "tool_support.h"

namespace {

void append(void* context, void* data, int size) {
  static_cast<std::vector<uint8_t>*>(context)->insert(static_cast<std::vector<uint8_t>*>(context)->end(),
                                                      static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

// A w x h picture whose pixels depend on seed, so that no two files are alike.
std::vector<uint8_t> rgb(int w, int h, int seed) {
  std::vector<uint8_t> p(static_cast<size_t>(w) * h * 3);
  for (size_t i = 0; i < p.size(); ++i) p[i] = static_cast<uint8_t>((i * (seed + 7) / 3 + i / (w * 3) * seed) % 251);
  return p;
}

std::vector<uint8_t> jpeg(int w, int h, int seed) {
  std::vector<uint8_t> out;
  stbi_write_jpg_to_func(append, &out, w, h, 3, rgb(w, h, seed).data(), 92);
  return out;
}

std::vector<uint8_t> png(int w, int h, int seed) {
  std::vector<uint8_t> out;
  stbi_write_png_to_func(append, &out, w, h, 3, rgb(w, h, seed).data(), w * 3);
  return out;
}

std::vector<uint8_t> bytesOf(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// A pictures quiz revealing pictures, whose files need every kind of work:
// photos to fit, a picture kept as it is, a PNG to convert, a file used
// twice, a damaged one, a missing one and one that is no picture.
struct WorkersQuiz {
  QuizSource source;
  MemoryFiles files;

  WorkersQuiz() {
    std::string toml = "title = \"T\"\nkind = \"pictures\"\nreveal = \"picture\"\n";
    const char* const pictures[][2] = {
        {"a.jpg", "a.jpg"},       {"small.jpg", "b.jpg"}, {"c.png", "d.jpg"},     {"cut.jpg", "e.jpg"},
        {"f.jpg", "missing.jpg"}, {"g.gif", "h.jpg"},     {"sound.mp3", "i.jpg"}, {"j.jpg", "a.jpg"},
        {"k.jpg", "l.jpg"},       {"m.jpg", "n.jpg"},     {"o.jpg", "p.jpg"},     {"q.jpg", "r.jpg"},
    };
    int seed = 0;
    for (const auto& names : pictures) {
      toml += "[[question]]\nanswers = [\"" + std::to_string(++seed) + "\"]\npicture = \"" + names[0] +
              "\"\nreveal_picture = \"" + names[1] + "\"\n";
      for (const char* name : names) {
        if (!files.files.count(name)) files.files[name] = jpeg(300 + 37 * seed, 280 + 11 * seed, seed);
      }
    }
    files.files["small.jpg"] = jpeg(120, 90, 3);
    files.files["c.png"] = png(520, 400, 5);
    std::vector<uint8_t>& cut = files.files["cut.jpg"];
    cut.resize(cut.size() / 2);
    files.files.erase("missing.jpg");
    files.files["g.gif"] = bytesOf(fixture::kGif);
    files.files["sound.mp3"] = bytesOf(fixture::kMp3);
    std::vector<Problem> problems;
    EXPECT_TRUE(parseQuizSource(toml, source, problems));
  }

  // Problems and warnings described, then each image's number and bytes.
  std::vector<std::string> compiled(int workers, PictureDepth depth, bool keepPictures = false) {
    CompiledQuiz quiz;
    std::vector<Problem> problems;
    compileQuiz(source, files, quiz, problems, {}, CompileOptions{keepPictures, depth, workers});
    std::vector<std::string> out;
    for (const Problem& p : problems) out.push_back(describeProblem(p));
    for (const Problem& p : quiz.warnings) out.push_back(describeProblem(p));
    for (const QuizImage& image : quiz.images)
      out.push_back(std::to_string(image.id) + ": " + std::string(image.bytes->begin(), image.bytes->end()));
    out.push_back("fitted " + std::to_string(quiz.fitting.pictures) + ", " + std::to_string(quiz.fitting.bytesAfter));
    return out;
  }
};

TEST(ToolWorkers, AQuizCompilesTheSameWithOneWorkerAndWithMany) {
  WorkersQuiz quiz;
  for (const auto& [name, depth, keep] :
       {std::tuple{"build", PictureDepth::Structure, false}, std::tuple{"check", PictureDepth::Decode, false},
        std::tuple{"keep pictures", PictureDepth::Decode, true}}) {
    SCOPED_TRACE(name);
    const std::vector<std::string> alone = quiz.compiled(1, depth, keep);
    // Each fault is said, and the photos were fitted.
    std::string said;
    for (const std::string& line : alone) said += line.rfind("quiz.toml", 0) == 0 ? line + "\n" : "";
    for (const char* fault : {"question 4: picture \"cut.jpg\"", "question 5: reveal picture \"missing.jpg\"",
                              "question 7: picture \"sound.mp3\""}) {
      EXPECT_NE(said.find(fault), std::string::npos) << fault << " in\n" << said;
    }
    EXPECT_EQ(alone.back().find(keep ? "fitted 0," : "fitted 19,"), 0u) << alone.back();
    for (const int workers : {2, 5, 16}) {
      SCOPED_TRACE(workers);
      EXPECT_EQ(quiz.compiled(workers, depth, keep), alone);
    }
  }
}

// The exe as assembleQuizExe makes it from a quiz compiled with its pictures held.
std::vector<uint8_t> assembled(const std::vector<uint8_t>& stub, const CompiledQuiz& quiz) {
  QuizExe exe;
  std::string error;
  EXPECT_TRUE(assembleQuizExe(stub, quiz, exe, error)) << error;
  std::vector<uint8_t> out;
  for (const FilePiece& piece : exe.file.pieces) {
    if (piece.data) out.insert(out.end(), piece.data, piece.data + piece.size);
    else out.resize(out.size() + piece.size, 0);
  }
  return out;
}

// A sound pictures quiz revealing pictures: photos to fit, one kept as it is,
// a PNG and a GIF, and one photo shown first and revealed last, far apart.
std::string soundQuiz(MemoryFiles& files) {
  std::string toml = "title = \"T\"\nkind = \"pictures\"\nreveal = \"picture\"\n";
  constexpr int kQuestions = 24;
  for (int n = 1; n <= kQuestions; ++n) {
    const std::string picture = n == 2   ? "small.jpg"
                                : n == 3 ? "c.png"
                                : n == 4 ? "g.gif"
                                         : "p" + std::to_string(n) + ".jpg";
    const std::string reveal = n == kQuestions ? "p1.jpg" : "r" + std::to_string(n) + ".jpg";
    toml += "[[question]]\nanswers = [\"" + std::to_string(n) + "\"]\npicture = \"" + picture +
            "\"\nreveal_picture = \"" + reveal + "\"\n";
    for (const std::string& name : {picture, reveal}) {
      if (!files.files.count(name)) files.files[name] = jpeg(300 + 7 * n, 280 + 3 * n, n);
    }
  }
  files.files["small.jpg"] = jpeg(120, 90, 3);
  files.files["c.png"] = png(520, 400, 5);
  files.files["g.gif"] = bytesOf(fixture::kGif);
  return toml;
}

// Every medium of one compile handed to each sink in turn.
struct EachSink : MediaSink {
  std::vector<MediaSink*> sinks;
  explicit EachSink(std::vector<MediaSink*> all) : sinks(std::move(all)) {}
  void begin(const CompiledQuiz& c, const std::vector<int>& ids) override {
    for (MediaSink* s : sinks) s->begin(c, ids);
  }
  void image(int id, const std::vector<uint8_t>& bytes) override {
    for (MediaSink* s : sinks) s->image(id, bytes);
  }
  void webClip(int id, const std::vector<uint8_t>& bytes) override {
    for (MediaSink* s : sinks) s->webClip(id, bytes);
  }
  void abandon() override {
    for (MediaSink* s : sinks) s->abandon();
  }
};

// The exe, the page and the package written while the quiz compiles, each
// picture let go once written, are the ones made afterwards from every
// picture held, for any number of workers; a quiz found faulty leaves each
// output unfinished.
TEST(ToolWorkers, OutputsWrittenWhileTheQuizCompilesAreTheOnesMadeAfter) {
  const std::vector<uint8_t> stub = readBytes(ZEMBO_TEST_STUB);
  // Marks past the first are the template's own text.
  const std::string page = "<html><script id=\"quiz-data\">@QUIZ@</script><p>@QUIZ@</p></html>\n";
  const std::string title = "Images", sheet = "images.txt";
  const auto notVideo = [] { return false; };
  MemoryFiles files;
  QuizSource source;
  std::vector<Problem> problems;
  ASSERT_TRUE(parseQuizSource(soundQuiz(files), source, problems));
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "pictures kept" : "pictures fitted");
    CompiledQuiz held;
    compileQuiz(source, files, held, problems, {}, CompileOptions{keep, PictureDepth::Structure, 4});
    ASSERT_TRUE(problems.empty()) << describeProblem(problems.front());
    const std::vector<uint8_t> expected = assembled(stub, held);
    size_t mediaCount = 0;
    std::string key, error;
    const std::string expectedPage = webPage(page, held, false, sheet, mediaCount, key);
    std::vector<uint8_t> expectedZip;
    ASSERT_TRUE(scormPagePackage(expectedPage, key, title, expectedZip, error)) << error;
    for (const int workers : {1, 3, 16}) {
      SCOPED_TRACE(workers);
      MemorySink sink, pageSink, zipSink;
      QuizExeWriter writer(stub, sink);
      WebPageWriter pageWriter(page, sheet, notVideo, pageSink);
      ScormPageWriter zip([&title] { return title; }, zipSink);
      WebPageWriter packed(page, sheet, notVideo, zip);
      EachSink each({&writer, &pageWriter, &packed});
      CompiledQuiz streamed;
      compileQuiz(source, files, streamed, problems, {}, CompileOptions{keep, PictureDepth::Structure, workers, &each});
      ASSERT_TRUE(problems.empty()) << describeProblem(problems.front());
      ASSERT_TRUE(writer.finish(error)) << error;
      EXPECT_TRUE(sink.bytes == expected) << sink.bytes.size() << " bytes, expected " << expected.size();
      ASSERT_EQ(streamed.images.size(), held.images.size());
      for (size_t i = 0; i < held.images.size(); ++i) {
        EXPECT_EQ(streamed.images[i].id, held.images[i].id);
        EXPECT_FALSE(streamed.images[i].bytes) << "picture " << streamed.images[i].id << " was kept";
      }
      ASSERT_TRUE(pageWriter.finish());
      EXPECT_TRUE(std::string(pageSink.bytes.begin(), pageSink.bytes.end()) == expectedPage)
          << pageSink.bytes.size() << " bytes, expected " << expectedPage.size();
      EXPECT_EQ(pageWriter.key(), key);
      EXPECT_EQ(pageWriter.mediaCount(), mediaCount);
      ASSERT_TRUE(packed.finish());
      ASSERT_TRUE(zip.finish(packed.key(), error)) << error;
      EXPECT_TRUE(zipSink.bytes == expectedZip) << zipSink.bytes.size() << " bytes, expected " << expectedZip.size();
    }
  }

  const struct {
    const char* what;
    std::function<void(MemoryFiles&, std::string&)> spoil;
    bool begun;  // found faulty only once the pictures were on their way
  } faulty[] = {
      {"a revealed picture cut short", [](MemoryFiles& f, std::string&) { f.files["r20.jpg"].resize(200); }, true},
      {"a picture missing", [](MemoryFiles& f, std::string&) { f.files.erase("p7.jpg"); }, true},
      {"an answer with a blank", [](MemoryFiles&, std::string& t) { t.replace(t.find("[\"1\"]"), 5, "[\" 1\"]"); },
       false},
  };
  for (const auto& c : faulty) {
    SCOPED_TRACE(c.what);
    MemoryFiles spoiled;
    std::string toml = soundQuiz(spoiled);
    c.spoil(spoiled, toml);
    QuizSource faultySource;
    ASSERT_TRUE(parseQuizSource(toml, faultySource, problems));
    MemorySink sink, pageSink;
    QuizExeWriter writer(stub, sink);
    WebPageWriter pageWriter(page, sheet, notVideo, pageSink);
    EachSink each({&writer, &pageWriter});
    CompiledQuiz compiled;
    compileQuiz(faultySource, spoiled, compiled, problems, {},
                CompileOptions{false, PictureDepth::Structure, 3, &each});
    EXPECT_FALSE(problems.empty());
    problems.clear();
    std::string error;
    EXPECT_FALSE(writer.finish(error));
    EXPECT_FALSE(pageWriter.finish());
    EXPECT_EQ(!sink.bytes.empty(), c.begun) << "an output is only begun for a quiz without a fault so far";
    EXPECT_EQ(!pageSink.bytes.empty(), c.begun);
  }
}

// A 64-bit FNV-1a of a quiz exe's PATCH and IMG resources, in the exe's order.
uint64_t quizResourcesHash(const fs::path& exe, std::string& listed) {
  std::vector<PeResource> resources;
  std::string error;
  EXPECT_TRUE(readPeResources(readBytes(exe), resources, error)) << error;
  uint64_t hash = 14695981039346656037ull;
  const auto mix = [&hash](const uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; ++i) hash = (hash ^ p[i]) * 1099511628211ull;
  };
  for (const PeResource& r : resources) {
    if (r.type != "PATCH" && r.type != "IMG") continue;
    const std::string head = r.type + r.name + ":" + std::to_string(r.data.size()) + ";";
    listed += head;
    mix(reinterpret_cast<const uint8_t*>(head.data()), head.size());
    mix(r.data.data(), r.data.size());
  }
  return hash;
}

class ToolWorkersExamples : public ScratchTest {};

// The bytes the tool built the examples into before pictures were fitted on
// workers, with one worker and with several.
TEST_F(ToolWorkersExamples, TheExamplesBuildIntoTheBytesTheyDidBefore) {
  const struct {
    const char* name;
    uint64_t hash;
  } examples[] = {
      {"capitales", 0x8911c7b8af1c78a4ull},
      {"devinettes", 0x1c33a85cfcd89c36ull},
      {"drapeaux", 0xa12c6bded32a063eull},
      {"mots-couleurs", 0xf2e1b41e5d98f10eull},
  };
  for (const auto& example : examples) {
    for (const char* workers : {"1", "4"}) {
      SCOPED_TRACE(std::string(example.name) + " with " + workers + " workers");
      const fs::path exe = scratch / (std::string(example.name) + workers + ".exe");
      const ToolRun run = runTool({"build", (fs::path(ZEMBO_ROOT) / "examples" / example.name).string(), "-o",
                                   exe.string(), "--player", ZEMBO_TEST_STUB},
                                  scratch, std::string("ZEMBO_WORKERS=") + workers);
      ASSERT_EQ(run.status, 0) << run.err;
      std::string listed;
      char got[24];
      std::snprintf(got, sizeof got, "0x%016llx", static_cast<unsigned long long>(quizResourcesHash(exe, listed)));
      char expected[24];
      std::snprintf(expected, sizeof expected, "0x%016llx", static_cast<unsigned long long>(example.hash));
      EXPECT_STREQ(got, expected) << listed;
    }
  }
}

}  // namespace
