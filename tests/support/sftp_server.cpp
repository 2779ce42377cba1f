/*
 * Starts the SFTP test script with root, port and one --user pair per user; FtpUser permissions
 * are not passed. hostKey reads back the first line of host_key.pub, the path the script was given
 * with --public-key, and is empty when that file is missing.
 */
#include "sftp_server.h"

#include <fstream>

namespace zamo::test {

SftpServer::SftpServer(SftpServerOptions options) {
    std::vector<std::string> args{kSystemPython, ZAMO_SFTP_SERVER_SCRIPT, "--root", options.root,
                                  "--port", std::to_string(options.port),
                                  "--public-key", process_.workDir() + "/host_key.pub"};
    for (const FtpUser& user : options.users) args.insert(args.end(), {"--user", user.name + ":" + user.password});
    process_.Start(args);
}

std::string SftpServer::address() const { return "sftp://" + LoopbackHost(port()); }

std::string SftpServer::hostKey() const {
    std::ifstream in(process_.workDir() + "/host_key.pub");
    std::string line;
    std::getline(in, line);
    return line;
}

}  // namespace zamo::test
