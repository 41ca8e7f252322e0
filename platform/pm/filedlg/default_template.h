// The standard file dialog's own template, for dialogs without FDS_CUSTOM.
#pragma once
#include <os2.h>

#include <vector>

namespace os2::fdlg {

// Fills storage with a compiled template (ids DID_FILENAME_ED ...,
// DID_OK, DID_CANCEL, DID_HELP_PB) and returns its bytes.
const void* default_template(const char* title, bool help_button, std::vector<uint32_t>* storage);

}  // namespace os2::fdlg
