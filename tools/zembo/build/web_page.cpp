// The quiz as one offline HTML page: the page template (the web player with
// its judge in WebAssembly, made by the project's build) with the quiz's
// blocks as the exe stores them and its media written in as data at its quiz
// mark.
#include "build/web_page.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>

#include "core/lzw.h"
#include "core/quiz_contract.h"
#include "core/quiz_data.h"
#include "core/quiz_extensions.h"
#include "core/quiz_fields.h"
#include "core/score_rules.h"
#include "build/quiz_pointer.h"
#include "text/base64.h"
#include "text/cp1252.h"
#include "text/json_text.h"
#include "text/messages.h"

namespace {

constexpr const char* kQuizMark = "@QUIZ@";
constexpr const char* kQuizDataOpen = "id=\"quiz-data\">";

const char* mimeOf(const std::vector<uint8_t>& bytes) {
  switch (identifyMedia(bytes).type) {
    case MediaType::Jpeg: return "image/jpeg";
    case MediaType::Gif: return "image/gif";
    case MediaType::Bmp: return "image/bmp";
    case MediaType::Png: return "image/png";
    case MediaType::Mp3: return "audio/mpeg";
    default: break;
  }
  if (bytes.size() >= 4 && bytes[0] == 0x1A && bytes[1] == 0x45 && bytes[2] == 0xDF && bytes[3] == 0xA3)
    return "video/webm";
  return "video/mp4";
}

// The key of the answers the browser keeps is FNV-1a over the quiz's
// content, so that two quizzes opened from files (one origin) never share
// answers; it starts from this basis and ends each field with kFieldEnd.
constexpr uint64_t kHashBasis = 0xcbf29ce484222325ull;
constexpr uint64_t kHashPrime = 0x100000001b3ull;
constexpr uint8_t kFieldEnd = 0xFF;  // between fields, so that moved bytes change the key
constexpr size_t kKeyDigits = 16;
// Media go out as base64 in runs of this many bytes: a multiple of 3, so
// that the runs' digits are those of the whole.
constexpr size_t kBase64Run = size_t(3) << 16;

const uint8_t* bytesOf(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// The questions whose texts the page carries as such, beside its blocks: a
// tall screen's rows of a list (three of the page's groups of sixteen), more
// than a grid shows.
constexpr int kFirstScreenQuestions = 48;

// What the page's first screen shows, read from the decoded blocks by the
// judge's own field rules, so that the page paints it before its judge has
// run: {"numbers": by number field, "texts": by text field, each a list (by
// question for the question's fields, one text otherwise), "score", "code"}.
// The judge then takes over and gives the same.
std::string firstScreenJson(const CompiledQuiz& compiled) {
  QuizPointer quiz(new Quiz{});
  setQuizDefaults(*quiz);
  parseQuizDefinition(bytesOf(compiled.definition), compiled.definition.size(), *quiz);
  parseRewardCodes(bytesOf(compiled.rewardCodes), compiled.rewardCodes.size(), *quiz);
  if (!compiled.extensions.empty()) {
    quiz->extensions = parseExtensionBlock(bytesOf(compiled.extensions), compiled.extensions.size());
  }
  const auto text = [](const char* bytes) { return jsonString(cp1252ToUtf8(bytes)); };
  std::string json = "{\"numbers\":[";
  for (int field = 0; field < quiz_field::kNumberFieldCount; ++field) {
    json += (field ? "," : "") + std::to_string(fieldNumber(*quiz, field));
  }
  json += "],\"texts\":[";
  const int questions = std::min(std::max(quiz->questionCount, 0), kFirstScreenQuestions);
  for (int field = 0; field < quiz_field::kTextFieldCount; ++field) {
    json += field ? ",[" : "[";
    const bool perQuestion = field == quiz_field::kQuestionText || field == quiz_field::kAlt;
    for (int q = 0; q < (perQuestion ? questions : 1); ++q) {
      json += (q ? "," : "") + text(fieldText(*quiz, field, q));
    }
    json += "]";
  }
  char score[32];
  formatScoreText(*quiz, 0, score);
  return json + "],\"score\":" + text(score) + ",\"code\":" + text(rewardCodeFor(*quiz, 0)) + "}";
}

}  // namespace

std::string webClipsMissing(const std::string& dir, const QuizSource& source) {
  std::string missing;
  std::string example;
  for (size_t i = 0; i < source.questions.size(); ++i) {
    const SourceQuestion& q = source.questions[i];
    if (!q.webClip.text.empty()) continue;
    missing += (missing.empty() ? "" : ", ") + std::to_string(i + 1);
    if (example.empty()) example = q.clip.text.empty() ? "CLIP.avi" : q.clip.text;
  }
  if (missing.empty()) return missing;
  const std::string stem = example.substr(0, example.rfind('.'));
  return message(missing.find(',') == std::string::npos ? MessageId::WebClipMissingOne : MessageId::WebClipMissingMany,
                 {{"dir", dir}, {"questions", missing}, {"clip", example}, {"stem", stem}});
}

bool hasQuizMark(const std::string& page) { return page.find(kQuizMark) != std::string::npos; }

WebPageWriter::WebPageWriter(const std::string& page, const std::string& sheet, std::function<bool()> video,
                             ByteSink& out)
    : page_(page), sheet_(sheet), isVideo_(std::move(video)), out_(out) {}

void WebPageWriter::add(const uint8_t* data, size_t size) {
  if (failed_) return;
  if (!out_.append(data, size)) failed_ = true;
  size_ += size;
}

void WebPageWriter::hash(const uint8_t* data, size_t size) {
  for (size_t i = 0; i < size; ++i) hash_ = (hash_ ^ data[i]) * kHashPrime;
  hash_ = (hash_ ^ kFieldEnd) * kHashPrime;
}

void WebPageWriter::begin(const CompiledQuiz& compiled, const std::vector<int>&) {
  mark_ = page_.find(kQuizMark);
  if (mark_ == std::string::npos) {
    failed_ = true;
    return;
  }
  begun_ = true;
  video_ = isVideo_();
  hash_ = kHashBasis;
  hash(bytesOf(compiled.definition), compiled.definition.size());
  hash(bytesOf(compiled.rewardCodes), compiled.rewardCodes.size());
  // Only when there is one: a quiz without extensions keeps the key it had.
  if (!compiled.extensions.empty()) hash(bytesOf(compiled.extensions), compiled.extensions.size());
  // The blocks as the exe stores them, decoded by the page's judge; the flag
  // tells this form from the older pages' decoded blocks.
  head_ = page_.substr(0, mark_) + "{\"stored\":true,\"definition\":\"" + base64(compiled.definitionBlock) +
          "\",\"codes\":\"" + base64(compiled.codesBlock) + "\"" +
          (compiled.extensionsBlock.empty() ? "" : ",\"extensions\":\"" + base64(compiled.extensionsBlock) + "\"") +
          ",\"key\":\"" + std::string(kKeyDigits, '0');
  add(bytesOf(head_), head_.size());
  const std::string rest = "\",\"first\":" + firstScreenJson(compiled) + ",\"sheet\":" + jsonString(sheet_) +
                           ",\"media\":{";
  add(bytesOf(rest), rest.size());
}

void WebPageWriter::medium(int id, const std::vector<uint8_t>& bytes) {
  if (!begun_ || failed_) return;
  hash(bytes.data(), bytes.size());
  const std::string open = (mediaCount_++ ? ",\"" : "\"") + std::to_string(id) + "\":\"data:" + mimeOf(bytes) +
                           ";base64,";
  add(bytesOf(open), open.size());
  for (size_t at = 0; at < bytes.size(); at += kBase64Run) {
    const std::string digits = base64(bytes.data() + at, std::min(kBase64Run, bytes.size() - at));
    add(bytesOf(digits), digits.size());
  }
  add(bytesOf("\""), 1);
}

// A video quiz's AVIs are the exe's: the page plays its web clips.
void WebPageWriter::image(int id, const std::vector<uint8_t>& bytes) {
  if (!video_ || id >= kRevealPictureBase) medium(id, bytes);
}

void WebPageWriter::webClip(int id, const std::vector<uint8_t>& bytes) { medium(id, bytes); }

void WebPageWriter::abandon() { failed_ = true; }

bool WebPageWriter::finish() {
  if (!begun_ || failed_) return false;
  const std::string end = "}}" + page_.substr(mark_ + std::char_traits<char>::length(kQuizMark));
  add(bytesOf(end), end.size());
  char hex[kKeyDigits + 1];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash_));
  key_ = hex;
  head_.replace(head_.size() - kKeyDigits, kKeyDigits, key_);
  if (!failed_ && !out_.rewriteStart(bytesOf(head_), head_.size())) failed_ = true;
  head_.clear();
  head_.shrink_to_fit();
  return !failed_;
}

