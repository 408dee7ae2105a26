// The Patterson reader through CRCPSP::LoadInstance.
#include "fuzz/support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInstanceReader(1, data, size);
    return 0;
}
