// A scratch drive table with two drives for the rules tests:
//   C: holds \data (a.gdw 10 bytes, b.gdw 20, "my file.gdw" 5, reports\, sheets\) and \temp
//   D: holds \work (x.gdo 7 bytes, sub\); D:'s current directory is \work
// OS2_DRIVES is set before the first control-program call.
#pragma once
#include <string>

// The host directory that C: maps to.
const std::string& ScratchRoot();
