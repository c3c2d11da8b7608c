// The tests' message seam: nothing is shown, everything is kept.
#include "message_recorder.h"

#include "core/message_seam.h"

std::vector<RecordedMessage>& recordedMessages() {
  static std::vector<RecordedMessage> messages;
  return messages;
}

std::function<void()>& whileMessageShows() {
  static std::function<void()> action;
  return action;
}

void showMessage(const char* text, const char* caption) {
  recordedMessages().push_back({text, caption});
  if (whileMessageShows()) whileMessageShows()();
}
