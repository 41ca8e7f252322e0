// Programs and modules: starting child programs, loading shared libraries,
// the program's own name and its information blocks.
#pragma once
#include <os2.h>

#include <string>
#include <vector>

namespace os2 {

APIRET exec_program(PCHAR fail_name, LONG cb_fail, ULONG flags, PCSZ args, PCSZ env, PRESULTCODES res, PCSZ name);
APIRET kill_process(ULONG action, PID pid);

// Splits an argument tail into words the way the platform's C runtime does:
// blanks and tabs separate, double quotes group and are dropped, and
// backslashes are literal except before a double quote (2n backslashes and
// a quote: n backslashes and a quote that groups; 2n+1: n and a literal quote).
void split_tail(const std::string& tail, std::vector<std::string>* words);

APIRET module_load(PSZ fail_name, ULONG cb_fail, PCSZ name, PHMODULE out);
APIRET module_proc(HMODULE h, ULONG ordinal, PCSZ name, PFN* out);
APIRET module_free(HMODULE h);
APIRET module_name(HMODULE h, ULONG cb, PCHAR out);
APIRET module_handle(PCSZ name, PHMODULE out);

// The program's full name in the platform's form ("" when no drive holds it).
std::string program_os2_name();
APIRET info_blocks(PTIB* tib, PPIB* pib);

}  // namespace os2
