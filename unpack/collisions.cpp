// One hash table of the upper-cased names, so the check costs the same for
// the first file and the hundred-thousandth.
#include "collisions.h"

#include <string.h>

#include <string>
#include <unordered_map>

#include "messages.h"
#include "paths.h"
#include "unpack_run.h"

struct SeenName {
  std::string spelled;
  int warned;
};

static std::unordered_map<std::string, SeenName> Seen;

void ForgetTargets() { Seen.clear(); }

void NoteTarget(PCSZ target) {
  CHAR upper[UNPACK_PATH + 4];
  strncpy(upper, target, sizeof upper - 1);
  upper[sizeof upper - 1] = 0;
  UpperCase(upper);
  auto it = Seen.find(upper);
  if (it == Seen.end()) {
    Seen.emplace(upper, SeenName{target, 0});
    return;
  }
  if (it->second.spelled == target || it->second.warned) return;
  it->second.warned = 1;
  LONG keep = Run.status;
  ShowMessage(MSG_CASE_COLLISION, keep, target);
}
