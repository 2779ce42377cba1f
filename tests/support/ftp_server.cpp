#include "ftp_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <thread>

namespace zamo::test {

namespace {

// The system interpreter: it has pyftpdlib, whatever python3 comes first on PATH.
constexpr const char* kPython = "/usr/bin/python3";
constexpr int kStartMilliseconds = 20000;

std::vector<std::string> ScriptArguments(const FtpServerOptions& options, const std::string& workDir) {
    std::vector<std::string> args{kPython, ZAMO_FTP_SERVER_SCRIPT, "--root", options.root};
    for (const FtpUser& user : options.users) args.insert(args.end(), {"--user", user.name + ":" + user.password});
    if (options.tls) args.insert(args.end(), {"--tls", workDir});
    if (options.stall == FtpStall::Uploads) args.insert(args.end(), {"--stall", "uploads"});
    if (options.stall == FtpStall::Downloads) args.insert(args.end(), {"--stall", "downloads"});
    if (!options.mlsd) args.push_back("--no-mlsd");
    return args;
}

// The first line the script writes: its port. Empty when it ends or takes too long.
std::string FirstLine(int fd) {
    std::string line;
    char c = 0;
    pollfd wait{fd, POLLIN, 0};
    while (poll(&wait, 1, kStartMilliseconds) == 1 && read(fd, &c, 1) == 1 && c != '\n') line += c;
    return c == '\n' ? line : std::string();
}

}  // namespace

FtpServer::FtpServer(FtpServerOptions options) {
    std::string pattern = (std::filesystem::temp_directory_path() / "zamo-ftpd-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no work folder for the FTP server");
    workDir_ = pattern;
    if (options.tls) certificate_ = workDir_ + "/cert.pem";
    tls_ = options.tls;

    // Everything the child needs is made before fork: it only redirects and execs.
    const std::vector<std::string> args = ScriptArguments(options, workDir_);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("no pipe for the FTP server");
    pid_ = fork();
    if (pid_ == 0) {
        // A test program that dies must not leave its server behind.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execv(kPython, argv.data());
        _exit(127);
    }
    close(out[1]);
    const std::string port = pid_ > 0 ? FirstLine(out[0]) : std::string();
    close(out[0]);
    port_ = port.empty() ? 0 : std::stoi(port);
    if (port_ == 0) {
        Stop();
        throw std::runtime_error("the FTP server did not start: " + args[1]);
    }
}

FtpServer::~FtpServer() { Stop(); }

void FtpServer::Stop() {
    if (pid_ > 0) {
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
    std::error_code ignored;
    if (!workDir_.empty()) std::filesystem::remove_all(workDir_, ignored);
}

std::string FtpServer::host() const { return "127.0.0.1:" + std::to_string(port_); }

std::string FtpServer::address() const { return (tls_ ? "ftps://" : "ftp://") + host(); }

int ClosedPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

}  // namespace zamo::test
