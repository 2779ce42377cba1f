/*
 * Runs uploads, listings, downloads, deletes and host-key trust against a loopback SFTP server,
 * checking results against the files on the server's disk and against known_hosts lines. One
 * ScratchHome per suite points HOME at a scratch folder, so every known_hosts entry the client
 * writes lands there and persists across the tests of the suite. Each test gets a fresh server
 * with its own root and key, and RestartWithANewKey swaps in a server with a new key on the same
 * port.
 */
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "listed_entry_printer.h"
#include "loopback_ftp.h"
#include "sftp_server.h"

namespace zamo::test {
namespace {

// Every test of this program trusts hosts in a scratch ~/.ssh/known_hosts,
// never the user's own.
class ScratchHome {
public:
    ScratchHome() {
        // HOME is saved only if it was set, and the destructor uses that to choose between
        // restoring and unsetting it.
        if (const char* home = std::getenv("HOME")) saved_ = home;
        // The last argument 1 overwrites any HOME already set, so the client sees only the scratch
        // folder.
        setenv("HOME", home_.path().c_str(), 1);
    }
    ~ScratchHome() {
        if (saved_) setenv("HOME", saved_->c_str(), 1);
        else unsetenv("HOME");
    }
    std::string KnownHosts() const { return home_ / ".ssh/known_hosts"; }

private:
    ScratchDir home_;
    std::optional<std::string> saved_;
};

class SftpTest : public ::testing::Test {
protected:
    // Set up once per suite, so known_hosts is shared by all tests here and is not empty when a
    // test starts. Knows therefore counts the matching line rather than all lines.
    static void SetUpTestSuite() { home_ = new ScratchHome; }
    static void TearDownTestSuite() {
        delete home_;
        home_ = nullptr;
    }

