#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace devserver {

/// The native game run as a program of its own, for what only the game knows: its content checks,
/// its level kit and how a replay ends. Arguments go to it as a list (no shell reads them), its
/// output lands in files, and a run past its time-out is killed.
class NativeGame {
public:
    explicit NativeGame(std::string program) : _program(std::move(program)) {}

    struct Run {
        int status = -1;        ///< the exit status; -1 when it did not exit by itself
        bool timedOut = false;
        std::string output;     ///< standard output
        std::string errors;     ///< standard error
        std::string problem;    ///< why it could not be started ("" when it ran)
    };
    /// Runs the game with `arguments`, its output kept in `folder` (which must exist).
    Run Start(const std::vector<std::string>& arguments, const std::string& folder,
              std::chrono::milliseconds timeout) const;
    const std::string& program() const { return _program; }

private:
    std::string _program;
};

}  // namespace devserver
