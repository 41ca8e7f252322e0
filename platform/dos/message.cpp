// The message service. A number is looked up in the tables the program
// bound to the message file's name (os2/msgbind.h), latest binding first,
// and then in the message file itself: a path given with the name, else the
// platform's data directory. Error, warning and help messages come back
// behind their id ("SYS0002: "); information and prompt messages as they
// are. Returned texts are not NUL-terminated, as on the platform; the
// returned length counts every byte placed.
#include <os2.h>

#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "host/pathmap.h"
#include "host/trace.h"

namespace {

// Finds message texts by number, fills in insertions and copies the result to the caller's buffer.
// DosGetMessage tries find_bound first, then load_file, which parses a file once and caches it.
// The text then passes through insert, with_prefix and deliver, in that order, so the id is never
// scanned for insertions. Bindings and cached files are shared by all threads under g_lock.
// DosInsertMessage uses the same insert and deliver steps on a text the caller supplies.
struct Message {
  char cls = 'E';
  std::string text;
};

struct MessageFile {
  // Stays false when no candidate could be opened, which is how DosGetMessage tells a missing file
  // from a missing number.
  bool readable = false;
  std::string component = "SYS";
  std::map<ULONG, Message> messages;
};

// Holds the caller's table by pointer, without copying, so the table and its texts must outlive
// every later lookup.
struct Binding {
  std::string key;
  const MSGBINDENTRY* table;
  ULONG count;
};

// Guards g_bindings and g_files. load_file and find_bound do not lock, so their caller must hold
// it.
std::mutex g_lock;
// Never destroyed: other threads may still call in while exit handlers run.
std::vector<Binding>& g_bindings = *new std::vector<Binding>;
// References to map elements survive later insertions; DosGetMessage relies on this when it loads
// a second file while still using the first.
std::map<std::string, MessageFile>& g_files = *new std::map<std::string, MessageFile>;

// The file name without its directory, lower-cased: the key of bindings.
std::string file_key(PCSZ file) {
  const char* base = file;
  // Each separator moves base past it, so the last one wins: "C:\OS2\Net.MSG" gives "net.msg".
  for (const char* p = file; *p; ++p)
    if (*p == '\\' || *p == '/' || *p == ':') base = p + 1;
  std::string key = base;
  for (char& c : key)
    if (c >= 'A' && c <= 'Z') c += 32;
  return key;
}

// Takes the prefix from the first three letters of the key, upper-cased: "net.msg" gives "NET".
// The system's file is an exception, since its name does not begin with its component.
std::string component_of(const std::string& key) {
  if (key == "oso001.msg") return "SYS";
  std::string c = key.substr(0, 3);
  for (char& ch : c)
    if (ch >= 'a' && ch <= 'z') ch -= 32;
  return c;
}

// Reads line by line, with cur pointing at the open message. Its lines gather in the vector until
// the next '#' line or the end of input, when finish joins them.
void parse_file(std::istream& in, MessageFile* mf) {
  std::string line;
  Message* cur = nullptr;
  std::vector<std::string> lines;
  auto finish = [&]() {
    if (!cur) return;
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
      const std::string& l = lines[i];
      bool last = i + 1 == lines.size();
      // A closing "%0" on the last line is removed and leaves the text without a line end, so a
      // prompt can keep the cursor on its line. Other lines get CR LF.
      if (last && l.size() >= 2 && l.compare(l.size() - 2, 2, "%0") == 0) {
        text += l.substr(0, l.size() - 2);
      } else {
        text += l;
        text += "\r\n";
      }
    }
    cur->text = text;
    lines.clear();
  };
  while (std::getline(in, line)) {
    // The stream is opened in binary mode, so the CR of a CR LF file is still there.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == ';') continue;
    // Honoured only while no message is open; inside one, the same words are text.
    if (!cur && line.compare(0, 10, "COMPONENT ") == 0) {
      mf->component = line.substr(10, 3);
      continue;
    }
    if (!line.empty() && line[0] == '#') {
      finish();
      char cls = 'E';
      unsigned long id = 0;
      // A '#' line without a number closes the current message and drops the lines up to the next
      // header. A number without a class keeps 'E'.
      if (sscanf(line.c_str() + 1, "%lu %c", &id, &cls) < 1) {
        cur = nullptr;
        continue;
      }
      // A repeated id reuses the entry, so the later text replaces the earlier one.
      cur = &mf->messages[(ULONG)id];
      cur->cls = cls;
      continue;
    }
    if (cur) lines.push_back(line);
  }
  // The last message has no header after it to close it.
  finish();
}

