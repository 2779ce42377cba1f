#pragma once
// The upload settings dialog "网络设置" (object name frmFtp): uploads go either
// to the hosted space or to the user's own server. OK with the own server
// checks the first three fields, stores FtpName, FtpUser, FtpPSW and FtpDir
// and splits the directory into root and folder; OK with the hosted space
// leaves the stored own-server values alone. Cancel changes nothing. The own
// space is an FTP server or an S3-compatible bucket (a type chooser); the
// bucket's fields are kept in their own file beside the settings.

#include <QDialog>

#include <map>
#include <optional>

#include "net/ftp_account.h"
#include "net/hosted_space.h"
#include "net/s3_account.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QStackedWidget;
class QLineEdit;
class QRadioButton;

namespace zamo {

class SettingsStore;

class UploadSettingsDialog : public QDialog {
    Q_OBJECT
public:
    UploadSettingsDialog(SettingsStore& store, HostedSpace hosted, QString programFolder, QWidget* parent = nullptr);

    // After OK: where uploads go from now on.
    const FtpAccount& account() const { return account_; }
    // After OK: the bucket uploads go to instead of account(), its credentials found.
    const std::optional<S3Account>& bucket() const { return bucket_; }

private:
    void ChooseOwnServer();
    void Confirm();
    // The bucket's fields checked, found credentials and stored; false after telling the user why not.
    bool ConfirmBucket();
    QWidget* MakeBucketForm();

    SettingsStore& store_;
    HostedSpace hosted_;
    QString programFolder_;
    FtpAccount account_;
    std::optional<S3Account> bucket_;
    std::string objectStoragePath_;
    QComboBox* kind_;
    QStackedWidget* forms_;
    std::map<std::string, QLineEdit*> bucketFields_;  // by [Upload] key, "Bucket" for the bucket's name
    QCheckBox* pathStyle_;
    QRadioButton *opt3V_, *optUser_;
    QGroupBox* frame1_;
    QLineEdit *text1_, *text2_, *text3_, *text4_;
};

}  // namespace zamo
