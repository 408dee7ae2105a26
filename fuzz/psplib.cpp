// The PSPLIB reader (single- and multi-mode) through CRCPSP::LoadInstance.
#include "fuzz/support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInstanceReader(0, data, size);
    return 0;
}
