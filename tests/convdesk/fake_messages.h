// A recording stand-in for the translator's message boxes, texts and wait pointer,
// so the path and file name rules can be tested without a window.
#pragma once
#include <string>
#include <vector>

struct RecordedMessage {
  unsigned long id;
  std::string text;  // the message as the user would read it
};

extern std::vector<RecordedMessage> RecordedMessages;
extern int WaitPointerDepth;
extern std::string TranslatorTableText;  // what LoadText gives for string 22  // ShowWaitPointer minus RestorePointer calls
