#pragma once
// The hosted space: the web space offered to every user, one FTP account
// with a personal folder per user and a capacity in megabytes. Host, web
// address, the user's folder name and, where a site has its own, the
// account's user and password come from sys/hosted.ini in the program folder.

#include <string>

#include "net/ftp_account.h"
#include "net/ftp_transfer.h"

namespace zamo {

inline constexpr const char* kHostedUser = "orlyzqzfh";
inline constexpr const char* kHostedPassword = "q61829";
inline constexpr const char* kHostedRoot = "wwwroot/";
inline constexpr const char* kDefaultSpaceCapacity = "1000";

struct HostedSpace {
    std::string host;            // FTP host, optionally with ":port"
    std::string hostedWebAddress;  // the space's web address, ends in "/"
    std::string spaceUserName;   // the user's personal folder name
    std::string user = kHostedUser;  // the FTP account shared by every user
    std::string password = kHostedPassword;

    bool operator==(const HostedSpace&) const = default;
};

// The built-in space, with the current login name as the folder name.
HostedSpace DefaultHostedSpace();

// Reads `iniPath` ([Hosted] host=, hostedWebAddress=, spaceUserName=, user=,
// password=); keys that are missing or empty keep the built-in value.
HostedSpace LoadHostedSpace(const std::string& iniPath);

// server "ftp://" + host, webBase "http://" + host, root "wwwroot/",
// the space's user and password, folder "User/" + spaceUserName.
FtpAccount HostedAccount(const HostedSpace& space);

// "User/" + spaceUserName.
std::string PersonalFolder(const HostedSpace& space);
// "wwwroot/user/" + spaceUserName + "/cap.txt".
std::string CapacityFilePath(const HostedSpace& space);

// Downloads the capacity file to sysFolder + "/cap.txt", takes its first
// line and removes the local copy; "1000" when the file is missing or empty.
std::string ReadSpaceCapacity(const HostedSpace& space, const std::string& sysFolder,
                              const FtpOptions& options = {});

}  // namespace zamo