std::string webPage(const std::string& page, const CompiledQuiz& compiled, bool video, const std::string& sheet,
                    size_t& mediaCount, std::string& key) {
  if (!hasQuizMark(page)) return std::string();
  MemorySink sink;
  WebPageWriter writer(
      page, sheet, [video] { return video; }, sink);
  writer.begin(compiled, {});
  for (const QuizImage& image : compiled.images) writer.image(image.id, *image.bytes);
  for (const QuizImage& clip : compiled.webClips) writer.webClip(clip.id, *clip.bytes);
  writer.finish();
  mediaCount = writer.mediaCount();
  key = writer.key();
  return std::string(sink.bytes.begin(), sink.bytes.end());
}

namespace {

// The quiz data as webPage writes it: one object whose values are strings,
// true or false, one object of strings (the media) and the first screen's
// texts, which are passed over. Anything else is refused rather than guessed at.
struct QuizData {
  std::map<std::string, std::string> fields;
  std::map<std::string, std::string> media;
  bool stored = false;
};

struct JsonCursor {
  const std::string& text;
  size_t at;
  void skipSpace() {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\n' || text[at] == '\r' || text[at] == '\t')) ++at;
  }
  bool take(char c) {
    skipSpace();
    if (at >= text.size() || text[at] != c) return false;
    ++at;
    return true;
  }
  bool takeWord(const char* word) {
    skipSpace();
    const size_t n = std::char_traits<char>::length(word);
    if (text.compare(at, n, word) != 0) return false;
    at += n;
    return true;
  }
  // A string; \u escapes of one UTF-16 unit become UTF-8 (the data escapes
  // only control characters and "<", ">", "&" that way).
  bool string(std::string& out) {
    if (!take('"')) return false;
    out.clear();
    while (at < text.size()) {
      const char c = text[at++];
      if (c == '"') return true;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (at >= text.size()) return false;
      const char e = text[at++];
      switch (e) {
        case '"':
        case '\\':
        case '/': out += e; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'u': {
          if (at + 4 > text.size()) return false;
          unsigned unit = 0;
          for (int k = 0; k < 4; ++k) {
            const char h = text[at++];
            const int v = h >= '0' && h <= '9'   ? h - '0'
                          : h >= 'a' && h <= 'f' ? h - 'a' + 10
                          : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                                 : -1;
            if (v < 0) return false;
            unit = unit * 16 + unsigned(v);
          }
          if (unit >= 0xD800 && unit < 0xE000) return false;
          if (unit < 0x80) {
            out += char(unit);
          } else if (unit < 0x800) {
            out += char(0xC0 | unit >> 6);
            out += char(0x80 | (unit & 0x3F));
          } else {
            out += char(0xE0 | unit >> 12);
            out += char(0x80 | ((unit >> 6) & 0x3F));
            out += char(0x80 | (unit & 0x3F));
          }
          break;
        }
        default: return false;
      }
    }
    return false;
  }
  // Any value, passed over: arrays and objects to a bounded depth.
  bool skipValue(int depth = 0) {
    skipSpace();
    if (at >= text.size() || depth > 8) return false;
    std::string ignored;
    const char c = text[at];
    if (c == '"') return string(ignored);
    if (c == '[' || c == '{') {
      const char close = c == '[' ? ']' : '}';
      ++at;
      if (take(close)) return true;
      do {
        if (c == '{' && (!string(ignored) || !take(':'))) return false;
        if (!skipValue(depth + 1)) return false;
      } while (take(','));
      return take(close);
    }
    const size_t start = at;
    while (at < text.size() && (std::isalnum(static_cast<unsigned char>(text[at])) || text[at] == '-' ||
                                text[at] == '+' || text[at] == '.')) {
      ++at;
    }
    return at > start;
  }
  // An object of string values into values.
  bool strings(std::map<std::string, std::string>& values) {
    if (!take('{')) return false;
    if (take('}')) return true;
    do {
      std::string key, value;
      if (!string(key) || !take(':') || !string(value)) return false;
      values[key] = value;
    } while (take(','));
    return take('}');
  }
};

bool parseQuizData(const std::string& json, QuizData& data) {
  JsonCursor c{json, 0};
  if (!c.take('{')) return false;
  if (c.take('}')) return true;
  do {
    std::string key;
    if (!c.string(key) || !c.take(':')) return false;
    c.skipSpace();
    // The first screen's texts repeat what the blocks hold.
    if (key == "first") {
      if (!c.skipValue()) return false;
    } else if (c.at < json.size() && json[c.at] == '{') {
      if (key != "media" || !c.strings(data.media)) return false;
    } else if (c.takeWord("true")) {
      data.stored = data.stored || key == "stored";
    } else if (c.takeWord("false")) {
    } else if (!c.string(data.fields[key])) {
      return false;
    }
  } while (c.take(','));
  if (!c.take('}')) return false;
  c.skipSpace();
  return c.at == json.size();
}

// A block of the page as the exe stores it: the older pages' decoded blocks
// are encoded again.
bool storedBlock(const QuizData& data, const char* key, bool needed, std::vector<PeResource>& resources, int id,
                 std::string& error) {
  const auto found = data.fields.find(key);
  if (found == data.fields.end()) {
    if (needed) error = message(MessageId::PageBlockMissing, {{"key", key}});
    return !needed;
  }
  std::vector<uint8_t> bytes;
  if (!fromBase64(found->second, bytes)) {
    error = message(MessageId::PageBlockNotBase64, {{"key", key}});
    return false;
  }
  if (!data.stored) {
    if (bytes.size() > size_t(kLzwMaxInput)) {
      error = message(MessageId::PageBlockTooLong, {{"key", key}});
      return false;
    }
    uint8_t* output = nullptr;
    int32_t reported = 0;
    const LzwResult result = lzwEncode(bytes.data(), static_cast<int32_t>(bytes.size()), &output, &reported);
    if (result == LzwResult::Ok && output && reported > 0) bytes.assign(output, output + reported);
    lzwFree(output);
    if (result != LzwResult::Ok) {
      error = message(MessageId::PageBlockNotStored, {{"key", key}, {"result", lzwResultName(result)}});
      return false;
    }
  }
  resources.push_back(PeResource{kPatchType, "#" + std::to_string(id), 0, std::move(bytes)});
  return true;
}

}  // namespace

