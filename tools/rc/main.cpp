// rc: compiles a resource script into a C++ source linked into the program.
//
//   rc [-I dir]... [-D NAME[=VALUE]]... [--depfile FILE] -o OUT.cpp SCRIPT.rc
//
// The output is written to a temporary file and renamed into place, so a
// failed run leaves an earlier output untouched. Exit code 0, or 1 with a
// message naming the file and line.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>
#include <unistd.h>

#include "compiler.h"
#include "emit.h"
#include "lexer.h"

namespace {

int usage() {
  std::fprintf(stderr, "usage: rc [-I dir]... [-D NAME[=VALUE]]... [--depfile FILE] -o OUT.cpp SCRIPT.rc\n");
  return 1;
}

bool write_file(const std::string& path, const std::string& contents) {
  std::string temp = path + ".tmp" + std::to_string(getpid());
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << contents;
    out.close();
    if (!out) {
      std::remove(temp.c_str());
      return false;
    }
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

std::string escape_make(const std::string& path) {
  std::string out;
  for (char c : path) {
    if (c == ' ' || c == '#') out += '\\';
    if (c == '$') out += '$';
    out += c;
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> include_dirs;
  std::map<std::string, std::string> defines;
  std::string output, depfile, script;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string* into) {
      if (i + 1 >= argc) return false;
      *into = argv[++i];
      return true;
    };
    std::string v;
    if (a == "-I" && value(&v)) {
      include_dirs.push_back(v);
    } else if (a.rfind("-I", 0) == 0 && a.size() > 2) {
      include_dirs.push_back(a.substr(2));
    } else if (a == "-D" && value(&v)) {
      size_t eq = v.find('=');
      defines[v.substr(0, eq)] = eq == std::string::npos ? "1" : v.substr(eq + 1);
    } else if (a == "-o" && value(&v)) {
      output = v;
    } else if (a == "--depfile" && value(&v)) {
      depfile = v;
    } else if (!a.empty() && a[0] != '-' && script.empty()) {
      script = a;
    } else {
      return usage();
    }
  }
  if (output.empty() || script.empty()) return usage();
  rc::Lexer lexer(include_dirs, defines);
  if (!lexer.open(script)) {
    std::fprintf(stderr, "rc: cannot read %s\n", script.c_str());
    return 1;
  }
  rc::CompileResult result = rc::compile_script(lexer);
  std::string name = script.substr(script.rfind('/') == std::string::npos ? 0 : script.rfind('/') + 1);
  if (!write_file(output, rc::generated_source(result, name))) {
    std::fprintf(stderr, "rc: cannot write %s\n", output.c_str());
    return 1;
  }
  if (!depfile.empty()) {
    std::string deps = escape_make(output) + ":";
    for (const std::string& f : result.m_files) deps += " \\\n  " + escape_make(f);
    deps += "\n";
    if (!write_file(depfile, deps)) {
      std::fprintf(stderr, "rc: cannot write %s\n", depfile.c_str());
      return 1;
    }
  }
  return 0;
}
