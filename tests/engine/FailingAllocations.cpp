// The one operator new of the engine's test program.
#include "tests/engine/FailingAllocationsImpl.h"
