/*
 * Builds the FTP test script's command line from the options and starts it through ServerProcess,
 * which supplies the port the server chose. The certificate path is set only with tls and lies in
 * the same work folder that --tls hands the script. Also provides loopback ports for failure
 * cases: one closed right after binding, one listening with nobody accepting.
 */
#include "ftp_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zamo::test {

namespace {

// Each user adds a --user name:password pair, plus a --perm pair only when it has permission
// letters; e.g. ann, password x, letters elr gives --user ann:x --perm ann:elr. Options left at
// their defaults add no flag at all.
std::vector<std::string> ScriptArguments(const FtpServerOptions& options, const std::string& workDir) {
    std::vector<std::string> args{kSystemPython, ZAMO_FTP_SERVER_SCRIPT, "--root", options.root};
    for (const FtpUser& user : options.users) {
        args.insert(args.end(), {"--user", user.name + ":" + user.password});
        if (!user.permissions.empty()) args.insert(args.end(), {"--perm", user.name + ":" + user.permissions});
    }
    if (options.tls) args.insert(args.end(), {"--tls", workDir});
    if (options.stall == FtpStall::Uploads) args.insert(args.end(), {"--stall", "uploads"});
    if (options.stall == FtpStall::Downloads) args.insert(args.end(), {"--stall", "downloads"});
    if (!options.mlsd) args.push_back("--no-mlsd");
    if (!options.commandLog.empty()) args.insert(args.end(), {"--log", options.commandLog});
    if (options.dropUploads) args.push_back("--drop-uploads");
    return args;
}

// A TCP socket on a free loopback port, and the port.
int BoundLoopbackSocket(int& port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed sin_port asks bind for any free port; getsockname then reads back the one the
    // kernel chose.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

}  // namespace

// The body runs after process_ is constructed, so its work folder already exists when the
// certificate path and arguments are built from it; Start throws if the server does not come up.
FtpServer::FtpServer(FtpServerOptions options) : tls_(options.tls) {
    if (tls_) certificate_ = process_.workDir() + "/cert.pem";
    process_.Start(ScriptArguments(options, process_.workDir()));
}

std::string FtpServer::host() const { return LoopbackHost(port()); }

std::string FtpServer::address() const { return (tls_ ? "ftps://" : "ftp://") + host(); }

// Binds and closes at once without listening, so nothing accepts on the returned port unless
// another program takes it meanwhile.
int ClosedPort() {
    int port = 0;
    close(BoundLoopbackSocket(port));
    return port;
}

SilentServer::SilentServer() {
    // The socket stays open for the object's life so the port stays bound; the destructor closes
    // it.
    fd_ = BoundLoopbackSocket(port_);
    // The kernel completes the connections; nobody accepts them.
    listen(fd_, 16);
}

SilentServer::~SilentServer() { close(fd_); }

std::string SilentServer::host() const { return LoopbackHost(port_); }

std::string SilentServer::address() const { return "ftp://" + host(); }

}  // namespace zamo::test
