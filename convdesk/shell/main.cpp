// The translator program.
#include "startup.h"

int main(int argc, char** argv)
{
  return ProgramMain(argc, argv);
}
