// Records the messages the code under test would show, in place of boxes.
#pragma once

#include <string>
#include <vector>

struct RecordedMessage {
  std::string text;
  std::string caption;
};

std::vector<RecordedMessage>& recordedMessages();
