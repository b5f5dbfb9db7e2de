#pragma once

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

/// A small tmpfs of its own, mounted on a fresh folder (root only), that a test can fill to the last
/// byte, empty again or make read-only: a real full disk and a real read-only folder, which a
/// permission bit cannot give a root process. `mounted()` is false (with `why()`) where mounting is
/// not allowed; tests then skip.
class SmallDisk {
public:
    explicit SmallDisk(size_t kilobytes = 512) {
        std::string pattern = (std::filesystem::temp_directory_path() / "parasol-disk-XXXXXX").string();
        if (char* made = ::mkdtemp(pattern.data())) _path = made;
        std::string options = "size=" + std::to_string(kilobytes) + "k,mode=0700";
        if (_path.empty() || ::mount("tmpfs", _path.c_str(), "tmpfs", 0, options.c_str()) != 0) {
            _why = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
            return;
        }
        _mounted = true;
    }
    ~SmallDisk() {
        if (_mounted) ::umount2(_path.c_str(), MNT_DETACH);
        if (!_path.empty()) ::rmdir(_path.c_str());
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return _mounted; }
    const std::string& why() const { return _why; }
    std::string operator/(const std::string& name) const { return _path + "/" + name; }

    /// Writes a filler file until the disk has no byte left.
    void Fill() {
        int fd = ::open((_path + "/filler").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        std::vector<char> block(4096, 'f');
        while (::write(fd, block.data(), block.size()) > 0) {}
        for (size_t size = 2048; size > 0; size /= 2)
            while (::write(fd, block.data(), size) > 0) {}
        ::close(fd);
    }
    /// Gives the filler's space back.
    void Free() { ::unlink((_path + "/filler").c_str()); }
    /// Remounts the disk read-only (false when refused).
    bool MakeReadOnly() {
        return ::mount("tmpfs", _path.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    /// Lists the names in the disk's folder that contain `text`.
    std::vector<std::string> Names(const std::string& text) const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(_path))
            if (entry.path().filename().string().find(text) != std::string::npos)
                names.push_back(entry.path().filename().string());
        return names;
    }

private:
    std::string _path;
    std::string _why;
    bool _mounted = false;
};

}  // namespace testing_support
