// Built-in names of resource scripts: style, class and colour constants.
#pragma once
#include <string>

namespace rc {

// The value of a platform constant (WS_VISIBLE, SS_TEXT, DT_CENTER,
// PP_FONTNAMESIZE, DID_OK ...); false for an unknown name.
bool builtin_value(const std::string& name, long long* value);
// The class number of a predefined window class name (WC_BUTTON -> 3).
bool builtin_class(const std::string& name, unsigned* class_number);

}  // namespace rc
