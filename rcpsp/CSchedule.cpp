#include "rcpsp/CSchedule.h"

#include "rcpsp/CRCPSP.h"

int32_t g_lastScheduled = 0;

CSchedule::~CSchedule() = default;
