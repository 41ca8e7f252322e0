// Statements of resource scripts. The grammar follows the platform's
// resource scripts: STRINGTABLE, DLGTEMPLATE with one DIALOG and its
// controls, POINTER / ICON / BITMAP files, RESOURCE type id "file", and
// CODEPAGE. docs/rc.md describes it for script writers.
#include "compiler.h"

#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

#include <os2.h>

#include "dialog.h"
#include "symbols.h"

namespace rc {
namespace {

// Parses the statements of a resource script by recursive descent and collects them as records of
// type, id and bytes. run() reads a keyword and hands over to the statement's method, which pulls
// tokens from the shared lexer and ends in add(), where duplicates are refused. Dialogs are first
// gathered as a flat list of items that name their parent by index, then turned into bytes by
// dialog_bytes(). The code page is state that text() reads at each string, so CODEPAGE holds from
// its place in the script on. Errors go to Lexer::fail, which exits, so the parser has no recovery
// paths.
constexpr unsigned k_default_codepage = 850;
constexpr size_t k_max_file = 64u * 1024 * 1024;

// Compares without regard to the case of the token, so word itself must be given in capitals. The
// kind test keeps a quoted "END" from closing a block.
bool keyword_is(const Token& t, const char* word) {
  if (t.m_kind != TokenKind::identifier || t.m_text.size() != std::strlen(word)) return false;
  for (size_t i = 0; i < t.m_text.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(t.m_text[i])) != word[i]) return false;
  return true;
}

bool is_load_option(const Token& t) {
  for (const char* w : {"PRELOAD", "LOADONCALL", "MOVEABLE", "FIXED", "DISCARDABLE", "PURE", "IMPURE",
                        "SEGALIGN"})
    if (keyword_is(t, w)) return true;
  return false;
}

// Style of a control keyword: its class and default style.
struct ControlKind {
  const char* m_keyword;
  unsigned m_class_wc;
  // The script's style is ORed onto this, so taking a bit away needs NOT in the script.
  long long m_default_style;
  bool m_has_text;
};

const ControlKind k_controls[] = {
    {"LTEXT", 5, SS_TEXT | DT_LEFT | DT_TOP | WS_GROUP | WS_VISIBLE, true},
    {"CTEXT", 5, SS_TEXT | DT_CENTER | DT_TOP | WS_GROUP | WS_VISIBLE, true},
    {"RTEXT", 5, SS_TEXT | DT_RIGHT | DT_TOP | WS_GROUP | WS_VISIBLE, true},
    {"GROUPBOX", 5, SS_GROUPBOX | WS_GROUP | WS_VISIBLE, true},
    {"ENTRYFIELD", 6, ES_LEFT | WS_TABSTOP | WS_VISIBLE, true},
    {"LISTBOX", 7, WS_TABSTOP | WS_VISIBLE, false},
    {"COMBOBOX", 2, CBS_SIMPLE | WS_TABSTOP | WS_VISIBLE, true},
    {"PUSHBUTTON", 3, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, true},
    {"DEFPUSHBUTTON", 3, BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP | WS_VISIBLE, true},
    {"CHECKBOX", 3, BS_CHECKBOX | WS_TABSTOP | WS_VISIBLE, true},
    {"AUTOCHECKBOX", 3, BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE, true},
    {"RADIOBUTTON", 3, BS_RADIOBUTTON | WS_TABSTOP | WS_VISIBLE, true},
    {"AUTORADIOBUTTON", 3, BS_AUTORADIOBUTTON | WS_TABSTOP | WS_VISIBLE, true},
};

class Compiler {
 public:
  explicit Compiler(Lexer& lexer) : m_lexer(lexer) {}
  CompileResult run();

 private:
  Token expect_punct(const char* p);
  bool take_punct(const char* p);
  void expect_begin();
  bool take_end();
  long long atom();
  long long expression();
  // A style: terms joined by '|'; "NOT term" clears bits. Returns the bits
  // to set and, through clear, the bits to clear.
  long long style(long long* clear);
  unsigned id_value(const char* what, bool window_id = false);
  std::string text(const Token& t);
  std::string string_arg(const char* what);
  std::vector<unsigned char> file_bytes(const Token& at, const std::string& name);
  void skip_load_options();
  void add(const Token& at, unsigned type, unsigned id, std::vector<unsigned char> bytes);

