#pragma once
// The upload settings dialog "网络设置" (object name frmFtp): uploads go either
// to the hosted space or to the user's own server. OK with the own server
// checks the first three fields, stores FtpName, FtpUser, FtpPSW and FtpDir
// and splits the directory into root and folder; OK with the hosted space
// leaves the stored own-server values alone. Cancel changes nothing.

#include <QDialog>

#include "net/ftp_account.h"
#include "net/hosted_space.h"

class QGroupBox;
class QLineEdit;
class QRadioButton;

namespace zamo {

class SettingsStore;

class UploadSettingsDialog : public QDialog {
    Q_OBJECT
public:
    UploadSettingsDialog(SettingsStore& store, HostedSpace hosted, QString programFolder,
                         QWidget* parent = nullptr);

    // After OK: where uploads go from now on.
    const FtpAccount& account() const { return account_; }

private:
    void ChooseOwnServer();
    void Confirm();

    SettingsStore& store_;
    HostedSpace hosted_;
    QString programFolder_;
    FtpAccount account_;
    QRadioButton *opt3V_, *optUser_;
    QGroupBox* frame1_;
    QLineEdit *text1_, *text2_, *text3_, *text4_;
};

}  // namespace zamo
