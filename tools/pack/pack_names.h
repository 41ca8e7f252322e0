// The names a packed file stores for the files given to pack: from the
// command line, from the tree below a directory (-r), or from a list read
// from a file or standard input (-T). A stored name is relative and never
// climbs: an absolute path or a ".." component is refused, never quietly
// cut, because unpack /P restores the name below its target as it stands.
#pragma once
#include <string>
#include <vector>

// The stored form of a host path: with keep_paths the path as given
// ("./" steps dropped, "/" turned into "\"), else its last component.
// False with a message on stderr for a name that is absolute or holds "..".
bool StoredName(const std::string& path, bool keep_paths, std::string* stored);

// Checks a stored name given as it is (--as=NAME).
bool SafeStoredName(const std::string& stored);

// Appends the regular files below dir, in name order, directories first
// visited depth-first. Symbolic links are not followed (a note on stderr).
// False with a message when dir cannot be read.
bool GatherTree(const std::string& dir, std::vector<std::string>* paths);

// Appends the lines of list ("-" for standard input), one path per line;
// empty lines are skipped. False with a message when it cannot be read.
bool ReadList(const std::string& list, std::vector<std::string>* paths);