// Loads (once) the message file the name points at.
MessageFile& load_file(PCSZ name) {
  std::string key = file_key(name);
  bool has_path = strchr(name, '\\') || strchr(name, '/') || strchr(name, ':');
  // A name with a path is cached as spelled, so files of the same name in different directories
  // stay apart. Bare names share the lower-cased key.
  std::string cache_key = has_path ? std::string(name) : key;
  auto it = g_files.find(cache_key);
  if (it != g_files.end()) return it->second;
  // The entry is made before the file is opened, so a failed load is remembered too and not tried
  // again.
  MessageFile& mf = g_files[cache_key];
  mf.component = component_of(key);
  std::vector<std::string> candidates;
  if (has_path) {
    os2::MappedPath mp;
    if (os2::map_path(name, &mp) == NO_ERROR) candidates.push_back(mp.host);
  } else {
    candidates.push_back(std::string(OS2_DATA_DIR_INSTALL) + "/" + key);
    candidates.push_back(std::string(OS2_DATA_DIR_BUILD) + "/" + key);
  }
  // The first file that opens is used; the installed directory comes before the build directory.
  for (const std::string& path : candidates) {
    std::ifstream in(path, std::ios::binary);
    if (!in) continue;
    parse_file(in, &mf);
    mf.readable = true;
    break;
  }
  return mf;
}

bool find_bound(const std::string& key, ULONG id, Message* out) {
  // Walks backwards so the latest binding wins. If it lacks the id, older bindings of the same
  // file are still searched.
  for (auto b = g_bindings.rbegin(); b != g_bindings.rend(); ++b) {
    if (b->key != key) continue;
    for (ULONG i = 0; i < b->count; ++i) {
      if (b->table[i].msgid == id) {
        out->cls = b->table[i].msgclass;
        out->text = b->table[i].text ? b->table[i].text : "";
        return true;
      }
    }
  }
  return false;
}

// Replaces %1..%9 with the insertions; "%0" ends the text.
std::string insert(const std::string& text, PCHAR* table, ULONG count) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9') {
      int n = text[i + 1] - '0';
      if (n == 0) break;
      // A placeholder with no insertion stays as written: with one insertion "x", "%1 %2" becomes
      // "x %2". Inserted text is not scanned again.
      if ((ULONG)n <= count && table[n - 1]) {
        out += table[n - 1];
        ++i;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

// Copies what fits and sets the length to the bytes placed. A 20-byte message in an 8-byte buffer
// gives 8 bytes, length 8 and ERROR_MR_MSG_TOO_LONG.
APIRET deliver(const std::string& msg, PCHAR buf, ULONG cb, PULONG pcb) {
  if (msg.size() > cb) {
    memcpy(buf, msg.data(), cb);
    *pcb = cb;
    return ERROR_MR_MSG_TOO_LONG;
  }
  memcpy(buf, msg.data(), msg.size());
  *pcb = (ULONG)msg.size();
  return NO_ERROR;
}

std::string with_prefix(const std::string& component, ULONG id, const Message& m) {
  if (m.cls == 'E' || m.cls == 'W' || m.cls == 'H') {
    char prefix[16];
    // Three characters, four digits and ": " fit the buffer with room to spare. The remainder
    // keeps the number to four digits: 12345 prints as 2345.
    snprintf(prefix, sizeof prefix, "%.3s%04u: ", component.c_str(), (unsigned)(id % 10000));
    return prefix + m.text;
  }
  return m.text;
}

}  // namespace

