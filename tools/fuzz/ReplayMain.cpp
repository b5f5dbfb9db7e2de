// The fuzz targets' driver where libFuzzer is not linked (the g++ test build): runs every input file
// given (folders are read recursively), then a bounded number of mutations of those inputs, so that
// each target's regressions and a short fuzzing pass run in the test suite, besides inputs nested
// far deeper than any mutation makes them. A fault aborts through the sanitizers like under libFuzzer.
//   TARGET [--mutations N] [--seed S] PATH...
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/fuzz/FuzzTarget.h"

namespace {

std::vector<std::string> ReadInputs(const std::vector<std::string>& paths) {
    std::vector<std::filesystem::path> files;
    for (const std::string& path : paths) {
        std::error_code error;
        if (std::filesystem::is_directory(path, error)) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(path, error))
                if (entry.is_regular_file()) files.push_back(entry.path());
        } else if (std::filesystem::is_regular_file(path, error)) {
            files.push_back(path);
        }
    }
    std::vector<std::string> inputs;
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        inputs.push_back(text.str());
    }
    return inputs;
}

// xorshift64*: the mutations are the same on every run for a seed.
struct Mutator {
    uint64_t state;
    uint64_t Next() {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return state * 2685821657736338717ull;
    }
    size_t Below(size_t n) { return n ? static_cast<size_t>(Next() % n) : 0; }

    std::string Mutate(std::string input, const std::vector<std::string>& pool) {
        static const char* kTokens[] = {"{", "}", "[", "]", "\"", ":", ",", "null", "-1", "1e39", "0", "true",
                                        "\"ref\"", "\"prefab\"", "\"asset\"", "\"components\"", "\\u0000", "-0"};
        int edits = 1 + static_cast<int>(Below(4));
        for (int i = 0; i < edits; ++i) {
            size_t at = Below(input.size() + 1);
            switch (Below(6)) {
                case 0: if (!input.empty()) input[Below(input.size())] ^= static_cast<char>(1u << Below(8)); break;
                case 1: if (at < input.size()) input.erase(at, 1 + Below(8)); break;
                case 2: input.insert(at, kTokens[Below(sizeof kTokens / sizeof *kTokens)]); break;
                case 3: input.insert(at, std::string(1, static_cast<char>(Below(256)))); break;
                case 4: {  // splice another input's slice in
                    const std::string& other = pool[Below(pool.size())];
                    size_t from = Below(other.size());
                    input.insert(at, other.substr(from, Below(64)));
                    break;
                }
                default: if (at < input.size()) input.resize(at); break;
            }
        }
        return input;
    }
};

// Texts nested far past every reader's bound, in the shapes readers walk: arrays, objects, an
// object's children, and steps of a script. No mutation of the small seeds reaches such depth;
// they run once each, outside the pool that mutations draw from.
std::vector<std::string> FarTooDeepInputs() {
    constexpr size_t kLevels = 50000;
    std::string objects, children;
    for (size_t i = 0; i < kLevels; ++i) objects += "{\"a\": ";
    objects += "1" + std::string(kLevels, '}');
    for (size_t i = 0; i < kLevels; ++i) children += "{\"children\": [";
    children += "{}";
    for (size_t i = 0; i < kLevels; ++i) children += "]}";
    return {std::string(kLevels, '[') + std::string(kLevels, ']'), objects, children, "[" + objects + "]"};
}

void Run(const std::string& input) {
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

}  // namespace

int main(int argc, char** argv) {
    long mutations = 0;
    uint64_t seed = 1;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--mutations" && i + 1 < argc) mutations = std::strtol(argv[++i], nullptr, 10);
        else if (arg == "--seed" && i + 1 < argc) seed = std::strtoull(argv[++i], nullptr, 10) | 1;
        else paths.push_back(arg);
    }
    std::vector<std::string> inputs = ReadInputs(paths);
    if (inputs.empty()) {
        std::fprintf(stderr, "no inputs found\n");
        return 2;
    }
    for (const std::string& input : inputs) Run(input);
    for (const std::string& input : FarTooDeepInputs()) Run(input);
    Mutator mutator{seed * 0x9E3779B97F4A7C15ull};
    for (long i = 0; i < mutations; ++i) Run(mutator.Mutate(inputs[mutator.Below(inputs.size())], inputs));
    std::printf("%zu inputs and %ld mutations ran without a fault\n", inputs.size(), mutations);
    return 0;
}
