// Engine operations whose work lives elsewhere and is not built yet; they do
// nothing until then.
#include "rcpsp/CRCPSP.h"

void CRCPSP::RunTest() {}
