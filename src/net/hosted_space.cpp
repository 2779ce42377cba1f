#include "net/hosted_space.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "ini/ini_section.h"

namespace zamo {

namespace {

constexpr const char* kWhitespace = " \t\r\n";

std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(kWhitespace);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(kWhitespace) - first + 1);
}

std::string LoginName() {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // The reentrant form: spaces are read from worker threads too.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        *found->pw_name != '\0')
        return found->pw_name;
    return "zamo";
}

}  // namespace

HostedSpace DefaultHostedSpace() {
    // The reserved .example domain never resolves: without a configured host nothing leaves the machine.
    return {"ftp.zamo-space.example", "http://ftp.zamo-space.example/", LoginName()};
}

HostedSpace LoadHostedSpace(const std::string& iniPath) {
    HostedSpace space = DefaultHostedSpace();
    std::ifstream in(iniPath, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // Unknown keys and empty values leave the defaults; a line that is no
    // setting is passed over, so one typing error costs only its own line.
    ReadIniSection(text.str(), "Hosted", [&](std::string_view key, std::string_view value) -> std::optional<std::string> {
        if (value.empty()) return std::nullopt;
        if (key == "host") space.host = value;
        if (key == "hostedWebAddress") space.hostedWebAddress = value;
        if (key == "spaceUserName") space.spaceUserName = value;
        if (key == "user") space.user = value;
        if (key == "password") space.password = value;
        return std::nullopt;
    }, nullptr, /*skipBadLines=*/true);
    return space;
}

FtpAccount HostedAccount(const HostedSpace& space) {
    FtpAccount account;
    account.server = "ftp://" + space.host;
    account.user = space.user;
    account.password = space.password;
    account.webBase = "http://" + space.host;
    account.root = kHostedRoot;
    account.folder = PersonalFolder(space);
    return account;
}

std::string PersonalFolder(const HostedSpace& space) { return "User/" + space.spaceUserName; }

// The capacity file sits under lower-case "user", unlike the personal folder.
std::string CapacityFilePath(const HostedSpace& space) { return "wwwroot/user/" + space.spaceUserName + "/cap.txt"; }

std::string ReadSpaceCapacity(const HostedSpace& space, const std::string& sysFolder, const FtpOptions& options) {
    const std::string localPath = sysFolder + "/cap.txt";
    FtpDownload(HostedAccount(space), CapacityFilePath(space), localPath, options);
    std::string firstLine;
    if (std::ifstream in(localPath, std::ios::binary); in) {
        std::getline(in, firstLine);
        in.close();
        std::remove(localPath.c_str());
    }
    firstLine = Trimmed(firstLine);
    return firstLine.empty() ? kDefaultSpaceCapacity : firstLine;
}

}  // namespace zamo
