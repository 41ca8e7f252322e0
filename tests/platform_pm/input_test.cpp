// Input routing: events go to the queue of the thread that owns the target.
#include "pm_test.h"

TEST(Input, Placeholder) {}