    FtpAccount Account(const std::string& directory, const std::string& password = kPassword) const {
        return OwnServerAccount(server_->address(), kUser, password, directory);
    }
    // Joins with ScratchDir's "/" and returns a string, so this fixture's OnServer does not rely
    // on the string concatenation used by the FTP fixture.
    std::string OnServer(const std::string& remotePath) const { return serverRoot_ / remotePath; }
    void PutOnServer(const std::string& remotePath, const std::string& bytes) const {
        std::filesystem::create_directories(std::filesystem::path(OnServer(remotePath)).parent_path());
        WriteText(OnServer(remotePath), bytes);
    }
    static std::vector<std::string> KnownHostsLines() {
        std::ifstream in(home_->KnownHosts());
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // The line ssh would keep for a server on a port of its own.
    static std::string KnownHostsLine(const SftpServer& server) {
        // A server on a port other than 22 is written as "[host]:port", so the entry written for
        // one loopback server cannot match another on a different port.
        return "[127.0.0.1]:" + std::to_string(server.port()) + " " + server.hostKey();
    }
    static bool Knows(const SftpServer& server) {
        const std::vector<std::string> lines = KnownHostsLines();
        // Exactly one matching line is required, so writing the same host twice fails as well as
        // not writing it.
        return std::count(lines.begin(), lines.end(), KnownHostsLine(server)) == 1;
    }
    void RestartWithANewKey() {
        // The port is kept so the account address stays the same and the client meets a changed
        // key at a host it already knows. The old server is reset first so that it releases the
        // port before the new one takes it.
        const int port = server_->port();
        server_.reset();
        server_ = std::make_unique<SftpServer>(
            SftpServerOptions{serverRoot_.path().string(), {{kUser, kPassword}}, port});
    }

    static inline ScratchHome* home_ = nullptr;
    ScratchDir serverRoot_;
    ScratchDir local_;
    // serverRoot_ is declared before server_, so its folder exists when this initializer runs.
    std::unique_ptr<SftpServer> server_ =
        std::make_unique<SftpServer>(SftpServerOptions{serverRoot_.path().string(), {{kUser, kPassword}}});
};

TEST_F(SftpTest, UploadsArriveWholeUnderTheirNameWithTheirWebAddress) {
    const std::string bytes = KnownBytes(100000);
    WriteText(local_ / "local.jpg", bytes);
    const std::string web = "http://127.0.0.1:" + std::to_string(server_->port());
    // The second name has Chinese and a space: the remote name keeps them as they are, while the
    // web address percent-encodes them.
    for (const auto& [name, webName] :
         {std::pair<std::string, std::string>{"pic.jpg", "pic.jpg"}, {"照片 1.jpg", "%E7%85%A7%E7%89%87%201.jpg"}}) {
        const std::time_t before = std::time(nullptr);
        const UploadResult result = FtpUpload(Account("wwwroot/pics"), local_ / "local.jpg", name, TestOptions());
        const std::time_t after = std::time(nullptr);
        ASSERT_EQ(result.status, UploadStatus::Uploaded) << name << ": " << result.detail;
        // The remote name holds the local time of the upload.
        const std::string prefix = result.remoteName.substr(std::string("wwwroot/pics/").size(), 13);
        bool named = false;
        // Every second from before to after is tried, because the clock may tick during the upload
        // and the prefix may hold either second.
        for (std::time_t t = before; t <= after; ++t) named = named || TimeStampPrefix(t) == prefix;
        EXPECT_TRUE(named) << result.remoteName;
        EXPECT_EQ(result.remoteName, "wwwroot/pics/" + prefix + name);
        // The web address leaves out the "wwwroot" folder of the remote path: wwwroot/pics/X is
        // served at /pics/X.
        EXPECT_EQ(result.webAddress, web + "/pics/" + prefix + webName);
        EXPECT_EQ(ReadText(OnServer(result.remoteName)), bytes) << name;
    }
    // Two files show that the second upload did not replace the first, because the prefixes or
    // names differ.
    EXPECT_EQ(FilesIn(OnServer("wwwroot/pics")).size(), 2u);
}

TEST_F(SftpTest, FailuresBeforeAndAfterTheLoginAreToldApart) {
    WriteText(local_ / "pic.jpg", "bytes");
    PutOnServer("blocker", "a file where a folder should be");
    const std::string down = "sftp://127.0.0.1:" + std::to_string(ClosedPort());
    // The first three fail before the login and must be NoConnection. A folder path through a file
    // fails after the login and must be TransferFailed.
    const std::vector<std::tuple<const char*, FtpAccount, UploadStatus>> cases{
        {"wrong password", Account("pics", "wrong"), UploadStatus::NoConnection},
        {"unknown user", OwnServerAccount(server_->address(), "nobody", kPassword, "pics"), UploadStatus::NoConnection},
        {"server down", OwnServerAccount(down, kUser, kPassword, "pics"), UploadStatus::NoConnection},
        {"folder path runs through a file", Account("blocker/pics"), UploadStatus::TransferFailed},
    };
    for (const auto& [label, account, status] : cases) {
        const UploadResult result = FtpUpload(account, local_ / "pic.jpg", "pic.jpg", TestOptions());
        EXPECT_EQ(result.status, status) << label << ": " << result.detail;
        EXPECT_FALSE(result.detail.empty()) << label;
        EXPECT_TRUE(result.webAddress.empty()) << label;
    }
    // Only "blocker" remains, so no failed case wrote anything.
    EXPECT_EQ(FilesIn(serverRoot_.path().string()), std::vector<std::string>{"blocker"});
}

TEST_F(SftpTest, AFailedListingOrDownloadSaysWhy) {
    PutOnServer("pics/a.jpg", "bytes");
    struct Case {
        FtpAccount account;
        std::string path;
        FtpFailure cause;
    };
    const std::vector<Case> cases{
        {Account("pics", "wrong"), "pics", FtpFailure::LoginRefused},
        {Account("pics"), "missing", FtpFailure::MissingPath},
        {Account("pics"), "pics", FtpFailure::None},
    };
    for (const Case& c : cases) {
        // Both causes start as Network, so a call that leaves them unchanged fails every case,
        // including the success case that expects None.
        FtpFailure listed = FtpFailure::Network;
        FtpListFolder(c.account, c.path, TestOptions(), &listed);
        EXPECT_EQ(listed, c.cause) << c.path << " " << c.account.password;
        FtpFailure fetched = FtpFailure::Network;
        FtpDownload(c.account, c.path + "/a.jpg", local_ / "a.jpg", TestOptions(), &fetched);
        EXPECT_EQ(fetched, c.cause) << c.path << " " << c.account.password;
    }
}

TEST_F(SftpTest, TrustsEachNewHostOnceAndRefusesAChangedKey) {
    WriteText(local_ / "pic.jpg", "bytes");
    const UploadResult first = FtpUpload(Account("pics"), local_ / "pic.jpg", "pic.jpg", TestOptions());
    ASSERT_EQ(first.status, UploadStatus::Uploaded) << first.detail;
    // A host never seen before is trusted on first contact and written to known_hosts.
    EXPECT_TRUE(Knows(*server_)) << ReadText(home_->KnownHosts());
    // Another server on the same host keeps its own key beside the first.
    ScratchDir otherRoot;
    const SftpServer other({otherRoot.path().string(), {{kUser, kPassword}}});
    const FtpAccount otherAccount = OwnServerAccount(other.address(), kUser, kPassword, "pics");
    const UploadResult second = FtpUpload(otherAccount, local_ / "pic.jpg", "pic.jpg", TestOptions());
    ASSERT_EQ(second.status, UploadStatus::Uploaded) << second.detail << "\n" << ReadText(home_->KnownHosts());
    EXPECT_TRUE(Knows(other));
    EXPECT_TRUE(Knows(*server_));
    // Known hosts are let in again without a second line.
    const UploadResult again = FtpUpload(Account("pics"), local_ / "pic.jpg", "pic.jpg", TestOptions());
    ASSERT_EQ(again.status, UploadStatus::Uploaded) << again.detail << "\n" << ReadText(home_->KnownHosts());
    EXPECT_TRUE(Knows(*server_));
    // This copy later shows that refused connections do not rewrite or add to known_hosts.
    const std::string trusted = ReadText(home_->KnownHosts());

    const std::string firstKey = server_->hostKey();
    RestartWithANewKey();
    ASSERT_NE(server_->hostKey(), firstKey);
    // old.jpg is placed directly on disk after the restart, so the failures below come from the
    // key check and not from a missing file.
    PutOnServer("pics/old.jpg", "old");
    const UploadResult refused = FtpUpload(Account("pics"), local_ / "pic.jpg", "new.jpg", TestOptions());
    // With a changed key, upload, download, delete and listing must all be refused. Nothing may
    // change on either side: old.jpg stays, no local copy appears and no file named new.jpg
    // reaches the server.
    EXPECT_EQ(refused.status, UploadStatus::NoConnection) << refused.detail;
    EXPECT_FALSE(FtpDownload(Account("pics"), "pics/old.jpg", local_ / "old.jpg", TestOptions()));
    EXPECT_FALSE(FtpDelete(Account("pics"), "pics/old.jpg", TestOptions()));
    EXPECT_FALSE(FtpListFolder(Account("pics"), "pics", TestOptions()).has_value());
    EXPECT_TRUE(std::filesystem::exists(OnServer("pics/old.jpg")));
    EXPECT_FALSE(std::filesystem::exists(local_ / "old.jpg"));
    for (const std::string& name : FilesIn(OnServer("pics"))) EXPECT_EQ(name.find("new.jpg"), std::string::npos);
    EXPECT_EQ(ReadText(home_->KnownHosts()), trusted);
}

TEST_F(SftpTest, ListsDownloadsAndDeletes) {
    PutOnServer("wwwroot/pics/a.jpg", KnownBytes(70000));
    PutOnServer("wwwroot/pics/照片 b c.jpg", KnownBytes(1535));
    // Older than half a year: listed with its year instead of its time.
    std::filesystem::last_write_time(OnServer("wwwroot/pics/照片 b c.jpg"),
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 400));
    std::filesystem::create_directories(OnServer("wwwroot/pics/sub"));
    const FtpAccount account = Account("wwwroot/pics");

