#pragma once
// The window's side of uploading: the account uploads go to, and the hosted
// space's capacity and used space. Everything that talks to a server runs on
// a worker, so a slow or unreachable server never holds up the window.

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>

#include "net/ftp_account.h"
#include "net/ftp_transfer.h"
#include "net/hosted_space.h"
#include "net/s3_account.h"

namespace zamo {

class UploadSpace : public QObject {
    Q_OBJECT
public:
    explicit UploadSpace(QObject* parent = nullptr);
    ~UploadSpace() override;

    // Reads the hosted space from the program folder's sys/hosted.ini, directs
    // uploads to it and fetches its capacity (through `sysFolder`) in the background.
    void SetUpHostedAccount(const QString& programFolder, const QString& sysFolder);
    // Reads sys/hosted.ini again. A changed hosted space holds from now on: for
    // uploads that went to the old one, for the next listing and for the
    // capacity, which is "1000" again until the new space's is fetched.
    void RefreshHostedSpace();

    const FtpAccount& account() const { return account_; }
    void setAccount(const FtpAccount& account) { account_ = account; }
    // The bucket uploads go to instead of account(); none for FTP.
    const std::optional<S3Account>& bucket() const { return bucket_; }
    void setBucket(const std::optional<S3Account>& bucket) { bucket_ = bucket; }
    const HostedSpace& hosted() const { return hosted_; }
    const FtpOptions& options() const { return options_; }
    // Whole megabytes of the personal folder; "1000" until the server says otherwise.
    const QString& spaceCapacity() const { return capacity_; }

    // Lists the personal folder on a worker and reports the used space.
    void Measure();

    // Ends every transfer in flight that uses options() within about a second,
    // so a closing window need not wait out a slow server; later transfers are
    // not affected.
    void AbandonTransfers();

Q_SIGNALS:
    void capacityKnown(const QString& capacity);
    void measured(double usedMegabytes, bool full);

private:
    // Capacity "1000" until the hosted space's own arrives.
    void FetchCapacity();

    QString iniPath_;
    QString sysFolder_;
    HostedSpace hosted_;
    FtpAccount account_;
    std::optional<S3Account> bucket_;
    FtpOptions options_;
    std::shared_ptr<std::atomic<bool>> abandon_;
    QString capacity_ = QString::fromLatin1(kDefaultSpaceCapacity);
};

}  // namespace zamo
