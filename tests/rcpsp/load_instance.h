// Instance texts for the tests: fixture files, damaged copies edited from
// them, loading files and texts into an engine and reading the lists it
// fills. Shared by the tests of the readers and writers and by the set
// initiation's tests of damaged files.
#pragma once

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/Host.h"
#include "rcpsp/CRCPSP.h"

namespace test_rcpsp {

// A fixture file of tests/data/<folder>.
inline std::string DataFile(const std::string& folder, const std::string& name)
{
    return std::string(QUANDREL_TEST_DATA) + "/" + folder + "/" + name;
}

// The whole text of a file; empty when it does not open.
inline std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// What Edited gives when an edit finds nothing to replace: a test of a
// damaged copy must not pass on an undamaged one.
inline const std::string kEditMissed = "an edit found nothing to replace";

// text with the first `from` of each edit replaced by its `to`, in turn; or
// kEditMissed.
inline std::string Edited(std::string text, const std::vector<std::pair<std::string, std::string>>& edits)
{
    for (const auto& [from, to] : edits) {
        const size_t at = text.find(from);
        if (at == std::string::npos) return kEditMissed;
        text.replace(at, from.size(), to);
    }
    return text;
}

// Loads a file into the engine in the given format; false when the file does
// not open.
inline bool Load(CRCPSP& engine, const std::string& path, int format)
{
    FILE* file = HostOpen(path.c_str(), "rt");
    if (!file) return false;
    engine.SetParameter(0, format);
    engine.LoadInstance(file);
    std::fclose(file);
    return true;
}

// Loads a text written for the case, through a temporary file; false when
// there is no temporary file.
inline bool LoadText(CRCPSP& engine, const std::string& text, int format)
{
    FILE* file = std::tmpfile();
    if (!file) return false;
    std::fwrite(text.data(), 1, text.size(), file);
    std::rewind(file);
    engine.SetParameter(0, format);
    engine.LoadInstance(file);
    std::fclose(file);
    return true;
}

// The entries of row i of a table.
inline std::vector<int> Row(TSetOfSets<int>& table, int i)
{
    TVector<int>& row = table[i];
    return std::vector<int>(row.items, row.items + row.count);
}

}  // namespace test_rcpsp