    auto entries = FtpListFolder(account, "wwwroot/pics", TestOptions());
    ASSERT_TRUE(entries.has_value());
    // Sorted by name, because the order in which the server lists entries is not fixed.
    std::sort(entries->begin(), entries->end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    ASSERT_EQ(entries->size(), 3u);
    EXPECT_EQ((*entries)[0], (ListedEntry{"a.jpg", 70000, false}));
    // For the folder only the name and the directory flag are checked, not its size.
    EXPECT_EQ((*entries)[1].name, "sub");
    EXPECT_TRUE((*entries)[1].directory);
    EXPECT_EQ((*entries)[2], (ListedEntry{"照片 b c.jpg", 1535, false}));

    for (const std::string name : {"a.jpg", "照片 b c.jpg"}) {
        ASSERT_TRUE(FtpDownload(account, "wwwroot/pics/" + name, local_ / name, TestOptions())) << name;
        EXPECT_EQ(ReadText(local_ / name), ReadText(OnServer("wwwroot/pics/" + name))) << name;
    }
    // A failed download must leave no local file behind.
    EXPECT_FALSE(FtpDownload(account, "wwwroot/pics/missing.jpg", local_ / "missing.jpg", TestOptions()));
    EXPECT_FALSE(std::filesystem::exists(local_ / "missing.jpg"));

    EXPECT_TRUE(FtpDelete(account, "wwwroot/pics/照片 b c.jpg", TestOptions()));
    EXPECT_FALSE(std::filesystem::exists(OnServer("wwwroot/pics/照片 b c.jpg")));
    // Deleting a file that is already gone reports failure.
    EXPECT_FALSE(FtpDelete(account, "wwwroot/pics/照片 b c.jpg", TestOptions()));
    EXPECT_EQ(FilesIn(OnServer("wwwroot/pics")), (std::vector<std::string>{"a.jpg", "sub"}));
}

}  // namespace
}  // namespace zamo::test
