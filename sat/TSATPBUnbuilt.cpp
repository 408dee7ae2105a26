// Engine operations whose bodies come with the text formats and the search.
#include "sat/TSATPB.h"

void TSATPB::RunTest() {}
void TSATPB::LoadInstance(FILE*) {}
void TSATPB::SaveInstance(FILE*) {}
void TSATPB::ReadInput(FILE*) {}
void TSATPB::PrintSolution(FILE*) {}
