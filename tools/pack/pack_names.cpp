/*
 * Turns host paths into the names stored in a packed file, and collects the paths to pack from a
 * directory tree or a list. StoredName reshapes a path and passes the result through
 * SafeStoredName, so derived names and names given by hand meet the same rule. GatherTree and
 * ReadList only append host paths to the caller's vector; the caller still has to put each one
 * through StoredName.
 */
#include "pack_names.h"

#include <dirent.h>
#include <errno.h>
#include <stdlib.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include <algorithm>

// Compares whole components, split at either kind of slash, so a..b passes while a\..\b and a
// trailing .. are caught.
static bool HasParentStep(const std::string& name) {
  size_t start = 0;
  for (;;) {
    size_t sep = name.find_first_of("\\/", start);
    std::string part = name.substr(start, sep == std::string::npos ? std::string::npos : sep - start);
    if (part == "..") return true;
    if (sep == std::string::npos) return false;
    start = sep + 1;
  }
}

bool SafeStoredName(const std::string& stored) {
  if (stored.empty()) {
    fprintf(stderr, "pack: an empty stored name\n");
    return false;
  }
  // A colon in second place marks a drive, as in C:x, which is not relative even without a slash.
  bool absolute = stored[0] == '\\' || stored[0] == '/' || (stored.size() >= 2 && stored[1] == ':');
  if (absolute || HasParentStep(stored)) {
    fprintf(stderr, "pack: %s: a stored name must be relative and may not hold \"..\" (give the path from\n"
                    "      a directory above it, or name it with --as=NAME)\n",
            stored.c_str());
    return false;
  }
  return true;
}

bool StoredName(const std::string& path, bool keep_paths, std::string* stored) {
  std::string name = path;
  if (!keep_paths) {
    size_t slash = name.find_last_of('/');
    if (slash != std::string::npos) name = name.substr(slash + 1);
  } else {
    while (name.compare(0, 2, "./") == 0) name = name.substr(2);
    // Each erase drops the slash and dot, and the search starts again from the front, so a/././b
    // becomes a/./b and then a/b.
    size_t dot;
    while ((dot = name.find("/./")) != std::string::npos) name.erase(dot, 2);
  }
  for (char& ch : name)
    if (ch == '/') ch = '\\';
  if (!SafeStoredName(name)) return false;
  *stored = name;
  return true;
}

bool GatherTree(const std::string& dir, std::vector<std::string>* paths) {
  DIR* d = opendir(dir.c_str());
  if (d == NULL) {
    fprintf(stderr, "pack: %s: %s\n", dir.c_str(), strerror(errno));
    return false;
  }
  std::vector<std::string> names;
  while (struct dirent* e = readdir(d)) {
    if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
  }
  closedir(d);
  // readdir promises no order; sorting makes the packed order repeatable for the same tree.
  std::sort(names.begin(), names.end());
  std::string prefix = dir;
  while (prefix.size() > 1 && prefix.back() == '/') prefix.pop_back();
  if (prefix != "/") prefix += "/";
  bool ok = true;
  for (const std::string& n : names) {
    std::string path = prefix + n;
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) {
      fprintf(stderr, "pack: %s: %s\n", path.c_str(), strerror(errno));
      ok = false;
    } else if (S_ISDIR(st.st_mode)) {
      // The recursive call stands before && so that it still runs after an earlier failure; the
      // walk goes on and returns false at the end.
      ok = GatherTree(path, paths) && ok;
    } else if (S_ISREG(st.st_mode)) {
      paths->push_back(path);
    } else if (S_ISLNK(st.st_mode)) {
      fprintf(stderr, "pack: %s: a symbolic link, not followed\n", path.c_str());
    }
  }
  return ok;
}

bool ReadList(const std::string& list, std::vector<std::string>* paths) {
  FILE* f = list == "-" ? stdin : fopen(list.c_str(), "r");
  if (f == NULL) {
    fprintf(stderr, "pack: %s: %s\n", list.c_str(), strerror(errno));
    return false;
  }
  char* line = NULL;
  size_t cap = 0;
  ssize_t n;
  while ((n = getline(&line, &cap, f)) >= 0) {
    // The loop below strips both LF and CR, so a list with CRLF line ends gives the same paths.
    std::string path(line, (size_t)n);
    while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
    if (!path.empty()) paths->push_back(path);
  }
  free(line);
  bool ok = !ferror(f);
  if (f != stdin) fclose(f);
  if (!ok) fprintf(stderr, "pack: %s: cannot be read\n", list.c_str());
  return ok;
}