  void string_table(const Token& at);
  void dialog_template(const Token& at);
  void dialog(std::vector<DialogItemSource>* items);
  void control_list(std::vector<DialogItemSource>* items, unsigned parent);
  bool control(std::vector<DialogItemSource>* items, unsigned parent);
  void id_and_box(DialogItemSource* item, const char* what);
  void item_options(DialogItemSource* item);
  void file_resource(const Token& at, unsigned type, bool png);
  void raw_resource(const Token& at);

  Lexer& m_lexer;
  // Used by text() and for the header of a dialog template. Strings already converted are not
  // touched by a later CODEPAGE.
  unsigned m_codepage = k_default_codepage;
  CompileResult m_result;
  std::map<std::pair<unsigned, unsigned>, bool> m_seen;
};

Token Compiler::expect_punct(const char* p) {
  Token t = m_lexer.next();
  if (t.m_kind != TokenKind::punct || t.m_text != p) m_lexer.fail(t, std::string("expected '") + p + "'");
  return t;
}

bool Compiler::take_punct(const char* p) {
  const Token& t = m_lexer.peek();
  if (t.m_kind == TokenKind::punct && t.m_text == p) {
    m_lexer.next();
    return true;
  }
  return false;
}

void Compiler::expect_begin() {
  Token t = m_lexer.next();
  if (!keyword_is(t, "BEGIN") && !(t.m_kind == TokenKind::punct && t.m_text == "{"))
    m_lexer.fail(t, "expected BEGIN");
}

// Takes END or }, whichever word opened the block. The end of input is reported here as a missing
// END, before a caller tries to read a statement from it.
bool Compiler::take_end() {
  const Token& t = m_lexer.peek();
  if (keyword_is(t, "END") || (t.m_kind == TokenKind::punct && t.m_text == "}")) {
    m_lexer.next();
    return true;
  }
  if (t.m_kind == TokenKind::end) m_lexer.fail(t, "END missing at the end of the script");
  return false;
}

// Reads one operand. The lexer delivers a sign as a token of its own, so - and ~ are applied here
// and bind tighter than the operators of expression(): -3 + 1 gives -2, and -(3 + 1) gives -4.
long long Compiler::atom() {
  Token t = m_lexer.next();
  if (t.m_kind == TokenKind::number) return t.m_value;
  if (t.m_kind == TokenKind::punct && t.m_text == "-") return -atom();
  if (t.m_kind == TokenKind::punct && t.m_text == "~") return ~atom();
  if (t.m_kind == TokenKind::punct && t.m_text == "(") {
    long long v = expression();
    expect_punct(")");
    return v;
  }
  if (t.m_kind == TokenKind::identifier) {
    long long v;
    // The lexer has already replaced macros, so a name that arrives here is either built in or an
    // error.
    if (builtin_value(t.m_text, &v)) return v;
    m_lexer.fail(t, "unknown name " + t.m_text);
  }
  m_lexer.fail(t, "expected a number");
}

// Works strictly from left to right with no precedence: 1 | 1 + 1 is (1 | 1) + 1 = 2, where C
// gives 3. Stops at the first token that is no operator and leaves it for the caller.
long long Compiler::expression() {
  long long v = atom();
  for (;;) {
    if (take_punct("|"))
      v |= atom();
    else if (take_punct("+"))
      v += atom();
    else if (take_punct("-"))
      v -= atom();
    else
      return v;
  }
}

// Unlike in expression(), + and - are worked out within a term before the terms are joined: 1 | 1
// + 1 gives 3. The bits after NOT are collected apart so that the caller can take them from a
// default style as well. *clear is reset at the start, so a second call with the same variable
// loses the first call's bits.
long long Compiler::style(long long* clear) {
  long long set = 0;
  *clear = 0;
  do {
    // NOT covers a single atom, so several bits need parentheses, as in NOT (A | B).
    if (keyword_is(m_lexer.peek(), "NOT")) {
      m_lexer.next();
      *clear |= atom();
    } else {
      long long v = atom();
      while (true) {
        if (take_punct("+"))
          v += atom();
        else if (take_punct("-"))
          v -= atom();
        else
          break;
      }
      set |= v;
    }
  } while (take_punct("|"));
  return set;
}

// Ids are 16-bit. Window ids may be written negative (-1 is 0xFFFF);
// resource types and ids may not.
unsigned Compiler::id_value(const char* what, bool window_id) {
  Token at = m_lexer.peek();
  long long v = expression();
  if (v > 0xFFFF || v < (window_id ? -32768 : 0)) m_lexer.fail(at, std::string(what) + " out of range");
  // The mask folds negative window ids into 16 bits: -1 becomes 0xFFFF and -32768 becomes 0x8000.
  return static_cast<unsigned>(v) & 0xFFFF;
}

// Script text is UTF-8; it becomes bytes of the script's code page. Bytes
// given as \x escapes are taken as they are.
std::string Compiler::text(const Token& t) {
  // m_converted holds one flag per byte of m_text. The loop cuts the text into runs of flagged
  // bytes, which are converted as a whole because a UTF-8 character can span several bytes, and
  // copies the unflagged bytes singly.
  std::string out;
  size_t i = 0;
  while (i < t.m_text.size()) {
    if (!t.m_converted[i]) {
      out += t.m_text[i++];
      continue;
    }
    size_t j = i;
    while (j < t.m_text.size() && t.m_converted[j]) ++j;
    std::string run = t.m_text.substr(i, j - i);
    // A run of plain ASCII is copied as it stands, so such text needs no iconv support for its
    // code page.
    bool ascii = std::all_of(run.begin(), run.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) {
      out += run;
    } else {
      std::string target = "CP" + std::to_string(m_codepage);
      iconv_t cd = iconv_open(target.c_str(), "UTF-8");
      if (cd == reinterpret_cast<iconv_t>(-1)) m_lexer.fail(t, "code page " + std::to_string(m_codepage) + " is unknown");
      // Generous room matters: iconv also returns -1 when the output is full, and that would be
      // reported as a character the code page lacks.
      std::vector<char> buffer(run.size() * 4 + 4);
      char* in = run.data();
      size_t in_left = run.size();
      char* o = buffer.data();
      size_t out_left = buffer.size();
      size_t rc = iconv(cd, &in, &in_left, &o, &out_left);
      iconv_close(cd);
      if (rc == static_cast<size_t>(-1))
        m_lexer.fail(t, "text has a character that code page " + std::to_string(m_codepage) + " lacks");
      out.append(buffer.data(), o - buffer.data());
    }
    i = j;
  }
  // Strings and dialog texts are stored zero-terminated, so a zero inside, for example from \x00,
  // would cut the text short for a reader.
  if (out.find('\0') != std::string::npos) m_lexer.fail(t, "text holds a zero byte");
  return out;
}

std::string Compiler::string_arg(const char* what) {
  Token t = m_lexer.next();
  if (t.m_kind != TokenKind::string) m_lexer.fail(t, std::string("expected ") + what + " in quotes");
  return text(t);
}

// A relative name is looked up first beside the file that holds the statement, then in the include
// directories, as for #include. The path found goes to m_files, so the result names the resource
// files too.
std::vector<unsigned char> Compiler::file_bytes(const Token& at, const std::string& name) {
  std::string path;
  if (!m_lexer.find_file(name, at.m_file, &path)) m_lexer.fail(at, "cannot find file \"" + name + "\"");
  std::ifstream in(path, std::ios::binary);
  if (!in) m_lexer.fail(at, "cannot read file \"" + path + "\"");
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) m_lexer.fail(at, "cannot read file \"" + path + "\"");
  if (bytes.size() > k_max_file) m_lexer.fail(at, "file \"" + path + "\" is larger than 64 MiB");
  m_result.m_files.insert(path);
  return bytes;
}

