#pragma once
// Runs a program as a user runs it from a shell and collects what it prints.

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

namespace zamo::test {

struct Ran {
    int exitCode = -1;
    std::string output;  // standard error and standard output
};

// A shell command line; `output` is what it prints on standard output.
inline Ran RunCommand(const std::string& command) {
    Ran ran;
    FILE* pipe = popen(command.c_str(), "r");
    char buf[512];
    while (pipe && fgets(buf, sizeof buf, pipe)) ran.output += buf;
    const int status = pipe ? pclose(pipe) : -1;
    ran.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return ran;
}

inline Ran RunProgram(const std::string& program, const std::string& args) {
    return RunCommand(program + " " + args + " 2>&1");
}

inline Ran RunBatch(const std::string& args) { return RunProgram(ZAMO_BATCH_PATH, args); }

// A path as one shell word.
inline std::string Q(const std::string& path) { return "'" + path + "'"; }

// The addresses an upload's page lists, in page order.
inline std::vector<std::string> PageAddresses(const std::string& page) {
    const std::string open = "【图片地址】 <font color=blue>";
    std::vector<std::string> addresses;
    for (auto at = page.find(open); at != std::string::npos; at = page.find(open, at)) {
        at += open.size();
        addresses.push_back(page.substr(at, page.find("</font>", at) - at));
    }
    return addresses;
}

}  // namespace zamo::test
