// The quiz as one offline HTML page: the page template (the web player with
// its judge in WebAssembly, made by the project's build) with the quiz's
// decoded blocks and media written in as data at its quiz mark.
#include "build/web_page.h"

#include <cstdio>

#include "core/quiz_contract.h"
#include "text/base64.h"

namespace {

constexpr const char* kQuizMark = "@QUIZ@";

// A JSON string that is also safe inside a script element: no "<", ">" or
// "&" as such, no control characters; other UTF-8 passes as it is.
std::string jsonString(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == '<' || c == '>' || c == '&') {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

const char* mimeOf(const std::vector<uint8_t>& bytes) {
  switch (identifyMedia(bytes).type) {
    case MediaType::Jpeg: return "image/jpeg";
    case MediaType::Gif: return "image/gif";
    case MediaType::Bmp: return "image/bmp";
    case MediaType::Png: return "image/png";
    case MediaType::Mp3: return "audio/mpeg";
    default: break;
  }
  if (bytes.size() >= 4 && bytes[0] == 0x1A && bytes[1] == 0x45 && bytes[2] == 0xDF && bytes[3] == 0xA3) return "video/webm";
  return "video/mp4";
}

// The key of the answers the browser keeps: FNV-1a over the quiz's content,
// so that two quizzes opened from files (one origin) never share answers.
std::string contentKey(const CompiledQuiz& quiz, const std::vector<const QuizImage*>& media) {
  uint64_t hash = 0xcbf29ce484222325ull;
  auto add = [&hash](const uint8_t* data, size_t size) {
    for (size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 0x100000001b3ull;
    const uint8_t end = 0xFF;  // between fields, so that moved bytes change the key
    hash = (hash ^ end) * 0x100000001b3ull;
  };
  add(reinterpret_cast<const uint8_t*>(quiz.definition.data()), quiz.definition.size());
  add(reinterpret_cast<const uint8_t*>(quiz.rewardCodes.data()), quiz.rewardCodes.size());
  // Only when there is one: a quiz without extensions keeps the key it had.
  if (!quiz.extensions.empty()) add(reinterpret_cast<const uint8_t*>(quiz.extensions.data()), quiz.extensions.size());
  for (const QuizImage* image : media) add(image->bytes->data(), image->bytes->size());
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return hex;
}

// The media the page shows: pictures and audio clips as the exe holds them;
// for a video quiz its web clips in place of the AVIs.
std::vector<const QuizImage*> pageMedia(const CompiledQuiz& quiz, bool video) {
  std::vector<const QuizImage*> media;
  for (const QuizImage& image : quiz.images)
    if (!video || image.id >= kRevealPictureBase) media.push_back(&image);
  if (video)
    for (const QuizImage& clip : quiz.webClips) media.push_back(&clip);
  return media;
}

}  // namespace

std::string webPageKey(const CompiledQuiz& compiled, bool video) { return contentKey(compiled, pageMedia(compiled, video)); }

bool hasQuizMark(const std::string& page) { return page.find(kQuizMark) != std::string::npos; }

std::string webPage(const std::string& page, const CompiledQuiz& compiled, bool video, const std::string& sheet,
                    size_t& mediaCount) {
  std::string out = page;
  const size_t mark = out.find(kQuizMark);
  if (mark == std::string::npos) return std::string();
  const std::vector<const QuizImage*> media = pageMedia(compiled, video);
  mediaCount = media.size();
  std::string json = "{\"definition\":\"" + base64(compiled.definition) + "\",\"codes\":\"" +
                     base64(compiled.rewardCodes) + "\"" +
                     (compiled.extensions.empty() ? "" : ",\"extensions\":\"" + base64(compiled.extensions) + "\"") +
                     ",\"key\":\"" + contentKey(compiled, media) +
                     "\",\"sheet\":" + jsonString(sheet) + ",\"media\":{";
  for (size_t i = 0; i < media.size(); ++i) {
    json += (i ? ",\"" : "\"") + std::to_string(media[i]->id) + "\":\"data:" + mimeOf(*media[i]->bytes) + ";base64," +
            base64(media[i]->bytes->data(), media[i]->bytes->size()) + "\"";
  }
  json += "}}";
  out.replace(mark, std::string(kQuizMark).size(), json);
  return out;
}
