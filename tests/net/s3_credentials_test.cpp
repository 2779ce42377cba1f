/*
 * Checks the order in which ResolveS3Credentials fills an account's keys: keys already in the
 * settings, then environment variables, then a profile in a shared credentials file. Environment
 * injects a fixed map in place of the process environment. The fixture writes one credentials file
 * with a default profile and a "shop" profile that also has a session token.
 */
#include <gtest/gtest.h>

#include <map>

#include "net/s3_credentials.h"
#include "test_pictures.h"

namespace zamo::test {
namespace {

// Unset names read as an empty string, so to the resolver an empty variable and a missing one look
// the same.
EnvironmentReader Environment(std::map<std::string, std::string> values) {
    return [values](const std::string& name) {
        auto it = values.find(name);
        return it == values.end() ? std::string() : it->second;
    };
}

class S3CredentialsTest : public ::testing::Test {
protected:
    // The "shop" lines have no spaces around "=" while the "default" lines do, so the resolving
    // cases need both spellings to parse.
    S3CredentialsTest() {
        WriteText(file(),
                  "[default]\naws_access_key_id = DEFAULTKEY\naws_secret_access_key = defaultsecret\n"
                  "[shop]\naws_access_key_id=SHOPKEY\naws_secret_access_key=shopsecret\n"
                  "aws_session_token=shoptoken\n");
    }
    std::string file() const { return (folder_.path() / "credentials").string(); }
    ScratchDir folder_;
};

// Each case goes one step further down the order. Own keys win even with environment keys present.
// Environment keys, with their token, win over a named profile. A named profile is read from the
// file. AWS_PROFILE picks the profile when the account names none, and otherwise the default
// profile is used. The last case points HOME at a missing folder, so nothing is found and an error
// is expected.
TEST_F(S3CredentialsTest, SettingsFirstThenEnvironmentThenProfile) {
    struct Case {
        std::string settingsKey, profile;
        std::map<std::string, std::string> environment;
        std::string accessKey, secretKey, token;
    } cases[] = {
        {"OWNKEY",
         "",
         {{"AWS_ACCESS_KEY_ID", "ENVKEY"}, {"AWS_SECRET_ACCESS_KEY", "envsecret"}},
         "OWNKEY",
         "ownsecret",
         ""},
        {"",
         "shop",
         {{"AWS_ACCESS_KEY_ID", "ENVKEY"}, {"AWS_SECRET_ACCESS_KEY", "envsecret"}, {"AWS_SESSION_TOKEN", "t"}},
         "ENVKEY",
         "envsecret",
         "t"},
        {"", "shop", {{"AWS_SHARED_CREDENTIALS_FILE", file()}}, "SHOPKEY", "shopsecret", "shoptoken"},
        {"",
         "",
         {{"AWS_SHARED_CREDENTIALS_FILE", file()}, {"AWS_PROFILE", "shop"}},
         "SHOPKEY",
         "shopsecret",
         "shoptoken"},
        {"", "", {{"AWS_SHARED_CREDENTIALS_FILE", file()}}, "DEFAULTKEY", "defaultsecret", ""},
        {"", "", {{"HOME", folder_.path().string() + "/nowhere"}}, "", "", ""},
    };
    for (const Case& c : cases) {
        S3Account account;
        account.accessKey = c.settingsKey;
        // A secret is set only together with a key, so a case with no settings key starts with
        // both empty and the lower sources must fill both.
        account.secretKey = c.settingsKey.empty() ? "" : "ownsecret";
        account.profile = c.profile;
        const auto error = ResolveS3Credentials(account, Environment(c.environment));
        // An error is expected exactly when no access key came out of any source.
        EXPECT_EQ(error.has_value(), c.accessKey.empty()) << c.profile;
        EXPECT_EQ(account.accessKey, c.accessKey);
        EXPECT_EQ(account.secretKey, c.secretKey);
        EXPECT_EQ(account.sessionToken, c.token);
    }
}

// A profile that the file does not hold must give an error. The "secret" search also rules out the
// file's key names, such as aws_secret_access_key, appearing in the message.
TEST_F(S3CredentialsTest, MessageNamesTheProfileButNoSecret) {
    S3Account account;
    account.profile = "missing";
    const auto error = ResolveS3Credentials(account, Environment({{"AWS_SHARED_CREDENTIALS_FILE", file()}}));
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find("missing"), std::string::npos);
    EXPECT_EQ(error->find("secret"), std::string::npos);
}

}  // namespace
}  // namespace zamo::test