void Compiler::skip_load_options() {
  while (is_load_option(m_lexer.peek())) m_lexer.next();
}

void Compiler::add(const Token& at, unsigned type, unsigned id, std::vector<unsigned char> bytes) {
  if (!m_seen.emplace(std::make_pair(type, id), true).second)
    m_lexer.fail(at, "resource type " + std::to_string(type) + " id " + std::to_string(id) + " defined twice");
  Resource r;
  r.m_type = type;
  r.m_id = id;
  r.m_bytes = std::move(bytes);
  m_result.m_resources.push_back(std::move(r));
}

// Makes one RT_STRING resource per string, so string ids must be unique over all the tables of a
// script, not just within one.
void Compiler::string_table(const Token&) {
  skip_load_options();
  expect_begin();
  while (!take_end()) {
    Token at = m_lexer.peek();
    unsigned id = id_value("string id");
    take_punct(",");
    std::string s = string_arg("the string");
    std::vector<unsigned char> bytes(s.begin(), s.end());
    bytes.push_back(0);
    add(at, RT_STRING, id, std::move(bytes));
  }
}

// "id, x, y, cx, cy" of a dialog or control statement.
void Compiler::id_and_box(DialogItemSource* item, const char* what) {
  item->m_id = id_value(what, true);
  expect_punct(",");
  item->m_x = static_cast<int>(expression());
  expect_punct(",");
  item->m_y = static_cast<int>(expression());
  expect_punct(",");
  item->m_cx = static_cast<int>(expression());
  expect_punct(",");
  item->m_cy = static_cast<int>(expression());
}

