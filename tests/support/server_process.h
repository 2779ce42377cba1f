#pragma once
// A test server in a process of its own: it prints its port as the first
// line on stdout, serves until stopped, and dies with the test program. It
// gets a scratch folder for the files it writes.

#include <sys/types.h>

#include <string>
#include <vector>

namespace zamo::test {

// The system interpreter: it has pyftpdlib and paramiko, whatever python3 comes first on PATH.
inline constexpr const char* kSystemPython = "/usr/bin/python3";

// "127.0.0.1:<port>": where every test server listens.
inline std::string LoopbackHost(int port) { return "127.0.0.1:" + std::to_string(port); }

class ServerProcess {
public:
    ServerProcess();
    // Stops the server and removes the work folder.
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    const std::string& workDir() const { return workDir_; }
    // Runs `args` (the program first) and waits for the port; throws when the
    // server ends or stays silent instead.
    void Start(const std::vector<std::string>& args);
    int port() const { return port_; }

private:
    void Stop();

    std::string workDir_;
    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace zamo::test
