#pragma once
// The own object storage the upload settings keep: an [Upload] section as a
// job file writes it, beside the settings file and readable by its owner only
// (it may hold the secret key), with whether it was the own space chosen last.

#include <optional>
#include <string>

#include "net/s3_account.h"

namespace zamo {

struct ObjectStorageChoice {
    std::optional<S3Account> account;  // none before the first one was confirmed
    bool chosen = false;               // the own space is object storage, not FTP
};

// What `path` holds; nothing for a missing or unreadable file.
ObjectStorageChoice LoadObjectStorage(const std::string& path);
// Replaces `path` whole; the message when it could not be written.
std::optional<std::string> SaveObjectStorage(const std::string& path, const S3Account& account, bool chosen);

}  // namespace zamo