extern "C" {

APIRET MsgBindTable(PCSZ pszFile, const MSGBINDENTRY* pTable, ULONG cEntries) {
  if (!pszFile || (!pTable && cEntries)) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::mutex> guard(g_lock);
  g_bindings.push_back(Binding{file_key(pszFile), pTable, cEntries});
  return NO_ERROR;
}

APIRET DosGetMessage(PCHAR* pTable, ULONG cTable, PCHAR pBuf, ULONG cbBuf, ULONG msgnumber, PCSZ pszFile,
                     PULONG pcbMsg) {
  OS2_TRACE("DosGetMessage(%u, \"%s\", %u insertions)", (unsigned)msgnumber, pszFile ? pszFile : "(null)",
            (unsigned)cTable);
  if (!pBuf || !pcbMsg || !pszFile) return ERROR_INVALID_PARAMETER;
  // A placeholder has a single digit, so nine insertions are the most a text can name.
  if (cTable > 9) return ERROR_MR_INV_IVCOUNT;
  if (cTable && !pTable) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::mutex> guard(g_lock);
  std::string key = file_key(pszFile);
  Message m;
  if (find_bound(key, msgnumber, &m)) {
    // A bound message takes its prefix from the file name, as no COMPONENT line has been read for
    // it.
    return deliver(with_prefix(component_of(key), msgnumber, Message{m.cls, insert(m.text, pTable, cTable)}), pBuf,
                   cbBuf, pcbMsg);
  }
  MessageFile& mf = load_file(pszFile);
  auto it = mf.messages.find(msgnumber);
  if (it != mf.messages.end()) {
    return deliver(with_prefix(mf.component, msgnumber, Message{it->second.cls, insert(it->second.text, pTable, cTable)}),
                   pBuf, cbBuf, pcbMsg);
  }
  // The failure is itself told as a message of the system's file.
  const ULONG code = mf.readable ? ERROR_MR_MID_NOT_FOUND : ERROR_MR_UN_ACC_MSGF;
  MessageFile& sys = load_file("oso001.msg");
  std::string number = std::to_string(msgnumber);
  std::string file = pszFile;
  // The order follows the two texts: number then file for a missing message, file first for an
  // unreadable one.
  PCHAR ins[2] = {mf.readable ? &number[0] : &file[0], &file[0]};
  Message fail{'E', code == ERROR_MR_MID_NOT_FOUND ? "The system cannot find message %1 in message file %2.\r\n"
                                                   : "The message file %1 cannot be found or read.\r\n"};
  auto s = sys.messages.find(code);
  // The system file's own wording is preferred; the built-in text serves when that file is missing
  // or lacks the code.
  if (s != sys.messages.end()) fail = s->second;
  fail.text = insert(fail.text, ins, 2);
  // The result of deliver is dropped on purpose: the caller must get the lookup error even if its
  // text was cut.
  deliver(with_prefix("SYS", code, fail), pBuf, cbBuf, pcbMsg);
  return code;
}

APIRET DosInsertMessage(PCHAR* pTable, ULONG cTable, PCSZ pszMsg, ULONG cbMsg, PCHAR pBuf, ULONG cbBuf,
                        PULONG pcbMsg) {
  OS2_TRACE("DosInsertMessage(%u bytes, %u insertions)", (unsigned)cbMsg, (unsigned)cTable);
  if (!pszMsg || !pBuf || !pcbMsg) return ERROR_INVALID_PARAMETER;
  if (cTable > 9) return ERROR_MR_INV_IVCOUNT;
  if (cTable && !pTable) return ERROR_INVALID_PARAMETER;
  // The length is explicit, so pszMsg needs no terminating NUL.
  return deliver(insert(std::string(pszMsg, cbMsg), pTable, cTable), pBuf, cbBuf, pcbMsg);
}

APIRET DosPutMessage(HFILE hfile, ULONG cbMsg, PCSZ pBuf) {
  OS2_TRACE("DosPutMessage(%u, %u bytes)", (unsigned)hfile, (unsigned)cbMsg);
  if (!pBuf && cbMsg) return ERROR_INVALID_PARAMETER;
  ULONG written = 0;
  APIRET rc = DosWrite(hfile, pBuf, cbMsg, &written);
  if (rc) return rc;
  // A write that succeeds but places fewer bytes is reported as a full disk.
  return written == cbMsg ? NO_ERROR : ERROR_DISK_FULL;
}

}  // extern "C"
