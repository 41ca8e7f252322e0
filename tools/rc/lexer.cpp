// The preprocessor and tokenizer of resource scripts.
#include "lexer.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace rc {
namespace {

// Turns a script and its includes into a stream of tokens, one line at a time. open() loads a
// whole file with its comments removed and puts it on a stack; peek() takes the next line from the
// top file, carries out directives, and splits other lines into m_pending with macros expanded. An
// include just pushes another file, so reading carries on there and returns to the outer file when
// it ends. Conditions and macros are shared by all files on the stack. A reference from peek()
// holds until a later call reads another line, so callers that read on need a copy.
constexpr int k_max_include_depth = 32;
// A macro that leads back to itself, such as #define A A, is stopped here with an error instead of
// being left as a name.
constexpr int k_max_expansion_depth = 32;

std::string directory_of(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

bool is_file(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool ends_with(const std::string& s, const char* tail) {
  size_t n = std::char_traits<char>::length(tail);
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

std::string trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

// Removes a // comment and /* */ comments within one line (block comments
// spanning lines are handled by the caller).
std::string strip_comments(const std::string& line, bool* in_block) {
  std::string out;
  bool in_string = false;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (*in_block) {
      if (c == '*' && i + 1 < line.size() && line[i + 1] == '/') {
        *in_block = false;
        ++i;
      }
      continue;
    }
    // Inside a string, comment marks are plain text. The character after a backslash is copied at
    // once, so \" does not end the string.
    if (in_string) {
      out += c;
      if (c == '\\' && i + 1 < line.size()) out += line[++i];
      else if (c == '"') in_string = false;
      continue;
    }
    if (c == '"') in_string = true;
    if (c == '/' && i + 1 < line.size() && line[i + 1] == '/') break;
    if (c == '/' && i + 1 < line.size() && line[i + 1] == '*') {
      *in_block = true;
      ++i;
      out += ' ';
      continue;
    }
    out += c;
  }
  return out;
}

}  // namespace

Lexer::Lexer(std::vector<std::string> include_dirs, std::map<std::string, std::string> defines)
    : m_include_dirs(std::move(include_dirs)), m_defines(std::move(defines)) {}

// Ends the program, so the code after a call may rely on the tested condition.
void Lexer::fail(const Token& at, const std::string& message) {
  if (at.m_file.empty())
    std::fprintf(stderr, "rc: %s\n", message.c_str());
  else
    std::fprintf(stderr, "%s:%d: %s\n", at.m_file.c_str(), at.m_line, message.c_str());
  std::exit(1);
}

bool Lexer::open(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  auto source = std::make_unique<Source>();
  source->m_path = path;
  // In a .h file read_line() blanks all lines but directives, so a header shared with C code
  // supplies its directives and nothing else.
  source->m_header = ends_with(path, ".h");
  // read_line() compares this with the count at the file's end, so an #if has to be closed in the
  // file that opened it.
  source->m_depth_at_open = static_cast<int>(m_conditions.size());
  std::string line;
  bool in_block = false;
  while (std::getline(in, line)) {
    // Joined continuation lines keep their line numbers roughly right.
    while (!line.empty() && line.back() == '\\' && !in_block) {
      std::string more;
      if (!std::getline(in, more)) break;
      line.pop_back();
      line += more;
      source->m_lines.push_back("");
    }
    source->m_lines.push_back(strip_comments(line, &in_block));
  }
  m_files_read.insert(path);
  m_stack.push_back(std::move(source));
  return true;
}

// The directory of the naming file comes first, then the include directories in order; the first
// regular file wins. An absolute name is tried as it stands, and *path is then set even when the
// result is false.
bool Lexer::find_file(const std::string& name, const std::string& from_file, std::string* path) {
  if (!name.empty() && name[0] == '/') {
    *path = name;
    return is_file(name);
  }
  std::vector<std::string> dirs;
  if (!from_file.empty()) dirs.push_back(directory_of(from_file));
  dirs.insert(dirs.end(), m_include_dirs.begin(), m_include_dirs.end());
  for (const std::string& dir : dirs) {
    std::string candidate = dir + "/" + name;
    if (is_file(candidate)) {
      *path = candidate;
      return true;
    }
  }
  return false;
}

bool Lexer::active() const {
  for (const auto& c : m_conditions)
    if (!c.first) return false;
  return true;
}

bool Lexer::read_line(std::string* line, std::string* file, int* number) {
  while (!m_stack.empty()) {
    Source& s = *m_stack.back();
    if (s.m_line < s.m_lines.size()) {
      *line = s.m_lines[s.m_line++];
      *file = s.m_path;
      *number = static_cast<int>(s.m_line);
      m_end.m_file = s.m_path;
      m_end.m_line = *number;
      if (s.m_header && trim(*line).rfind("#", 0) != 0) {
        line->clear();  // a header's C lines are skipped
      }
      return true;
    }
    if (static_cast<int>(m_conditions.size()) != s.m_depth_at_open) {
      Token at;
      at.m_file = s.m_path;
      at.m_line = static_cast<int>(s.m_lines.size());
      fail(at, "#if without #endif");
    }
    m_stack.pop_back();
  }
  return false;
}

// Conditionals are handled ahead of the active() test because those inside a skipped part must
// still be counted; otherwise an inner #endif would close the outer #if.
void Lexer::directive(const std::string& text, const std::string& file, int number) {
  Token at;
  at.m_file = file;
  at.m_line = number;
  std::istringstream in(trim(text).substr(1));
  std::string word;
  in >> word;
  std::string rest;
  std::getline(in, rest);
  rest = trim(rest);
  if (word == "ifdef" || word == "ifndef") {
    bool defined = m_defines.count(rest) != 0;
    bool on = word == "ifdef" ? defined : !defined;
    // The pair holds whether this part is read and whether a part has been read already. After #if
    // 0 it is {false, false}, and #else makes it {true, true}; a further #else gives {false,
    // true}.
    m_conditions.push_back({on, on});
    return;
  }
  if (word == "if") {
    if (rest != "0" && rest != "1") fail(at, "#if takes only 0 or 1 here");
    bool on = rest == "1";
    m_conditions.push_back({on, on});
    return;
  }
  if (word == "else") {
    if (m_conditions.empty()) fail(at, "#else without #if");
    m_conditions.back().first = !m_conditions.back().second;
    m_conditions.back().second = true;
    return;
  }
  if (word == "endif") {
    if (m_conditions.empty()) fail(at, "#endif without #if");
    m_conditions.pop_back();
    return;
  }
  if (!active()) return;
  if (word == "define") {
    size_t end = 0;
    while (end < rest.size() && (std::isalnum(static_cast<unsigned char>(rest[end])) || rest[end] == '_')) ++end;
    if (end == 0) fail(at, "#define needs a name");
    // A parenthesis directly behind the name means parameters; #define A (1) has a space there and
    // is stored with the value (1).
    if (end < rest.size() && rest[end] == '(') fail(at, "macros with arguments are not supported");
    // The value is kept as text and tokenized at each use, so a name in it takes the meaning it
    // has then.
    m_defines[rest.substr(0, end)] = trim(rest.substr(end));
    return;
  }
  if (word == "undef") {
    m_defines.erase(rest);
    return;
  }
  if (word == "include") {
    if (rest.size() < 2 || !((rest.front() == '"' && rest.back() == '"') || (rest.front() == '<' && rest.back() == '>')))
      fail(at, "#include needs \"file\" or <file>");
    std::string name = rest.substr(1, rest.size() - 2);
    // The platform's own headers: their names are built in already.
    if (name == "os2.h" || name.rfind("os2/", 0) == 0) return;
    std::string path;
    if (!find_file(name, file, &path)) fail(at, "cannot find include file \"" + name + "\"");
    // The script itself counts, so at most 32 files are open at once; this also ends a header that
    // includes itself without a guard.
    if (static_cast<int>(m_stack.size()) >= k_max_include_depth) fail(at, "includes nested too deeply");
    if (!open(path)) fail(at, "cannot read include file \"" + path + "\"");
    return;
  }
  if (word == "pragma" || word.empty()) return;
  fail(at, "unknown directive #" + word);
}

void Lexer::expand(Token token, int depth) {
  if (token.m_kind == TokenKind::identifier) {
    auto it = m_defines.find(token.m_text);
    if (it != m_defines.end()) {
      if (depth >= k_max_expansion_depth) fail(token, "macro " + token.m_text + " expands without end");
      std::vector<Token> saved;
      // tokenize() appends to m_pending, so the tokens already there are set aside while the
      // macro's value is split, then put back. The new tokens carry the position of the use, not
      // of the #define.
      saved.swap(m_pending);
      size_t saved_at = m_pending_at;
      m_pending_at = 0;
      tokenize(it->second, token.m_file, token.m_line);
      std::vector<Token> produced;
      produced.swap(m_pending);
      m_pending.swap(saved);
      m_pending_at = saved_at;
      for (Token& t : produced) expand(t, depth + 1);
      return;
    }
  }
  m_pending.push_back(std::move(token));
}

void Lexer::tokenize(const std::string& line, const std::string& file, int number) {
  size_t i = 0;
  while (i < line.size()) {
    unsigned char c = static_cast<unsigned char>(line[i]);
    Token t;
    t.m_file = file;
    t.m_line = number;
    if (std::isspace(c)) {
      ++i;
      continue;
    }
    if (std::isalpha(c) || c == '_') {
      size_t j = i;
      while (j < line.size() && (std::isalnum(static_cast<unsigned char>(line[j])) || line[j] == '_')) ++j;
      t.m_kind = TokenKind::identifier;
      t.m_text = line.substr(i, j - i);
      i = j;
    } else if (std::isdigit(c)) {
      size_t j = i;
      // A leading 0 does not mean octal: 010 is ten.
      int base = 10;
      if (c == '0' && i + 1 < line.size() && (line[i + 1] == 'x' || line[i + 1] == 'X')) {
        base = 16;
        j += 2;
      }
      size_t digits_at = j;
      while (j < line.size() && std::isxdigit(static_cast<unsigned char>(line[j])) &&
             (base == 16 || std::isdigit(static_cast<unsigned char>(line[j]))))
        ++j;
      if (j == digits_at) fail(t, "malformed number");
      t.m_kind = TokenKind::number;
      t.m_value = std::strtoll(line.substr(digits_at, j - digits_at).c_str(), nullptr, base);
      t.m_text = line.substr(i, j - i);
      while (j < line.size() && (line[j] == 'L' || line[j] == 'l' || line[j] == 'U' || line[j] == 'u')) ++j;
      if (j < line.size() && (std::isalnum(static_cast<unsigned char>(line[j])) || line[j] == '_'))
        fail(t, "malformed number");
      i = j;
    } else if (c == '"') {
      t.m_kind = TokenKind::string;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char d = line[i++];
        if (d == '"') {
          if (i < line.size() && line[i] == '"') {  // "" is one quote
            t.m_text += '"';
            t.m_converted.push_back(true);
            ++i;
            continue;
          }
          closed = true;
          break;
        }
        if (d == '\\' && i < line.size()) {
          char e = line[i++];
          int byte = -1;
          switch (e) {
            case 'n': byte = '\n'; break;
            case 't': byte = '\t'; break;
            case 'r': byte = '\r'; break;
            case 'a': byte = '\a'; break;
            case '\\': byte = '\\'; break;
            case '"': byte = '"'; break;
            case 'x': {
              // At most two digits are taken, so \x414 is the byte 0x41 followed by the character
              // 4. The flag false keeps the byte out of the code page conversion.
              size_t j = i;
              while (j < line.size() && j < i + 2 && std::isxdigit(static_cast<unsigned char>(line[j]))) ++j;
              if (j == i) fail(t, "\\x needs hex digits");
              t.m_text += static_cast<char>(std::strtol(line.substr(i, j - i).c_str(), nullptr, 16));
              t.m_converted.push_back(false);
              t.m_raw_bytes = true;
              i = j;
              continue;
            }
            default:  // any other backslash stays as written
              t.m_text += '\\';
              t.m_converted.push_back(true);
              // Steps back so that the next character is read again as an ordinary one: \d yields
              // a backslash and d.
              --i;
              continue;
          }
          t.m_text += static_cast<char>(byte);
          t.m_converted.push_back(true);
          continue;
        }
        t.m_text += d;
        t.m_converted.push_back(true);
      }
      if (!closed) fail(t, "string not closed on its line");
    } else {
      t.m_kind = TokenKind::punct;
      t.m_text = std::string(1, static_cast<char>(c));
      if (std::string(",|()+-~{}").find(static_cast<char>(c)) == std::string::npos)
        fail(t, std::string("unexpected character '") + static_cast<char>(c) + "'");
      ++i;
    }
    m_pending.push_back(std::move(t));
  }
}

const Token& Lexer::peek() {
  while (m_pending_at >= m_pending.size()) {
    m_pending.clear();
    m_pending_at = 0;
    std::string line, file;
    int number = 0;
    if (!read_line(&line, &file, &number)) {
      m_end.m_kind = TokenKind::end;
      m_end.m_text.clear();
      return m_end;  // names the last line read
    }
    std::string t = trim(line);
    if (!t.empty() && t[0] == '#') {
      directive(t, file, number);
      continue;
    }
    // Skipped lines are dropped before they are split, so they may hold text that would not
    // tokenize.
    if (!active()) continue;
    std::vector<Token> raw;
    tokenize(line, file, number);
    // expand() fills m_pending itself, so the line's raw tokens are moved out first. When they all
    // expand to nothing, the loop reads on.
    raw.swap(m_pending);
    for (Token& tok : raw) expand(tok, 0);
  }
  return m_pending[m_pending_at];
}

Token Lexer::next() {
  Token t = peek();
  // The end token is not consumed, so further calls return it again.
  if (t.m_kind != TokenKind::end) ++m_pending_at;
  return t;
}

}  // namespace rc
