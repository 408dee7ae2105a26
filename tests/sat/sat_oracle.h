// Random small "p satk" instances and a brute-force model check, for the
// oracle tests of propagation and expansion.
#pragma once

#include <random>
#include <string>
#include <vector>

namespace sat_test {

// One clause in the text's own encoding.
using Clause = std::vector<int32_t>;

struct Instance {
    int32_t n = 0;
    std::vector<Clause> clauses;

    std::string Text() const
    {
        std::string text = "p satk " + std::to_string(n) + " " + std::to_string(clauses.size()) + "\n";
        for (const Clause& c : clauses) {
            for (int32_t x : c) text += std::to_string(x) + " ";
            text += "0\n";
        }
        return text;
    }
};

inline bool True(uint32_t model, int32_t literal)
{
    const int32_t v = literal > 0 ? literal : -literal;
    return ((model >> (v - 1)) & 1u) == (literal > 0 ? 1u : 0u);
}

// Groups read as exactly one true literal each: an assignment that breaks
// that is no model, whatever the weights say.
inline bool Satisfies(const Clause& c, uint32_t model)
{
    if (c[0] >= 1) {
        int32_t count = 0;
        for (size_t i = 1; i < c.size(); ++i) count += True(model, c[i]) ? 1 : 0;
        return count >= c[0];
    }
    const size_t m = (c.size() - 2) / 3;
    int64_t sum = 0;
    for (size_t i = 0; i < m; ++i)
        if (True(model, c[2 + i])) sum += c[2 + m + i];
    if (sum > c[1]) return false;
    for (size_t s = 0, e = 0; s < m; s = e) {
        int32_t inRun = 0;
        for (e = s; e < m && c[2 + 2 * m + e] == c[2 + 2 * m + s]; ++e) inRun += True(model, c[2 + e]) ? 1 : 0;
        if (inRun != 1) return false;
    }
    return true;
}

inline bool IsModel(const Instance& instance, uint32_t model, const std::vector<int32_t>& assumed = {})
{
    for (int32_t l : assumed)
        if (!True(model, l)) return false;
    for (const Clause& c : instance.clauses)
        if (!Satisfies(c, model)) return false;
    return true;
}

inline std::vector<uint32_t> Models(const Instance& instance, const std::vector<int32_t>& assumed = {})
{
    std::vector<uint32_t> models;
    for (uint32_t model = 0; model < (1u << instance.n); ++model)
        if (IsModel(instance, model, assumed)) models.push_back(model);
    return models;
}

// Cardinality clauses with literals of both signs and k up to one past the
// literal count; pseudo-Boolean clauses whose group numbers come from a small
// set, so that a number often returns in a later run.
inline Instance RandomInstance(std::mt19937& random, int32_t maxVariables)
{
    auto pick = [&random](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(random); };
    Instance instance;
    instance.n = pick(1, maxVariables);
    const int32_t count = pick(1, 5);
    for (int32_t k = 0; k < count; ++k) {
        Clause c;
        if (pick(0, 1) == 0) {
            const int32_t j = pick(1, 4);
            c.push_back(pick(1, j + (pick(0, 5) == 0 ? 1 : 0)));
            for (int32_t i = 0; i < j; ++i) c.push_back(pick(1, instance.n) * (pick(0, 1) ? 1 : -1));
        } else {
            const int32_t m = pick(1, 5);
            c.push_back(-1);
            c.push_back(pick(1, 12));
            for (int32_t i = 0; i < m; ++i) c.push_back(pick(1, instance.n));
            for (int32_t i = 0; i < m; ++i) c.push_back(pick(1, 6));
            for (int32_t i = 0; i < m; ++i) c.push_back(pick(1, 3));
        }
        instance.clauses.push_back(c);
    }
    return instance;
}

}  // namespace sat_test
