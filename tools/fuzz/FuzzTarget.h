#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

/// One fuzz target: the function libFuzzer calls with each input. Built either against libFuzzer
/// (scripts/fuzz, clang) or against the replay driver, which runs the seed and regression inputs and
/// a bounded number of mutations of them in the test suite.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fuzz {

/// The input as text.
inline std::string Text(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

/// A private folder for the process's scratch files, made once (removed at exit).
const std::filesystem::path& ScratchDir();

/// Writes `text` to `relative` under the scratch folder and answers the file's path.
std::filesystem::path WriteScratch(const std::string& relative, const std::string& text);

/// Silences the console and calls `registerTypes` (the registration of the types the target reads,
/// from the modules it links), once per process.
void SetUpOnce(void (*registerTypes)() = nullptr);

}  // namespace fuzz
