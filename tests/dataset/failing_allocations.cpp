// The one operator new of the dataset manager's test program.
#include "tests/engine/FailingAllocationsImpl.h"
