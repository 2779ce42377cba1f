#pragma once
// Why a request to a server failed, as the user needs to hear it: the
// network, a refused login, or a missing folder or file.

#include <curl/curl.h>

namespace zamo {

enum class FtpFailure {
    None,
    Network,       // no connection, a broken or stalled one, or a failure of no known cause
    LoginRefused,  // the server refused the user name or password
    MissingPath,   // logged in, but the folder or file is not there (or may not be opened)
    TooLarge,      // the file is larger than the download may be
};

// The cause behind libcurl's result `code` of a request whose last server
// reply was `reply` (0 when there was none).
FtpFailure FtpFailureOf(CURLcode code, long reply);

}  // namespace zamo
