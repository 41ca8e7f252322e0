// Message texts bound into a program. A program lists its messages in a
// static table and binds it to a message file name with OS2_BIND_MESSAGES at
// namespace scope; the table is registered before main runs. DosGetMessage
// then looks a number up in the tables bound to that file first, and only
// then in the platform's shipped message file of the same name.
//
//   static const MSGBINDENTRY Msgs[] = {
//     {2, 'E', "The system cannot find the file specified.\r\n"},
//     {1049, 'I', "%1 file(s) copied.\r\n"},
//   };
//   OS2_BIND_MESSAGES("oso001.msg", Msgs);
//
// Texts are returned byte for byte as bound: line ends stay as written (give
// CR LF where the platform's messages have it), %1..%9 take the insertions,
// and a trailing %0 ends the text without a line end.
//
// Class: 'I' (information) and 'P' (prompt) texts come back exactly as bound.
// 'E' (error), 'W' (warning) and 'H' (help) texts come back behind the
// message id, as the platform's message service does: the component id of
// the file ("SYS" for oso001.msg, else the first three letters of the file
// name, upper-cased), four digits and ": ", e.g. "SYS0002: The system ...".
// That prefix is always MSGBIND_PREFIX_LEN bytes, so a program that shows the
// bare text of an error-class message skips that many bytes, or binds the
// message with class 'I'.
#pragma once
#include "os2/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct _MSGBINDENTRY {
  ULONG msgid;
  CHAR msgclass;  // 'E', 'W', 'H', 'I' or 'P'
  PCSZ text;
} MSGBINDENTRY, *PMSGBINDENTRY;

#define MSGBIND_PREFIX_LEN 9

// Registers a table for a message file name (compared without regard to case
// and to any directory part). The table must stay valid for the whole run.
// Later bindings of the same number take precedence over earlier ones.
APIRET MsgBindTable(PCSZ pszFile, const MSGBINDENTRY* pTable, ULONG cEntries);

#ifdef __cplusplus
}
#endif

#define OS2_MSGBIND_CAT2(a, b) a##b
#define OS2_MSGBIND_CAT(a, b) OS2_MSGBIND_CAT2(a, b)
#define OS2_BIND_MESSAGES(file, table)                                              \
  static const APIRET OS2_MSGBIND_CAT(os2_msgbind_, __LINE__) __attribute__((unused)) = \
      MsgBindTable((file), (table), (ULONG)(sizeof(table) / sizeof((table)[0])))