bool readWebPage(const std::string& page, std::vector<PeResource>& resources, std::string& error) {
  resources.clear();
  const size_t open = page.find(kQuizDataOpen);
  const size_t from = open == std::string::npos ? open : open + std::char_traits<char>::length(kQuizDataOpen);
  const size_t to = open == std::string::npos ? open : page.find("</script>", from);
  if (to == std::string::npos) {
    error = message(MessageId::PageWithoutQuizData);
    return false;
  }
  QuizData data;
  if (!parseQuizData(page.substr(from, to - from), data)) {
    error = message(MessageId::PageQuizDataDamaged);
    return false;
  }
  if (!storedBlock(data, "definition", true, resources, kDefinitionResource, error) ||
      !storedBlock(data, "codes", true, resources, kRewardCodesResource, error) ||
      !storedBlock(data, "extensions", false, resources, kExtensionsResource, error))
    return false;
  for (const auto& [name, url] : data.media) {
    int id = 0;
    bool number = !name.empty() && name.size() <= 5;
    for (const char c : name) {
      number = number && c >= '0' && c <= '9';
      id = id * 10 + (c - '0');
    }
    const size_t comma = url.find(',');
    std::vector<uint8_t> bytes;
    if (!number || url.compare(0, 5, "data:") != 0 || comma == std::string::npos || comma < 7 ||
        url.compare(comma - 7, 7, ";base64") != 0 || !fromBase64(url.substr(comma + 1), bytes)) {
      error = message(MessageId::PageMediaDamaged, {{"name", name.substr(0, 16)}});
      return false;
    }
    resources.push_back(PeResource{kImageType, "#" + std::to_string(id), 0, std::move(bytes)});
  }
  return true;
}