// Reads PRESPARAMS and CTLDATA in any order and number; repeats append to what the item already
// has. Returns at the first other token, leaving it unread.
void Compiler::item_options(DialogItemSource* item) {
  for (;;) {
    const Token& t = m_lexer.peek();
    if (keyword_is(t, "PRESPARAMS")) {
      m_lexer.next();
      uint32_t id = id_value("presentation parameter");
      std::vector<unsigned char> value;
      while (take_punct(",")) {
        const Token& v = m_lexer.peek();
        if (v.m_kind == TokenKind::string) {
          std::string s = string_arg("a value");
          value.insert(value.end(), s.begin(), s.end());
          value.push_back(0);
        } else {
          uint32_t n = static_cast<uint32_t>(expression());
          for (int b = 0; b < 4; ++b) value.push_back(static_cast<unsigned char>(n >> (8 * b)));
        }
      }
      if (value.empty()) m_lexer.fail(t, "PRESPARAMS needs a value");
      uint32_t cb = static_cast<uint32_t>(value.size());
      // Each block is id, size and value, lowest byte first, with no padding between blocks.
      // PRESPARAMS 1, 5 gives 01 00 00 00, 04 00 00 00, 05 00 00 00.
      for (uint32_t w : {id, cb})
        for (int b = 0; b < 4; ++b) item->m_presparams.push_back(static_cast<unsigned char>(w >> (8 * b)));
      item->m_presparams.insert(item->m_presparams.end(), value.begin(), value.end());
      continue;
    }
    if (keyword_is(t, "CTLDATA")) {
      Token at = m_lexer.next();
      item->m_has_ctldata = true;
      do {
        const Token& v = m_lexer.peek();
        if (v.m_kind == TokenKind::string) {
          std::string s = string_arg("data");
          item->m_ctldata.insert(item->m_ctldata.end(), s.begin(), s.end());
          item->m_ctldata.push_back(0);
        } else {
          long long n = expression();
          // The range admits both signed and unsigned words: -2 is stored as FE FF, and 65534
          // gives the same bytes.
          if (n < -32768 || n > 65535) m_lexer.fail(at, "CTLDATA numbers are 16-bit words");
          item->m_ctldata.push_back(static_cast<unsigned char>(n));
          item->m_ctldata.push_back(static_cast<unsigned char>(n >> 8));
        }
      } while (take_punct(","));
      continue;
    }
    return;
  }
}

