// The one operator new of the SAT engine's test program.
#include "tests/engine/FailingAllocationsImpl.h"
