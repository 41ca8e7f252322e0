// The translation types' codes and the messages of the library results.
#pragma once
#include <os2.h>

// Messages of the run (string table).
#define IDS_LIBRARY_NOT_FOUND 9
#define IDS_PROCEDURE_NOT_FOUND 10
#define IDS_CREATE_THREAD_FAILED 11
#define IDS_REASON_NO_MEMORY 100
#define IDS_REASON_SOURCE_OPEN 101
#define IDS_REASON_TARGET_CREATE 102
#define IDS_REASON_TARGET_WRITE 108
#define IDS_REASON_INVALID_FILE 110
#define IDS_REASON_SAME_FILE 112

#define TRANSLATION_TYPES 4

// The translation code and the result base of a translation type (0 to 3);
// both 0 for any other type.
USHORT TranslationCodeOf(LONG type);
LONG ResultBaseOf(LONG type);

// The reason (string id) for a library result code with the type's result
// base, from the first matching row of the table; codes not in it give
// "Invalid file". Rows without a message of their own (500, 501) give
// "Invalid file" too.
ULONG ResultReasonId(USHORT code, LONG base);
