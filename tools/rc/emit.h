// The compiler's back end: a C++ source that holds the resources as byte
// arrays and registers them with the platform when the program starts.
#pragma once
#include <string>

#include "compiler.h"

namespace rc {

std::string generated_source(const CompileResult& result, const std::string& script_name);

}  // namespace rc