// One control statement (with its options and children). False when the
// next token starts no control.
bool Compiler::control(std::vector<DialogItemSource>* items, unsigned parent) {
  // Copied because the keyword is compared again after the lexer has moved on, and a reference
  // from peek() may not survive the reading of another line.
  const Token head = m_lexer.peek();
  DialogItemSource item;
  item.m_parent = parent;
  bool shortcut = false;
  long long default_style = 0;
  if (keyword_is(head, "CONTROL") || keyword_is(head, "FRAME")) {
    m_lexer.next();
    bool frame = keyword_is(head, "FRAME");
    item.m_text = string_arg("the control text");
    expect_punct(",");
    id_and_box(&item, "control id");
    if (frame) {
      item.m_class_wc = 1;
    } else {
      expect_punct(",");
      Token cls = m_lexer.next();
      // A quoted class leaves m_class_wc at 0, which marks the item as using m_class_name; hence
      // an empty name and the number 0 are refused. For an identifier, builtin_class() fills in
      // the number within the condition.
      if (cls.m_kind == TokenKind::string) {
        item.m_class_name = text(cls);
        if (item.m_class_name.empty()) m_lexer.fail(cls, "empty class name");
      } else if (cls.m_kind == TokenKind::identifier && builtin_class(cls.m_text, &item.m_class_wc)) {
      } else if (cls.m_kind == TokenKind::number && cls.m_value > 0 && cls.m_value < 0x10000) {
        item.m_class_wc = static_cast<unsigned>(cls.m_value);
      } else {
        m_lexer.fail(cls, "expected a window class (WC_* or a name in quotes)");
      }
    }
    default_style = WS_VISIBLE;
  } else if (keyword_is(head, "ICON")) {
    m_lexer.next();
    unsigned icon = id_value("icon id");
    // The icon is named through the item's text: icon id 12 becomes "#12".
    item.m_text = "#" + std::to_string(icon);
    expect_punct(",");
    id_and_box(&item, "control id");
    item.m_class_wc = 5;
    default_style = SS_ICON | WS_VISIBLE;
    shortcut = true;
  } else {
    const ControlKind* kind = nullptr;
    for (const ControlKind& k : k_controls)
      if (keyword_is(head, k.m_keyword)) kind = &k;
    if (!kind) return false;
    m_lexer.next();
    if (kind->m_has_text) {
      item.m_text = string_arg("the control text");
      expect_punct(",");
    }
    id_and_box(&item, "control id");
    item.m_class_wc = kind->m_class_wc;
    default_style = kind->m_default_style;
    shortcut = true;
  }
  long long clear = 0;
  long long given = 0;
  // Kept apart from the value so that CONTROL with an explicit style of 0 gets 0, while one with
  // no style gets WS_VISIBLE.
  bool has_style = take_punct(",");
  if (has_style) given = style(&clear);
  // Keyword controls add the given style to their own; CONTROL and FRAME
  // take the given style as it is.
  long long bits = shortcut ? (default_style | given) : (has_style ? given : default_style);
  // Clearing comes last, so NOT wins over a set bit wherever it stands: LTEXT with NOT WS_VISIBLE
  // loses that bit from its default style.
  item.m_style = static_cast<unsigned>(bits & ~clear);
  // This call resets clear, so it has to follow the line that computes m_style.
  if (keyword_is(head, "FRAME") && take_punct(",")) item.m_frame_flags = static_cast<unsigned>(style(&clear));
  item_options(&item);
  // Taken before the push, this is the item's own position, which its children store as their
  // parent. An index is used since adding children may move the vector's elements. A parent thus
  // precedes its children in the list.
  unsigned index = static_cast<unsigned>(items->size());
  items->push_back(std::move(item));
  const Token& next = m_lexer.peek();
  if (keyword_is(next, "BEGIN") || (next.m_kind == TokenKind::punct && next.m_text == "{")) {
    m_lexer.next();
    control_list(items, index);
  }
  return true;
}

void Compiler::control_list(std::vector<DialogItemSource>* items, unsigned parent) {
  while (!take_end()) {
    if (!control(items, parent)) {
      Token t = m_lexer.peek();
      m_lexer.fail(t, "expected a control statement, found '" + t.m_text + "'");
    }
  }
}

