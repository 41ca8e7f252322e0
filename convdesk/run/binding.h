// The translator library of a run: loaded from the program's own directory
// by the name in the translator row, its entry point resolved by name.
#pragma once
#include <os2.h>
#include "contract.h"

struct TRANSLATORBINDING {
  HMODULE Module;           // 0 when not loaded
  PTRANSLATOR_ENTRY Entry;  // NULL when not resolved
};

extern TRANSLATORBINDING Translator;

// Loads the library and resolves its entry point. On failure shows message
// 9 (the library's full name in upper case) or 10 (the entry point's name),
// owned by progress, and returns FALSE; the module may then still be loaded.
BOOL BindTranslator(HWND progress);

// Frees the library if it was loaded.
void FreeTranslator(void);
