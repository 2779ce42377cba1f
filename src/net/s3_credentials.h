#pragma once
// Where an S3 account's credentials come from when the upload settings do not
// give them: the standard AWS environment variables, else the standard shared
// credentials file.

#include <functional>
#include <optional>
#include <string>

#include "net/s3_account.h"

namespace zamo {

// Reads an environment variable; empty when it is not set.
using EnvironmentReader = std::function<std::string(const std::string& name)>;
EnvironmentReader ProcessEnvironment();

// Fills in the access key, secret key and session token of `account` when it
// has no access key: AWS_ACCESS_KEY_ID / AWS_SECRET_ACCESS_KEY /
// AWS_SESSION_TOKEN, else the profile (account.profile, AWS_PROFILE or
// "default") of AWS_SHARED_CREDENTIALS_FILE or ~/.aws/credentials. Returns
// why no credentials were found; the message never holds a secret.
std::optional<std::string> ResolveS3Credentials(S3Account& account, const EnvironmentReader& environment);

}  // namespace zamo
