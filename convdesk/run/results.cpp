// The result code table: library result plus the type's result base gives a
// lookup code; the first row with a negative lookup code ends the table and
// answers every code not found before it.
#include "results.h"

static const USHORT TranslationCodes[TRANSLATION_TYPES] = {0x0201, 0x0102, 0x1211, 0x1112};
static const LONG ResultBases[TRANSLATION_TYPES] = {0, 0, 500, 500};

struct RESULTROW {
  LONG Code;
  ULONG StringId;
};

static const RESULTROW ResultMessageTable[] = {
  {0, 0},     {1, 0},     {2, 100},   {21, 101},  {22, 101},  {23, 101},  {24, 101},  {25, 102},
  {26, 102},  {27, 102},  {28, 102},  {31, 108},  {41, 104},  {42, 105},  {43, 106},  {44, 107},
  {51, 109},  {91, 111},  {500, 0},   {501, 0},   {502, 100}, {521, 101}, {522, 101}, {523, 102},
  {524, 102}, {531, 108}, {541, 113}, {542, 114}, {551, 109}, {591, 111}, {-1, 110},
};

USHORT TranslationCodeOf(LONG type)
{
  return type >= 0 && type < TRANSLATION_TYPES ? TranslationCodes[type] : 0;
}

LONG ResultBaseOf(LONG type)
{
  return type >= 0 && type < TRANSLATION_TYPES ? ResultBases[type] : 0;
}

ULONG ResultReasonId(USHORT code, LONG base)
{
  LONG lookup = (LONG)code + base;
  const RESULTROW* row = ResultMessageTable;
  while (row->Code >= 0 && row->Code != lookup) row++;
  return row->StringId ? row->StringId : IDS_REASON_INVALID_FILE;
}
