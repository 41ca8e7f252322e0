// The resource compiler's front end: statements of a script to resources
// (type, id, bytes).
#pragma once
#include <set>
#include <string>
#include <vector>

#include "lexer.h"

namespace rc {

struct Resource {
  unsigned m_type = 0;
  unsigned m_id = 0;
  std::vector<unsigned char> m_bytes;
};

struct CompileResult {
  std::vector<Resource> m_resources;
  std::set<std::string> m_files;  // every file read: script, includes, resource files
};

// Compiles the script that lexer has open; stops the program with a
// message naming the file and line on the first error.
CompileResult compile_script(Lexer& lexer);

}  // namespace rc
