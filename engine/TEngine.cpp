/*
 * Implements the base engine: defaults, accessors of the parameter and verbose tables, the clock,
 * the stop test and seeding. ResetBase clears every limit, counter and table and sets
 * reservedValue to 10, and both the constructor and Reset run it. StartClock records the start
 * that StopClock and Stop measure from, so it must come before them. A time or state limit of 0
 * means no limit.
 */
#include "engine/TEngine.h"

#include "engine/Host.h"
#include "engine/Random.h"

// StartClock, StopClock, Stop, SetSeed and the generator that seeds itself all read time through
// this one pointer.
int32_t (*TEngine::clock)() = HostClock;

TEngine::TEngine() { ResetBase(); }

void TEngine::ResetBase()
{
    stopRequest = false;
    maxLevel = 0;
    stateCount = 0;
    elapsed = 0;
    stateLimit = 0;
    timeLimit = 0;
    seed = 0;
    reservedValue = 10;
    verbose = 0;
    parameterValue.Count(0);
    parameterMin.Count(0);
    parameterMax.Count(0);
    parameterName.Count(0);
    parameterDescription.Count(0);
    verboseText.Count(0);
    indicatorName.Count(0);
    indicatorDescription.Count(0);
}

// An index outside the table gives "none" rather than a read past its end.
static char const* TextOrNone(TVector<char const*>& table, int32_t index)
{
    if (index < 0 || index >= table.Count()) return "none";
    // An entry that only came into being by growth has no text; callers
    // print the answer as it is.
    return table[index] ? table[index] : "none";
}

int32_t TEngine::ParameterCount() { return parameterValue.Count(); }
void TEngine::SetParameter(int32_t index, int32_t value) { parameterValue[index] = value; }
int32_t TEngine::GetParameter(int32_t index) { return parameterValue[index]; }
int32_t TEngine::ParameterMin(int32_t index) { return parameterMin[index]; }
int32_t TEngine::ParameterMax(int32_t index) { return parameterMax[index]; }
char const* TEngine::ParameterName(int32_t index) { return TextOrNone(parameterName, index); }
char const* TEngine::ParameterDescription(int32_t index) { return TextOrNone(parameterDescription, index); }
void TEngine::SetTimeLimit(int64_t ms) { timeLimit = ms; }
int64_t TEngine::TimeLimit() { return timeLimit; }
int64_t TEngine::ElapsedTime() { return elapsed; }
void TEngine::SetStateLimit(int64_t n) { stateLimit = n; }
int64_t TEngine::StateLimit() { return stateLimit; }
int64_t TEngine::StateCount() { return stateCount; }
void TEngine::SetReservedValue(int32_t v) { reservedValue = v; }
int32_t TEngine::ReservedValue() { return reservedValue; }
int32_t TEngine::MaxLevel() { return maxLevel; }

int32_t TEngine::StartClock()
{
    startClock = clock();
    return startClock;
}

void TEngine::StopClock()
{
    // The difference is taken in 32 bits (wrapping), then widened.
    elapsed = static_cast<int32_t>(static_cast<uint32_t>(clock()) - static_cast<uint32_t>(startClock));
}

void TEngine::SetVerbose(int32_t level) { verbose = level; }
int32_t TEngine::Verbose() { return verbose; }
char const* TEngine::VerboseDescription(int32_t level) { return TextOrNone(verboseText, level); }

bool TEngine::Stop()
{
    if (stopRequest) return true;
    if (timeLimit > 0) {
        int32_t spent = static_cast<int32_t>(static_cast<uint32_t>(clock()) - static_cast<uint32_t>(startClock));
        // Compared in whole seconds: with a limit of 1500 ms, 1999 ms spent gives 1 < 1 and goes
        // on, and the stop comes only at 2000 ms.
        if (timeLimit / 1000 < spent / 1000) return true;
    }
    // The state count must pass the limit, not just reach it.
    if (stateLimit > 0 && stateLimit < stateCount) return true;
    return false;
}

void TEngine::SetSeed(int32_t s)
{
    // -1 keeps the seed already set; a seed of 0 takes its value from the clock instead.
    if (s != -1) seed = s;
    int32_t v = seed != 0 ? seed : clock();
    SeedRandom(static_cast<uint32_t>(v));
}

void TEngine::Reset() { ResetBase(); }

int32_t TEngine::Indicator(int32_t) { return 0; }

char const* TEngine::Information(int32_t type)
{
    // Types 1 to 6 give fixed texts, which a derived engine may override; any other type gives
    // "Information not available".
    switch (type) {
    case 1: return "Unknown";
    case 2: return "0.0";
    case 3: return "1900/01/01";
    case 4: return "Unknown";
    case 5: return "None";
    case 6: return "None";
    default: return "Information not available";
    }
}
