// CSchedule: a partial schedule of the instance held by a CRCPSP, with a
// resource profile that checks and places start times.
#pragma once

#include <cstdint>

class CSchedule {
public:
    virtual ~CSchedule();
};
