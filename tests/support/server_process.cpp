#include "server_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <thread>

namespace zamo::test {

namespace {

constexpr int kStartMilliseconds = 20000;

// The first line the server writes: its port. Empty when it ends or takes too long.
std::string FirstLine(int fd) {
    std::string line;
    char c = 0;
    pollfd wait{fd, POLLIN, 0};
    while (poll(&wait, 1, kStartMilliseconds) == 1 && read(fd, &c, 1) == 1 && c != '\n') line += c;
    return c == '\n' ? line : std::string();
}

}  // namespace

ServerProcess::ServerProcess() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zamo-server-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no work folder for the server");
    workDir_ = pattern;
}

ServerProcess::~ServerProcess() {
    Stop();
    std::error_code ignored;
    std::filesystem::remove_all(workDir_, ignored);
}

void ServerProcess::Start(const std::vector<std::string>& args) {
    // Everything the child needs is made before fork: it only redirects and execs.
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("no pipe for the server");
    pid_ = fork();
    if (pid_ == 0) {
        // A test program that dies must not leave its server behind.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    const std::string port = pid_ > 0 ? FirstLine(out[0]) : std::string();
    close(out[0]);
    port_ = port.empty() ? 0 : std::stoi(port);
    if (port_ == 0) {
        Stop();
        throw std::runtime_error("the server did not start: " + (args.size() > 1 ? args[1] : args.at(0)));
    }
}

void ServerProcess::Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    // A server that ignores the request for too long is ended hard.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (waitpid(pid_, nullptr, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pid_ = -1;
}

}  // namespace zamo::test
