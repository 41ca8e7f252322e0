// The translator table (string 22): for each translation type the target
// extension, the library file and its entry point.
#pragma once
#include <os2.h>

// Parses the row of RunRequest.TranType into RunRequest.TranslatorRow.
// Returns 1, or 0 for a type without a row or a field that is too long; the
// row is then empty (no library, no entry point).
LONG SelectTranslatorRow(void);

// The same on a table text given by the caller.
LONG ParseTranslatorRow(PCSZ table, LONG type);
