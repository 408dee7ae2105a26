/*
 * Writes the text of a new set file and of a results file for the open set, and checks the
 * instance count a new set file is written for.
 */
#include "gui/Templates.h"

#include "dataset/Upload.h"
#include "engine/TextFormat.h"

bool ReadInstanceCount(const std::string& text, int32_t& count)
{
    int32_t value = 0;
    // On refusal, count keeps its old value.
    if (!ParseInteger(text, value) || value < 1 || value > kMaxNewInstances) return false;
    count = value;
    return true;
}

bool WriteDatasetTemplate(FILE* file, int32_t count)
{
    std::fputs("Title;unknown\n", file);
    std::fputs("Description;unknown\n", file);
    std::fprintf(file, "%s%d\n", "Number;", count);
    std::fputs("Format;rcp\n", file);
    std::fputs("ID;Ref1;Ref2;Ref3;\n", file);
    for (int32_t i = 1; i <= count; ++i) std::fprintf(file, "%d;filename%d.rcp;0;0\n", i, i);
    std::fputs("# Record sets:\n", file);
    // The stream's error flag stays set, so this one check at the end catches a failed write
    // anywhere above.
    return std::ferror(file) == 0;
}

bool WriteResultsTemplate(FILE* file, const MyListModel& instances)
{
    for (const char* header : kBKSHeaders) std::fprintf(file, "%s;unknown\n", header);
    const char* separator = "";
    // The separator goes before every column but the first, so this row has no trailing one.
    for (const char* column : kBKSColumns) {
        std::fprintf(file, "%s%s", separator, column);
        separator = ";";
    }
    std::fputs("\n", file);
    for (int32_t r = 0; r < instances.RowCount(); ++r)
        std::fprintf(file, "%s;heuristic;0;0;0\n", CellText(instances.Row(r), 0));
    return std::ferror(file) == 0;
}
