#pragma once
// The hosted space manager: lists the pictures of the user's personal folder
// by their web addresses, shows the used space against the capacity, previews
// a picture, copies addresses and deletes pictures after asking. Every
// transfer runs on a worker; the window never waits for the server.

#include <QDialog>
#include <QImage>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "net/ftp_transfer.h"
#include "net/hosted_space.h"
#include "net/listed_sizes.h"

class QLabel;
class QListWidget;
class QPushButton;
class QTemporaryDir;
class QTextBrowser;

namespace zamo {

// The main window's tip when it opens the manager.
inline constexpr const char* kSpaceManagerTip = "【提示】在这里可以管理您上传到互联网的图片。";

// Asks a yes/no question about `parent`; true for yes.
using SpaceAsker = std::function<bool(QWidget* parent, const QString& question)>;

// A preview larger than this is not fetched.
inline constexpr std::int64_t kMaxPreviewBytes = 20 * 1024 * 1024;

class SpaceManagerWindow : public QDialog {
    Q_OBJECT
public:
    // `capacity` is the space's capacity in whole megabytes as text; `adPage`
    // the local page shown beside the list until a picture is chosen.
    SpaceManagerWindow(HostedSpace space, QString capacity, const QString& adPage, FtpOptions options,
                       QWidget* parent = nullptr);
    // Gives up the transfers in flight; what they wrote goes with the last of them.
    ~SpaceManagerWindow() override;

    // Replaces the message box that asks before a deletion.
    void setAsker(SpaceAsker asker) { ask_ = std::move(asker); }
    // The folder that holds the window's working files while it is open.
    QString workFolder() const;

Q_SIGNALS:
    void imported();
    void previewShown();
    void deletionFinished();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct FetchedListing {
        std::optional<FolderListing> listing;
        FtpFailure failure = FtpFailure::None;
    };
    struct Preview {
        quint64 request = 0;
        QImage image;
        QString error;
    };

    void BuildControls(const QString& adPage);
    void Import();
    void ShowImport(const FetchedListing& fetched);
    void ShowPicture(int row);
    void ShowPreview(const Preview& preview);
    void ShowAdPage();
    void CopyAddresses();
    void DeleteSelected();
    void ShowDeleted(const std::vector<std::string>& deleted);
    // False when the capacity gives no usage line to show.
    bool ShowUsage();
    void UpdateButtons();

    HostedSpace space_;
    QString capacity_;
    FtpOptions options_;
    std::shared_ptr<std::atomic<bool>> abandon_;
    std::shared_ptr<QTemporaryDir> work_;
    SpaceAsker ask_;

    FolderListing listing_;  // the pictures of List1, line for line
    bool busy_ = false;      // an import or a deletion is on its way
    QString usageBeforeImport_;
    quint64 previewRequest_ = 0;

    QPushButton* command2_;
    QPushButton* command1_;
    QPushButton* cmdDel_;
    QListWidget* list1_;
    QLabel* lSt_;
    QTextBrowser* web_;
    QLabel* picture_;
};

// Shows the manager modally over `parent` and returns when it is closed.
void OpenSpaceManager(QWidget* parent, const HostedSpace& space, const QString& capacity, const QString& adPage,
                      const FtpOptions& options);

}  // namespace zamo
