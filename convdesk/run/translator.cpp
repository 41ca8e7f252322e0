// Selection of the translator table row for a translation type.
#include "translator.h"
#include "../shell/messages.h"
#include "../shell/request.h"
#include <string.h>

// Copies characters up to stop into field (cbField bytes including the zero);
// fails when cbField characters pass without meeting it. Advances *p past it.
static BOOL CopyField(PCSZ* p, CHAR stop, PSZ field, LONG cbField)
{
  LONG n = 0;
  while ((*p)[n] != stop) {
    if ((*p)[n] == 0 || n == cbField - 1) {
      field[n] = 0;
      return FALSE;
    }
    field[n] = (*p)[n];
    n++;
  }
  field[n] = 0;
  *p += n + 1;
  return TRUE;
}

static LONG ParseRow(PCSZ table, LONG type, TRANSLATORROW* row)
{
  PCSZ p = table;
  for (LONG n = type; n != 0; p++) {
    if (n < 0 || *p == 0) return 0;
    if (*p == '|') n--;
  }
  if (!CopyField(&p, ',', row->TargetExt, sizeof row->TargetExt)) return 0;
  if (!CopyField(&p, ',', row->Library, sizeof row->Library)) return 0;
  if (!CopyField(&p, '|', row->EntryPoint, sizeof row->EntryPoint)) return 0;
  return 1;
}

LONG ParseTranslatorRow(PCSZ table, LONG type)
{
  TRANSLATORROW* row = &RunRequest.TranslatorRow;
  memset(row, 0, sizeof *row);
  if (ParseRow(table, type, row)) return 1;
  // A row that does not parse names no library at all, so that a run
  // cannot go on with the last good row's library.
  memset(row, 0, sizeof *row);
  return 0;
}

LONG SelectTranslatorRow(void)
{
  CHAR table[CCH_MESSAGE];
  LoadText(IDS_TRANSLATOR_TABLE, table, sizeof table);
  return ParseTranslatorRow(table, RunRequest.TranType);
}
