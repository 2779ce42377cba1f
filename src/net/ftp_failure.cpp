#include "net/ftp_failure.h"

namespace zamo {

FtpFailure FtpFailureOf(CURLcode code, long reply) {
    switch (code) {
        case CURLE_OK:
            return FtpFailure::None;
        case CURLE_LOGIN_DENIED:
            return FtpFailure::LoginRefused;
        // A refused change of folder (FTP) or a path the server does not know (SFTP).
        case CURLE_REMOTE_ACCESS_DENIED:
        case CURLE_REMOTE_FILE_NOT_FOUND:
            return FtpFailure::MissingPath;
        // The size the server announced is over the limit.
        case CURLE_FILESIZE_EXCEEDED:
            return FtpFailure::TooLarge;
        default:
            // "550 No such file or directory" ends a transfer command with a code of its own.
            return reply == 550 ? FtpFailure::MissingPath : FtpFailure::Network;
    }
}

}  // namespace zamo
