// Engine operations whose bodies come with the search.
#include "sat/TSATPB.h"

void TSATPB::RunTest() {}
