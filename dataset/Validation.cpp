// Placeholder until the partial schedule is part of the build: a claim that
// needs its schedule checked cannot be accepted without it.
#include "dataset/Validation.h"

#include "dataset/Interaction.h"

bool VerifyUpperBound(bool& invalid, const char*, CRCPSP&, int32_t, int32_t instanceId, int32_t, CSVTable&,
                      CSVTable&, bool, bool, bool)
{
    ShowMessage("\nSchedule of instance %d cannot be checked in this build.", instanceId);
    invalid = true;
    return false;
}
