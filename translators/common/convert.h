// One conversion of a container file between its Windows and OS/2 editions,
// streamed through two fixed buffers. The libraries turn the outcome into
// their own result codes.
#pragma once
#include <os2.h>

#include "container.h"

// Outcomes of ConvertFile. With CV_SOURCE_OPEN, CV_SOURCE_READ,
// CV_TARGET_OPEN and CV_TARGET_WRITE, Rc holds the platform's error code
// (ERROR_DISK_FULL for a write that wrote less than asked).
enum {
  CV_DONE,
  CV_CANCELLED,       // the progress window answered 1
  CV_NO_MEMORY,       // buffers or record lengths not allocated, or too many records
  CV_SOURCE_OPEN,
  CV_SOURCE_READ,
  CV_BAD_SOURCE,      // not a file of the source edition
  CV_DOS_EDITION,     // the product's DOS edition
  CV_DOS_FORMULA,     // the product's DOS formula edition
  CV_PASSWORD,
  CV_RECORD_SIZE,     // a record longer than the product allows
  CV_TARGET_OPEN,
  CV_TARGET_WRITE
};

typedef struct _CONVERTRESULT {
  int Status;
  APIRET Rc;
} CONVERTRESULT;

// Converts source to target: to the OS/2 edition when ToOs2, else to the
// Windows edition. The whole source is checked before the target is
// created; a target that was created and then failed, or was cancelled, is
// deleted. Progress goes to the window as CMD_PROGRESS commands adding up to
// twice the source's size on success.
CONVERTRESULT ConvertFile(HWND progress, PCSZ source, PCSZ target, PCPRODUCTFORMAT format, BOOL ToOs2);

// Classes of the platform's open errors, as the libraries report them.
BOOL NotFoundError(APIRET rc);  // the file, its directory or drive is missing, or the name is invalid
BOOL SharingError(APIRET rc);   // another open of the file forbids this one
