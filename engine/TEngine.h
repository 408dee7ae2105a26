// TEngine: the base of every engine. Indexed parameters and indicators, time
// and state limits, a clock, a verbose level with texts, a stop test, a seed
// for the process-wide random generator, and the uniform operations for
// running a test, loading, saving, reading input and printing a solution.
//
// The 32 virtual operations below keep their slot order; derived engines
// declare their parameters, indicators and verbose levels by appending to the
// eight public tables.
#pragma once

#include <cstdint>
#include <cstdio>

#include "engine/TVector.h"

class TEngine {
public:
    int32_t reservedValue;
    int32_t verbose;
    int64_t stateLimit;
    int64_t timeLimit;
    int32_t startClock = 0;
    int32_t maxLevel;
    int64_t stateCount;
    int64_t elapsed;
    bool stopRequest;
    int32_t seed;
    TVector<int32_t> parameterValue;
    TVector<int32_t> parameterMin;
    TVector<int32_t> parameterMax;
    TVector<char const*> parameterName;
    TVector<char const*> parameterDescription;
    TVector<char const*> verboseText;
    TVector<char const*> indicatorName;
    TVector<char const*> indicatorDescription;

    TEngine();
    TEngine(const TEngine&) = default;
    TEngine& operator=(const TEngine&) = default;

    /* 0 */ virtual ~TEngine() = default;
    /* 1 */ virtual int32_t ParameterCount();
    /* 2 */ virtual void SetParameter(int32_t index, int32_t value);
    /* 3 */ virtual int32_t GetParameter(int32_t index);
    /* 4 */ virtual int32_t ParameterMin(int32_t index);
    /* 5 */ virtual int32_t ParameterMax(int32_t index);
    /* 6 */ virtual char const* ParameterName(int32_t index);
    /* 7 */ virtual char const* ParameterDescription(int32_t index);
    /* 8 */ virtual void SetTimeLimit(int64_t ms);
    /* 9 */ virtual int64_t TimeLimit();
    /* 10 */ virtual int64_t ElapsedTime();
    /* 11 */ virtual void SetStateLimit(int64_t n);
    /* 12 */ virtual int64_t StateLimit();
    /* 13 */ virtual int64_t StateCount();
    /* 14 */ virtual void SetReservedValue(int32_t v);
    /* 15 */ virtual int32_t ReservedValue();
    /* 16 */ virtual int32_t MaxLevel();
    /* 17 */ virtual int32_t StartClock();
    /* 18 */ virtual void StopClock();
    /* 19 */ virtual void SetVerbose(int32_t level);
    /* 20 */ virtual int32_t Verbose();
    /* 21 */ virtual char const* VerboseDescription(int32_t level);
    /* 22 */ virtual bool Stop();
    /* 23 */ virtual void SetSeed(int32_t s);
    // Reset, like every destructor of an engine, needs no memory: it runs in
    // the recovery after memory ran out, and while an exception unwinds.
    /* 24 */ virtual void Reset();
    /* 25 */ virtual int32_t Indicator(int32_t index);
    /* 26 */ virtual void RunTest() = 0;
    /* 27 */ virtual void LoadInstance(FILE* file) = 0;
    /* 28 */ virtual void SaveInstance(FILE* file) = 0;
    /* 29 */ virtual void ReadInput(FILE* file) = 0;
    /* 30 */ virtual void PrintSolution(FILE* file) = 0;
    /* 31 */ virtual char const* Information(int32_t type);

    // The process clock the engine measures with; tests replace it.
    static int32_t (*clock)();

protected:
    // The base reset proper, also run by the constructor (a virtual call
    // there would not reach the derived engine anyway).
    void ResetBase();
};
