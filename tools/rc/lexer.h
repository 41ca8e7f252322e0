// Reading resource scripts: a small preprocessor (#include, #define of
// object-like macros, #undef, #ifdef / #ifndef / #if 0|1 / #else / #endif)
// and the tokens of the script language. Included headers (*.h) contribute
// only their directives; their other lines are skipped, as C declarations
// mean nothing to the resource compiler.
#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace rc {

enum class TokenKind { end, identifier, number, string, punct };

struct Token {
  TokenKind m_kind = TokenKind::end;
  std::string m_text;       // identifier (upper and lower case kept), punctuation, or string bytes
  long long m_value = 0;    // numbers
  bool m_raw_bytes = false; // strings: holds \x escapes that bypass code page conversion
  std::vector<bool> m_converted;  // strings: per byte, whether it came from script text
  std::string m_file;
  int m_line = 0;
};

class Lexer {
 public:
  // include_dirs: searched after the including file's own directory.
  Lexer(std::vector<std::string> include_dirs, std::map<std::string, std::string> defines);
  bool open(const std::string& path);

  const Token& peek();
  Token next();
  bool at_end() { return peek().m_kind == TokenKind::end; }

  // Every file read (the script, its includes); for the dependency file.
  const std::set<std::string>& files_read() const { return m_files_read; }
  // Finds a file named in the script (resource files), as for #include.
  bool find_file(const std::string& name, const std::string& from_file, std::string* path);

  // Stops with "file:line: message" on standard error (exit code 1).
  [[noreturn]] void fail(const Token& at, const std::string& message);

 private:
  struct Source {
    std::string m_path;
    std::vector<std::string> m_lines;
    size_t m_line = 0;
    bool m_header = false;
    int m_depth_at_open = 0;
  };
  bool read_line(std::string* line, std::string* file, int* number);
  void directive(const std::string& line, const std::string& file, int number);
  void tokenize(const std::string& line, const std::string& file, int number);
  void expand(Token token, int depth);
  bool active() const;

  std::vector<std::string> m_include_dirs;
  std::map<std::string, std::string> m_defines;
  std::vector<std::unique_ptr<Source>> m_stack;
  std::vector<Token> m_pending;  // tokens of the current line, front first
  size_t m_pending_at = 0;
  std::vector<std::pair<bool, bool>> m_conditions;  // (this branch active, some branch taken)
  std::set<std::string> m_files_read;
  Token m_end;
};

}  // namespace rc
