/*
 * Fills an S3 account's credentials from the first source that has an access key: the account
 * itself, then variables read through the given EnvironmentReader, then one profile section of a
 * shared credentials file parsed by ReadIniSection. Because the reader is a parameter,
 * ProcessEnvironment supplies the process's real environment and any other reader can be passed
 * in.
 */
#include "net/s3_credentials.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "ini/ini_section.h"

namespace zamo {

EnvironmentReader ProcessEnvironment() {
    return [](const std::string& name) {
        const char* value = std::getenv(name.c_str());
        return value ? std::string(value) : std::string();
    };
}

std::optional<std::string> ResolveS3Credentials(S3Account& account, const EnvironmentReader& environment) {
    // An access key already on the account settles the source, and a missing secret is an error
    // even if the environment has one.
    if (!account.accessKey.empty()) {
        if (account.secretKey.empty()) return std::string("没有设置SecretKey");
        return std::nullopt;
    }
    // Only AWS_ACCESS_KEY_ID decides this branch. Once it is set, a missing secret is an error and
    // the file is never read.
    if (!environment("AWS_ACCESS_KEY_ID").empty()) {
        account.accessKey = environment("AWS_ACCESS_KEY_ID");
        account.secretKey = environment("AWS_SECRET_ACCESS_KEY");
        account.sessionToken = environment("AWS_SESSION_TOKEN");
        if (account.secretKey.empty()) return std::string("环境变量中没有AWS_SECRET_ACCESS_KEY");
        return std::nullopt;
    }
    std::string file = environment("AWS_SHARED_CREDENTIALS_FILE");
    // With neither variable set, the file name stays empty, the stream opens nothing and the text
    // is empty, so the call ends in the error below.
    if (file.empty() && !environment("HOME").empty()) file = environment("HOME") + "/.aws/credentials";
    std::string profile = account.profile;
    if (profile.empty()) profile = environment("AWS_PROFILE");
    if (profile.empty()) profile = "default";
    std::ifstream in(file, std::ios::binary);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    // Values are read into a copy, so the account is left unchanged when the file lacks either
    // key.
    S3Account found = account;
    bool present = false;
    ReadIniSection(
        text, profile,
        [&](std::string_view name, std::string_view value) -> std::optional<std::string> {
            if (name == "aws_access_key_id") found.accessKey = value;
            if (name == "aws_secret_access_key") found.secretKey = value;
            if (name == "aws_session_token") found.sessionToken = value;
            return std::nullopt;
        },
        &present, true);
    // The message names only the file path and the profile, never a key value.
    if (found.accessKey.empty() || found.secretKey.empty())
        return "没有找到对象存储的访问密钥(AccessKey/SecretKey、环境变量或凭证文件" + file + "中的[" + profile + "])";
    account = found;
    return std::nullopt;
}

}  // namespace zamo
