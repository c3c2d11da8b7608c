// The workshop's JSON and the model's wire.
#include "atelier/atelier_json.h"

#include <cstdint>

#include "text/json_text.h"

namespace {

// Only the text crosses; a SourceText's own line number is left out.
std::string textJson(const SourceText& t) { return jsonString(t.text); }

std::string listJson(const std::vector<SourceText>& list) {
  std::string out = "[";
  for (size_t i = 0; i < list.size(); ++i) out += (i ? "," : "") + textJson(list[i]);
  return out + "]";
}

// Relies on out starting as a lone "{": a size above 1 means a member is already there, so a comma
// goes first. The value must already be JSON, since only the key is quoted here.
void member(std::string& out, const char* key, const std::string& json) {
  if (out.size() > 1) out += ",";
  out += jsonString(key) + ":" + json;
}

std::string questionJson(const SourceQuestion& q) {
  std::string out = "{";
  member(out, "line", std::to_string(q.line));
  member(out, "text", textJson(q.text));
  member(out, "answers", listJson(q.answers));
  std::string accept = "[";
  for (size_t a = 0; a < q.accept.size(); ++a) accept += (a ? "," : "") + listJson(q.accept[a]);
  member(out, "accept", accept + "]");
  for (const auto& key : kQuestionTextKeys) {
    // The text was written above with the line; a second "text" member would repeat the key.
    if (key.field != &SourceQuestion::text) member(out, key.name, textJson(q.*key.field));
  }
  return out + "}";
}

// Reads one length and its bytes, moving at past both: a length of 5 at offset 0 leaves at on 9.
// The caller keeps at within wire, or the unsigned subtractions would wrap. On a length that runs
// past the end, at has already moved by 4 and text is untouched.
bool takeText(const std::string& wire, size_t& at, std::string& text) {
  if (wire.size() - at < 4) return false;
  // Through unsigned char, so that a byte of 0x80 or more is not sign-extended over the others.
  const auto byte = [&](size_t i) { return uint32_t(static_cast<unsigned char>(wire[at + i])); };
  const uint32_t size = byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
  at += 4;
  // Compared with what is left, not as at + size, which could overflow where size_t is 32 bits.
  if (wire.size() - at < size) return false;
  text.assign(wire, at, size);
  at += size;
  return true;
}

}  // namespace

std::string problemsJson(const std::vector<Problem>& problems) {
  std::string out = "[";
  for (size_t i = 0; i < problems.size(); ++i) {
    const Problem& p = problems[i];
    std::string one = "{";
    member(one, "file", jsonString(p.file));
    member(one, "line", std::to_string(p.line));
    member(one, "question", std::to_string(p.question));
    member(one, "field", jsonString(p.field));
    member(one, "what", jsonString(p.what));
    member(one, "mend", jsonString(p.mend));
    member(one, "warning", p.warning ? "true" : "false");
    out += (i ? "," : "") + one + "}";
  }
  return out + "]";
}

std::string textsJson(const std::vector<std::string>& texts) {
  std::string out = "[";
  for (size_t i = 0; i < texts.size(); ++i) out += (i ? "," : "") + jsonString(texts[i]);
  return out + "]";
}

std::string sourceJson(const QuizSource& source) {
  std::string out = "{";
  for (const auto& key : kQuizTextKeys) member(out, key.name, textJson(source.*key.field));
  member(out, "codes", listJson(source.codes));
  std::string questions = "[";
  for (size_t i = 0; i < source.questions.size(); ++i) questions += (i ? "," : "") + questionJson(source.questions[i]);
  member(out, "question", questions + "]");
  return out + "}";
}

// A question's keys come on the wire with "q." before their name.
bool sourceOfWire(const std::string& wire, QuizSource& source) {
  // Whatever the caller's source held is dropped, even when the wire is empty.
  source = QuizSource{};
  size_t at = 0;
  std::string key, value;
  while (at < wire.size()) {
    if (!takeText(wire, at, key) || !takeText(wire, at, value)) return false;
    const SourceText text{value, 0};
    // Taken afresh for each pair, since adding a question may move the vector's elements. Null
    // before the first "question", so "q." keys that come earlier are ignored.
    SourceQuestion* q = source.questions.empty() ? nullptr : &source.questions.back();
    if (key == "question") source.questions.emplace_back();
    else if (key == "codes") source.codes.push_back(text);
    else if (q && key == "q.answers") q->answers.push_back(text);
    else if (q && key == "q.accept") q->accept.emplace_back();
    else if (q && key == "q.accept+" && !q->accept.empty()) q->accept.back().push_back(text);
    // A key that matched above finds nothing here unless a table also lists it; a repeated key
    // keeps its last value.
    for (const auto& k : kQuizTextKeys) {
      if (key == k.name) source.*k.field = text;
    }
    for (const auto& k : kQuestionTextKeys) {
      if (q && key == "q." + std::string(k.name)) q->*k.field = text;
    }
  }
  return true;
}
