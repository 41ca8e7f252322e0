// Binding of the translator library. It is always loaded by its full name
// in the program's directory, never found on a search path.
#include "binding.h"
#include "results.h"
#include "../shell/messages.h"
#include "../shell/pathrules.h"
#include "../shell/request.h"

TRANSLATORBINDING Translator;

static void UpperCase(PSZ text)
{
  for (; *text; text++)
    if (*text >= 'a' && *text <= 'z') *text = (CHAR)(*text - 'a' + 'A');
}

BOOL BindTranslator(HWND progress)
{
  Translator.Module = NULLHANDLE;
  Translator.Entry = NULL;
  CHAR name[CCH_DIRNAME];
  CopyText(name, sizeof name, RunRequest.TranslatorRow.Library);
  // A program path too long for the full name: the library counts as not
  // found, under the longest name that fits.
  BOOL fits = ProgramDirFile(name, sizeof name);
  CHAR failing[CCH_DIRNAME];
  if (!RunRequest.TranslatorRow.Library[0] || !fits || DosLoadModule(failing, sizeof failing, name, &Translator.Module) != NO_ERROR) {
    Translator.Module = NULLHANDLE;
    UpperCase(name);
    ShowMessage(progress, IDS_LIBRARY_NOT_FOUND, name);
    return FALSE;
  }
  PFN entry = NULL;
  APIRET rc = DosQueryProcAddr(Translator.Module, 0, RunRequest.TranslatorRow.EntryPoint, &entry);
  if (rc == ERROR_INVALID_HANDLE) {
    UpperCase(name);
    ShowMessage(progress, IDS_LIBRARY_NOT_FOUND, name);
    return FALSE;
  }
  if (rc != NO_ERROR || !entry) {
    ShowMessage(progress, IDS_PROCEDURE_NOT_FOUND, RunRequest.TranslatorRow.EntryPoint);
    return FALSE;
  }
  Translator.Entry = (PTRANSLATOR_ENTRY)(void*)entry;
  return TRUE;
}

void FreeTranslator(void)
{
  if (Translator.Module) DosFreeModule(Translator.Module);
  Translator.Module = NULLHANDLE;
  Translator.Entry = NULL;
}
