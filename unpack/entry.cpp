// One entry: name, list or dump, create, restore.
#include "entry.h"

#include <stdio.h>
#include <string.h>

#include "copy.h"
#include "decompress.h"
#include "messages.h"
#include "naming.h"
#include "paths.h"
#include "unpack_run.h"

// Carries one entry, packed or plain, from its name to a restored file. The target name is formed
// first, then dumped, listed or announced as the run state asks, and only a real restore goes on
// to create the target and fill it. The decompressor calls back into ProcessEntry with
// prepare_only set to get the target of a following entry, so one call can lead to others through
// DecompressEntry.
FILEFINDBUF3 FoundFile;

// The flag is cleared with the close, so a second call does nothing rather than closing a handle
// number that may by then belong to another file.
void ClosePacked() {
  if (!Run.packed_open) return;
  DosClose(Run.packed);
  Run.packed_open = 0;
}

void ClosePackedUnlessMulti() {
  if (!Run.multi_entry) ClosePacked();
}

// One dump line: fmt holds one %lx (hexadecimal) or %ld (decimal, the
// field taken as a signed number, as the dump always printed them).
static void DumpLine(PCSZ fmt, ULONG value) {
  CHAR line[64];
  // The cast must match the conversion in fmt: 0xFFFFFFFF prints as ffffffff under %lx but as -1
  // under %ld.
  if (strstr(fmt, "%lx") != NULL)
    snprintf(line, sizeof line, fmt, (unsigned long)value);
  else
    snprintf(line, sizeof line, fmt, (long)(LONG)value);
  WriteOut(line, 1);
}

static void DumpHeader(const pack_header* h, int kind) {
  if (kind != ENTRY_PACKED) {
    WriteOut("", 1);
    return;
  }
  DumpLine("->pack_flag = 0x%lx", h->pack_flag);
  if (h->ver == PACK_VER_13) {
    WriteOut("->ver = 1.3", 1);
    DumpLine("->date = 0x%lx", h->date);
    DumpLine("->time = 0x%lx", h->time);
    DumpLine("->attribute = 0x%lx", h->attribute);
    DumpLine("->ea_offset = 0x%lx", h->ea_offset);
    DumpLine("->flags = %ld", h->flags);
  } else if (h->ver == PACK_VER_20) {
    WriteOut("->ver = 2.0", 1);
    DumpLine("->date = 0x%lx", h->date);
    DumpLine("->time = 0x%lx", h->time);
    DumpLine("->attribute = 0x%lx", h->attribute);
    DumpLine("->flags = %ld", h->flags);
    DumpLine("->ea_offset = 0x%lx", h->ea_offset);
    DumpLine("->file_size = %ld", h->file_size);
    DumpLine("->next_file_offset = 0x%lx", h->next_file_offset);
    DumpLine("->filename_length = %ld", h->filename_length);
  } else {
    WriteOut("->ver = 1.1, 1.2", 1);
    DumpLine("->date = 0x%lx", h->date);
    DumpLine("->time = 0x%lx", h->time);
    DumpLine("->attribute = 0x%lx", h->attribute);
  }
  WriteOut("->file_name = ", 0);
  WriteName(h->file_name, 1);
  WriteOut("", 1);
}

LONG ProcessEntry(const pack_header* h, int kind, int prepare_only, HFILE* out) {
  if (Run.status != STATUS_OK) return Run.status;
  int requested = 0;
  LONG st = FormTarget(h, kind, FoundFile.achName, &requested);
  if (st != STATUS_OK) return st;
  if (Run.header_dump) DumpHeader(h, kind);
  if (Run.list && kind == ENTRY_PACKED) {
    WriteNameLine("->", Run.entry_target);
    ClosePackedUnlessMulti();
    return Run.status;
  }
  if ((!Run.list && !Run.header_dump && !Run.single_file) ||
      (Run.single_file && !Run.header_dump && requested)) {
    WriteNameLine("- ", Run.entry_target);
  }
  // A plain file under list ends here without a line of its own. Nothing past this point runs for
  // a listing, a dump or an unrequested name, so no target is created for them.
  if (Run.status != STATUS_OK || Run.list || Run.header_dump || (Run.single_file && !requested))
    return Run.status;
  HFILE target = 0;
  st = CreateTarget(h, kind, &target);
  if (st != STATUS_OK) return st;
  // The open handle passes to the caller; *out is set on this path alone.
  if (prepare_only) {
    *out = target;
    return STATUS_OK;
  }
  if (kind == ENTRY_PACKED) {
    int resume = 0;
    // Starts as this header's own link and is replaced by that of the last header the run handled,
    // so the walk skips entries already restored.
    ULONG next = h->next_file_offset;
    DecompressEntry(Run.packed, target, 0, Run.single_file, h, &next, &resume, &Run.unpacked);
    Run.walk_next_offset = next;
    Run.walk_resume = resume;
  } else {
    CopyPlainFile(Run.packed, target);
    // Marks the plain file as closed, so that a later ClosePacked leaves its handle alone.
    Run.packed_open = 0;
  }
  return Run.status;
}
