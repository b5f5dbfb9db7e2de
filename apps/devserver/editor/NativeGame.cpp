/*
 * Spawns the program with its output sent to two files, polls until it exits or the deadline
 * passes, then reads both files back into the Run. Start keeps no state between calls, but the
 * file names are fixed, so runs that overlap need a folder each.
 */
#include "apps/devserver/editor/NativeGame.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <thread>

#include "apps/devserver/editor/AtomicFile.h"

extern char** environ;

namespace devserver {

NativeGame::Run NativeGame::Start(const std::vector<std::string>& arguments, const std::string& folder,
                                  std::chrono::milliseconds timeout) const {
    Run run;
    std::string outputFile = folder + "/game.out", errorFile = folder + "/game.err";
    std::vector<std::string> words = {_program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of words, so words must stay unchanged until the spawn
    // is done.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // With files instead of pipes the game cannot block on a full pipe while the loop below only
    // waits. O_TRUNC drops the output of an earlier run in the same folder.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The backend blocks its stop signals for its own waiting thread; the game takes them again.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    // Without this flag posix_spawn ignores the mask set above and the child inherits the
    // caller's.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    pid_t child = 0;
    int failed = posix_spawn(&child, _program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // posix_spawn returns its error number, so strerror gets that and not errno.
    if (failed != 0) {
        run.problem = "cannot start the game " + _program + ": " + std::strerror(failed);
        return run;
    }
    auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    for (;;) {
        pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child) break;
        if (done < 0 && errno != EINTR) break;
        // After SIGKILL the blocking waitpid reaps the child, so no zombie stays behind and the
        // files are read only once it has ended.
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            run.timedOut = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A run that timed out or died from a signal keeps -1, which no exit status (0 to 255) can
    // equal.
    if (!run.timedOut && WIFEXITED(status)) run.status = WEXITSTATUS(status);
    AtomicFile::Read(outputFile, run.output);
    AtomicFile::Read(errorFile, run.errors);
    return run;
}

}  // namespace devserver
