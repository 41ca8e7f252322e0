// Recording stand-ins for ShowMessage and the wait pointer. The formats are
// those of the string table entries the rules use.
#include "fake_messages.h"
#include <os2.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include "busy.h"
#include "messages.h"

// Keeps what the tested code tells the user in globals that tests read back. ShowMessage formats
// its arguments through FormatOf and appends id and text to RecordedMessages, while the pointer
// calls move a counter that returns to zero when they are balanced. Nothing here resets these
// globals.
std::vector<RecordedMessage> RecordedMessages;
int WaitPointerDepth;
std::string TranslatorTableText =
    ".gdo,gwconv.dll,Translate|.gdw,gwconv.dll,Translate|.dko,dkconv.dll,DKS_Translate|.dkw,dkconv.dll,DKS_Translate|";

static const char* FormatOf(ULONG id)
{
  switch (id) {
  case 4: return "Cannot find directory '%s'";
  case 5: return "Invalid file name '%s'";
  case 6: return "The file '%s' does not exist";
  case 7: return "Please select files in the same directory";
  case 21: return "Too many files selected. Please deselect some files and retry";
  default: return "?";
  }
}

ULONG ShowMessage(HWND, ULONG id, ...)
{
  char text[512];
  va_list args;
  va_start(args, id);
  vsnprintf(text, sizeof text, FormatOf(id), args);
  va_end(args);
  RecordedMessages.push_back({id, text});
  return 1;
}

LONG LoadText(ULONG id, PSZ buf, LONG cbBuf)
{
  // Any id but 22 gives an empty text, so a caller sees length 0 for it.
  const char* text = id == 22 ? TranslatorTableText.c_str() : "";
  snprintf(buf, (size_t)cbBuf, "%s", text);
  return (LONG)strlen(buf);
}

HPOINTER ShowWaitPointer(void)
{
  WaitPointerDepth++;
  return 7;
}

void RestorePointer(HPOINTER)
{
  WaitPointerDepth--;
}
