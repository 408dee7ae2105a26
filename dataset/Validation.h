// Validation of one claimed upper bound against its instance: the submitted
// modes or SAT literals are applied, every submitted start time is placed on
// a partial schedule, and the claimed value is compared with the sink's
// start. Gathers the PSPLIB and KORVAX upper-bound reports on the way.
#pragma once

#include <cstdint>

#include "dataset/CSV.h"

class CRCPSP;
class UploadReports;

// Checks the claim of results row resultsRow on the instance of set row
// setRow, loaded into engine. True when every check passed; false otherwise,
// with invalid set, except when the instance cannot be loaded or there is no
// memory to check the claim (not the claim's fault: invalid stays as it was).
// show: display every step of the claim (a solution check). psplib, korvax:
// make that report for the claim (never both); the report of a valid claim
// is added to reports, which the upload writes once its files are saved.
bool VerifyUpperBound(bool& invalid, const char* setFile, CRCPSP& engine, int32_t setRow, int32_t instanceId,
                      int32_t resultsRow, CSVTable& setTable, CSVTable& resultsTable, bool show, bool psplib,
                      bool korvax, UploadReports* reports);
