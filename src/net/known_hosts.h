#pragma once
// SSH host keys for "sftp://" servers, kept in the user's own known_hosts
// file the way ssh keeps them: a host seen for the first time is trusted and
// remembered under "[host]:port", a host whose key changed is refused.

#include <curl/curl.h>

#include <string>

namespace zamo {

// ~/.ssh/known_hosts of the user running the program.
std::string KnownHostsFile();

// Sets the handle up to check keys against the file; the string must outlive
// the handle's transfers.
void TrustHostsOnFirstUse(CURL* curl, const std::string& knownHostsFile);

}  // namespace zamo
