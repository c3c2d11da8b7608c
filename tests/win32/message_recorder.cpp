// The tests' messages: nothing is shown, everything is kept.
#include "message_recorder.h"

#include "windows/test_seams.h"

namespace {

void recordMessage(const char* text, const char* caption) {
  recordedMessages().push_back({text, caption});
  if (whileMessageShows()) whileMessageShows()();
}

// Before any test runs: a real message box would wait for a click forever.
[[maybe_unused]] const bool recorderInstalled = (setMessageShowerForTest(recordMessage), true);

}  // namespace

std::vector<RecordedMessage>& recordedMessages() {
  static std::vector<RecordedMessage> messages;
  return messages;
}

std::function<void()>& whileMessageShows() {
  static std::function<void()> action;
  return action;
}
