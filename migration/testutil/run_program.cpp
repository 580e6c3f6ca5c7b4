/*
 * Forks a child that redirects its standard output into a pipe, enters the chosen folder,
 * optionally lowers its file-size limit and execs the program. The parent reads the pipe to its
 * end and only then waits for the child, turning the wait status into an exit code.
 */
#include "migration/testutil/run_program.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace testutil {

namespace {

// Only async-signal-safe calls between fork and exec.
[[noreturn]] void StartChild(const char* program, char* const* argv, const char* folder,
                             std::optional<uint64_t> file_size_limit, int output_fd) {
    // Setup failures exit with 126 so they cannot be mistaken for an exec failure, which exits
    // 127.
    if (::dup2(output_fd, STDOUT_FILENO) < 0 || ::chdir(folder) != 0) ::_exit(126);
    ::close(output_fd);
    if (file_size_limit) {
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{static_cast<rlim_t>(*file_size_limit), static_cast<rlim_t>(*file_size_limit)};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
    }
    ::execv(program, argv);
    ::_exit(127);
}

}  // namespace

ProgramRun RunProgram(const std::filesystem::path& program, std::span<const std::string> args,
                      const std::filesystem::path& folder, std::optional<uint64_t> file_size_limit) {
    std::string program_path = std::filesystem::absolute(program).string();
    std::vector<std::string> argv_text{program_path};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // argv points into argv_text, so argv_text must stay alive and unchanged until execv.
    for (std::string& arg : argv_text) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::string folder_text = folder.string();

    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) throw std::runtime_error("cannot create a pipe");
    pid_t pid = ::fork();
    if (pid < 0) {
        ::close(pipe_fds[0]);
        ::close(pipe_fds[1]);
        throw std::runtime_error("cannot start " + program_path);
    }
    if (pid == 0) {
        ::close(pipe_fds[0]);
        StartChild(program_path.c_str(), argv.data(), folder_text.c_str(), file_size_limit, pipe_fds[1]);
    }
    ::close(pipe_fds[1]);

    ProgramRun run;
    char buffer[4096];
    while (true) {
        ssize_t n = ::read(pipe_fds[0], buffer, sizeof buffer);
        if (n > 0) {
            run.output.append(buffer, static_cast<size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    ::close(pipe_fds[0]);

    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) throw std::runtime_error("cannot wait for " + program_path);
    }
    if (WIFEXITED(status)) {
        run.exit_code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        // A program killed by signal 9 reports 137.
        run.exit_code = 128 + WTERMSIG(status);
    }
    // A program that itself exits with 127 is reported as not runnable too.
    if (run.exit_code == 127) throw std::runtime_error("cannot run " + program_path);
    return run;
}

std::filesystem::path ProgramUnderTest() {
    const char* path = std::getenv("NORVANE_PROGRAM");
    if (!path || !*path) throw std::runtime_error("NORVANE_PROGRAM names no program");
    return path;
}

}  // namespace testutil