void Compiler::dialog(std::vector<DialogItemSource>* items) {
  Token head = m_lexer.next();
  if (!keyword_is(head, "DIALOG")) m_lexer.fail(head, "expected DIALOG");
  DialogItemSource frame;
  frame.m_class_wc = 1;
  frame.m_text = string_arg("the dialog title");
  expect_punct(",");
  id_and_box(&frame, "dialog id");
  // Default for a DIALOG without a style. A given style replaces it whole, unlike that of a
  // keyword control, so WS_VISIBLE must then be named again.
  frame.m_style = FS_NOBYTEALIGN | FS_DLGBORDER | WS_VISIBLE | WS_CLIPSIBLINGS | WS_SAVEBITS;
  if (take_punct(",")) {
    long long clear;
    long long given = style(&clear);
    frame.m_style = static_cast<unsigned>(given & ~clear);
    if (take_punct(",")) frame.m_frame_flags = static_cast<unsigned>(style(&clear));
  }
  item_options(&frame);
  // The list is empty until here, so the frame becomes item 0, the parent passed to control_list()
  // below. Its own m_parent keeps the default 0xFFFFFFFF.
  items->push_back(std::move(frame));
  expect_begin();
  control_list(items, 0);
}

void Compiler::dialog_template(const Token& at) {
  unsigned id = id_value("dialog template id");
  skip_load_options();
  expect_begin();
  std::vector<DialogItemSource> items;
  dialog(&items);
  if (!take_end()) m_lexer.fail(m_lexer.peek(), "a DLGTEMPLATE holds one DIALOG");
  add(at, RT_DIALOG, id, dialog_bytes(items, m_codepage));
}

void Compiler::file_resource(const Token& at, unsigned type, bool png) {
  unsigned id = id_value("resource id");
  skip_load_options();
  Token name = m_lexer.next();
  if (name.m_kind != TokenKind::string) m_lexer.fail(name, "expected a file name in quotes");
  // The name is used as the lexer gives it, without text(), so the code page does not alter the
  // path.
  std::vector<unsigned char> bytes = file_bytes(name, name.m_text);
  static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (png && (bytes.size() < 8 || std::memcmp(bytes.data(), signature, 8) != 0))
    m_lexer.fail(name, "\"" + name.m_text + "\" is not a PNG file");
  add(at, type, id, std::move(bytes));
}

void Compiler::raw_resource(const Token& at) {
  unsigned type = id_value("resource type");
  take_punct(",");
  unsigned id = id_value("resource id");
  skip_load_options();
  Token name = m_lexer.next();
  if (name.m_kind != TokenKind::string) m_lexer.fail(name, "expected a file name in quotes");
  // Zero is refused here because id_value() lets it through: the same check serves resource ids,
  // for which 0 is accepted.
  if (type == 0) m_lexer.fail(at, "resource type 0 is not allowed");
  add(at, type, id, file_bytes(name, name.m_text));
}

// Keywords are tested at statement level, where ICON starts a file resource; inside a dialog,
// control() reads the same word as a control.
CompileResult Compiler::run() {
  while (!m_lexer.at_end()) {
    Token t = m_lexer.next();
    if (keyword_is(t, "CODEPAGE")) {
      Token n = m_lexer.peek();
      long long cp = expression();
      if (cp <= 0 || cp > 65535) m_lexer.fail(n, "bad code page");
      m_codepage = static_cast<unsigned>(cp);
    } else if (keyword_is(t, "STRINGTABLE")) {
      string_table(t);
    } else if (keyword_is(t, "DLGTEMPLATE")) {
      dialog_template(t);
    } else if (keyword_is(t, "POINTER") || keyword_is(t, "ICON")) {
      // Pointers and icons share one type, so POINTER 1 and ICON 1 in one script count as defined
      // twice.
      file_resource(t, RT_POINTER, true);
    } else if (keyword_is(t, "BITMAP")) {
      file_resource(t, RT_BITMAP, true);
    } else if (keyword_is(t, "RESOURCE")) {
      raw_resource(t);
    } else if (keyword_is(t, "MENU") || keyword_is(t, "ACCELTABLE") || keyword_is(t, "HELPTABLE") ||
               keyword_is(t, "HELPSUBTABLE") || keyword_is(t, "RCDATA") || keyword_is(t, "MESSAGETABLE")) {
      m_lexer.fail(t, t.m_text + " resources are not supported");
    } else {
      m_lexer.fail(t, "expected a resource statement, found '" + t.m_text + "'");
    }
  }
  m_result.m_files.insert(m_lexer.files_read().begin(), m_lexer.files_read().end());
  return m_result;
}

}  // namespace

CompileResult compile_script(Lexer& lexer) {
  Compiler compiler(lexer);
  return compiler.run();
}

}  // namespace rc
