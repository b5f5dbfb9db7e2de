#pragma once

#include <string>

namespace devserver {

/// Files replaced whole or not at all: the text goes to a new file beside the old one, reaches
/// the disk, then takes its name, so a crash or a full disk leaves the old file as it was.
class AtomicFile {
public:
    /// Answers "" or what went wrong (the old file is then untouched).
    static std::string Write(const std::string& path, const std::string& text);
    /// The whole file; false when it cannot be read.
    static bool Read(const std::string& path, std::string& text);
};

}  // namespace devserver
