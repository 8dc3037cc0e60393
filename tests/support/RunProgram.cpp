/*
 * Starts a program with its three standard streams on pipes, hands it the input, then collects
 * both outputs until each reaches its end or the deadline passes. The child is reaped in either
 * case, and its exit status is reported only for a normal exit in time. If a pipe or the spawn
 * fails, the result keeps its default status of -1.
 */
#include "tests/support/RunProgram.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testsupport {

ProgramResult runProgram(const std::string& path, const std::vector<std::string>& args, const std::string& input,
                         std::chrono::milliseconds deadline) {
    ProgramResult result;
    int out[2], err[2], in[2];
    // Close-on-exec leaves the child only the copies made by dup2. If it inherited in[1] as well,
    // its standard input would never reach the end.
    if (::pipe2(out, O_CLOEXEC) != 0) return result;
    if (::pipe2(err, O_CLOEXEC) != 0 || ::pipe2(in, O_CLOEXEC) != 0) {
        ::close(out[0]);
        ::close(out[1]);
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    std::vector<std::string> argvText = args;
    argvText.insert(argvText.begin(), path);
    std::vector<char*> argv;
    for (std::string& a : argvText) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    // The inputs the tests give are small: they fit the pipe, so the program reads them at leisure.
    if (spawned == 0 && !input.empty()) (void)!::write(in[1], input.data(), input.size());
    ::close(in[1]);

    const auto until = std::chrono::steady_clock::now() + deadline;
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* into[2] = {&result.out, &result.err};
    int open = spawned == 0 ? 2 : 0;
    bool late = false;
    while (open > 0) {
        // Worked out again on each pass, so a program that keeps printing can't stretch the
        // deadline.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0 || ::poll(fds, 2, static_cast<int>(left.count())) <= 0) {
            late = true;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            // A finished stream has fd -1, which poll skips. A hang-up without data must still
            // reach read, whose 0 closes the stream and lowers the open count.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char chunk[4096];
            const ssize_t n = ::read(fds[i].fd, chunk, sizeof chunk);
            if (n > 0) {
                into[i]->append(chunk, static_cast<size_t>(n));
                continue;
            }
            ::close(fds[i].fd);
            fds[i].fd = -1;
            --open;
        }
    }
    for (pollfd& p : fds)
        if (p.fd >= 0) ::close(p.fd);
    if (spawned != 0) return result;
    if (late) ::kill(pid, SIGKILL);
    int status = 0;
    if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && !late) result.status = WEXITSTATUS(status);
    return result;
}

}  // namespace testsupport
