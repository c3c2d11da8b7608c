// Records the messages the code under test would show, in place of boxes.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct RecordedMessage {
  std::string text;
  std::string caption;
};

std::vector<RecordedMessage>& recordedMessages();
// Run inside each recorded message, where a real message box would run its
// own loop (and take the focus); empty unless a test sets it.
std::function<void()>& whileMessageShows();
