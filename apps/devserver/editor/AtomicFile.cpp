/*
 * Write fills a temporary file, syncs it and renames it over the target, removing it when a step
 * fails; Read loads a file's bytes unchanged.
 */
#include "apps/devserver/editor/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace devserver {

std::string AtomicFile::Write(const std::string& path, const std::string& text) {
    // The process id keeps two processes apart, but not two threads: writes to the same path
    // within one process must be serialized by the caller.
    std::string temporary = path + ".saving-" + std::to_string(::getpid());
    int file = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file < 0) return "cannot write " + temporary + ": " + std::strerror(errno);
    size_t written = 0;
    // write may take only part of the text, or be interrupted by a signal before taking any, so it
    // is repeated from where it stopped.
    while (written < text.size()) {
        ssize_t step = ::write(file, text.data() + written, text.size() - written);
        if (step < 0 && errno == EINTR) continue;
        if (step <= 0) {
            std::string problem = "cannot write " + path + ": " + std::strerror(errno);
            ::close(file);
            ::unlink(temporary.c_str());
            return problem;
        }
        written += static_cast<size_t>(step);
    }
    // The data must be on disk before the rename; otherwise a crash could leave the new name on an
    // incomplete file.
    if (::fsync(file) != 0 || ::close(file) != 0) {
        std::string problem = "cannot write " + path + ": " + std::strerror(errno);
        ::unlink(temporary.c_str());
        return problem;
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        std::string problem = "cannot replace " + path + ": " + std::strerror(errno);
        ::unlink(temporary.c_str());
        return problem;
    }
    // The new name reaches the disk with its folder.
    std::string folder = std::filesystem::path(path).parent_path().string();
    int directory = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The file is already replaced here, so a folder that cannot be synced is not reported.
    if (directory >= 0) {
        ::fsync(directory);
        ::close(directory);
    }
    return "";
}

bool AtomicFile::Read(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream content;
    content << in.rdbuf();
    text = content.str();
    return !in.bad();
}

}  // namespace devserver
