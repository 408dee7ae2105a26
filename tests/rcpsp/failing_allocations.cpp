// The one operator new of the scheduling engine's test program.
#include "tests/engine/FailingAllocationsImpl.h"
