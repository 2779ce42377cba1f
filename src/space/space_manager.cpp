/*
 * Runs the modal space manager window. Import lists the personal folder on a worker and fills
 * List1 from the result. Choosing a line fetches and fits a preview on another worker. Deleting
 * asks first, then removes on a worker only the names the server accepts. listing_ and List1 stay
 * line for line, so one row index serves both. busy_ stops a second import or a deletion from
 * starting while one is on its way, and previewRequest_ numbers previews so only the latest choice
 * is shown. Each worker gets copies of the space and options, plus shares of the abandon flag and
 * working folder.
 */
#include "space/space_manager.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QUrl>

#include <algorithm>

#include "engine/fitted_picture.h"
#include "net/space_contents.h"
#include "platform/button_painter.h"
#include "platform/desktop_open.h"
#include "platform/in_background.h"
#include "platform/pixels_image.h"

namespace zamo {
namespace {

const QString kTitle = QStringLiteral("Zamo图片空间管理");

// Window geometry is designed in twips, 15 to a pixel.
constexpr int Px(int twips) { return twips / 15; }

// Positions are in twips. The page starts 120 twips right of the list, at 120 + 5400 + 120 = 5640
// twips, which Px makes 376 pixels.
constexpr int kListLeft = 120;
constexpr int kListTop = 1080;
constexpr int kListWidth = 5400;
constexpr int kWebLeft = kListLeft + kListWidth + 120;

QString FromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, QRect twips) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    // Px truncates, so {120, 240, 1200, 420} becomes a button at (8, 16) sized 80 by 28 pixels.
    button->setGeometry(Px(twips.x()), Px(twips.y()), Px(twips.width()), Px(twips.height()));
    // In a QDialog an auto-default button becomes the default when it takes focus; turning that
    // off keeps Enter from pressing these buttons through focus alone.
    button->setAutoDefault(false);
    return button;
}

bool AskWithMessageBox(QWidget* parent, const QString& question) {
    // No is the default button, so Enter alone keeps the pictures.
    return QMessageBox::question(parent, kTitle, question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
}

// Names the pictures of a deletion, the first ten of them in full.
QString DeletionQuestion(const QStringList& names) {
    QString question = QStringLiteral("确定要从图片空间永久删除下列图片吗？\n");
    // With 12 names, the first 10 are listed one to a line, then a closing line gives the total of
    // 12.
    for (qsizetype i = 0; i < std::min<qsizetype>(names.size(), 10); ++i) question += QStringLiteral("\n") + names[i];
    if (names.size() > 10) question += QStringLiteral("\n……共%1个图片").arg(names.size());
    return question;
}

}  // namespace

SpaceManagerWindow::SpaceManagerWindow(HostedSpace space, QString capacity, const QString& adPage,
                                       FtpOptions options, QWidget* parent)
    : QDialog(parent),
      space_(std::move(space)),
      capacity_(std::move(capacity)),
      options_(std::move(options)),
      abandon_(std::make_shared<std::atomic<bool>>(false)),
      work_(std::make_shared<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("zamo-space-XXXXXX")))),
      ask_(&AskWithMessageBox) {
    // The window's own flag, so that closing it ends only its own transfers.
    options_.abandon = abandon_;
    // Each worker lambda captures a copy of options_, so this limit and the flag reach every
    // transfer the window starts.
    options_.maxDownloadBytes = kMaxPreviewBytes;
    setObjectName(QStringLiteral("frmNetMg"));
    setWindowTitle(kTitle);
    setModal(true);
    InstallButtonPainter(this);
    BuildControls(adPage);
    // 12600 by 7200 twips is 840 by 480 pixels; resizeEvent then sizes the list and the page to
    // fit.
    resize(Px(12600), Px(7200));
}

// Workers hold their own shares of abandon_ and work_, so setting the flag asks them to stop
// without freeing anything they still use.
SpaceManagerWindow::~SpaceManagerWindow() { *abandon_ = true; }

QString SpaceManagerWindow::workFolder() const { return work_->path(); }

void SpaceManagerWindow::BuildControls(const QString& adPage) {
    command2_ = MakeButton(this, "Command2", QStringLiteral("导入"), {120, 240, 1200, 420});
    command1_ = MakeButton(this, "Command1", QStringLiteral("复制URL"), {1440, 240, 1200, 420});
    cmdDel_ = MakeButton(this, "cmdDel", QStringLiteral("删除"), {2760, 240, 1200, 420});
    // Copy and delete start disabled: nothing can be chosen until an import fills the list.
    command1_->setEnabled(false);
    cmdDel_->setEnabled(false);

    lSt_ = new QLabel(QStringLiteral("请先导入网络图片。"), this);
    lSt_->setObjectName(QStringLiteral("lSt"));
    // Plain text, so failure texts and usage lines are shown as written rather than read as
    // markup.
    lSt_->setTextFormat(Qt::PlainText);
    lSt_->setGeometry(Px(120), Px(720), Px(12000), Px(300));

    list1_ = new QListWidget(this);
    list1_->setObjectName(QStringLiteral("List1"));
    // Several lines can be chosen for one copy or deletion, while only the current row drives the
    // preview.
    list1_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list1_->move(Px(kListLeft), Px(kListTop));

    // The advertisement page: a local page, its links opened by the desktop.
    web_ = new QTextBrowser(this);
    web_->setObjectName(QStringLiteral("Web"));
    web_->setOpenLinks(false);
    web_->setSource(QUrl::fromLocalFile(adPage));
    web_->move(Px(kWebLeft), Px(kListTop));

    // The chosen picture takes the page's place.
    picture_ = new QLabel(this);
    picture_->setObjectName(QStringLiteral("picPreview"));
    picture_->setAlignment(Qt::AlignCenter);
    picture_->setWordWrap(true);
    picture_->setTextFormat(Qt::PlainText);
    picture_->setAutoFillBackground(true);
    picture_->move(Px(kWebLeft), Px(kListTop));
    // Stays hidden until ShowPicture puts it in the page's place; ShowAdPage swaps the two back.
    picture_->hide();

    connect(command2_, &QPushButton::clicked, this, &SpaceManagerWindow::Import);
    connect(command1_, &QPushButton::clicked, this, &SpaceManagerWindow::CopyAddresses);
    connect(cmdDel_, &QPushButton::clicked, this, &SpaceManagerWindow::DeleteSelected);
    // currentRowChanged drives the preview and itemSelectionChanged the buttons; ShowDeleted
    // blocks both while it removes lines.
    connect(list1_, &QListWidget::currentRowChanged, this, &SpaceManagerWindow::ShowPicture);
    connect(list1_, &QListWidget::itemSelectionChanged, this, &SpaceManagerWindow::UpdateButtons);
    connect(web_, &QTextBrowser::anchorClicked, this, [](const QUrl& url) { OpenWebPage(url.toString()); });
}

void SpaceManagerWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // The list and the page below the buttons fill the window: 500 twips
    // free below, 200 to the right.
    const int height = std::max(0, event->size().height() - Px(kListTop) - Px(500));
    // For an 840 by 480 window: height 480 − 72 − 33 = 375, page width 840 − 376 − 13 = 451;
    // std::max keeps both at 0 in a tiny window.
    const int webWidth = std::max(0, event->size().width() - Px(kWebLeft) - Px(200));
    list1_->resize(Px(kListWidth), height);
    web_->resize(webWidth, height);
    // The label gets the same box as the page it covers; ShowPicture reads this size as the box to
    // fit the preview into.
    picture_->resize(webWidth, height);
}

void SpaceManagerWindow::Import() {
    // busy_ is set before UpdateButtons so import and delete are disabled at once; listing_ is
    // cleared together with the list so the two stay line for line.
    busy_ = true;
    list1_->clear();
    listing_ = {};
    // The last count no longer holds; it comes back only if no new one can be shown.
    usageBeforeImport_ = lSt_->text();
    lSt_->setText(QStringLiteral("正在读取图片空间……"));
    // Going back to the page also voids any preview still on its way.
    ShowAdPage();
    UpdateButtons();
    InBackground(
        this,
        [space = space_, options = options_] {
            FetchedListing fetched;
            // On failure ListPersonalFolder gives nullopt and records why in fetched.failure; a
            // folder with no pictures still gives a listing.
            fetched.listing = ListPersonalFolder(space, options, &fetched.failure);
            return fetched;
        },
        [this](const FetchedListing& fetched) { ShowImport(fetched); });
}

void SpaceManagerWindow::ShowImport(const FetchedListing& fetched) {
    busy_ = false;
    if (!fetched.listing) {
        // Not an empty space: the server could not be asked, or refused.
        lSt_->setText(FromUtf8(ListingFailureText(fetched.failure, space_)));
    } else {
        listing_ = *fetched.listing;
        // Lines are added in listing order, so row i of List1 is listing_.pictures[i].
        for (const ListedPicture& picture : listing_.pictures) list1_->addItem(FromUtf8(picture.webAddress));
        // When the capacity yields no usage line, the text saved before the import replaces the
        // reading message.
        if (!ShowUsage()) lSt_->setText(usageBeforeImport_);
    }
    UpdateButtons();
    // Emitted after a failure as well as after a success.
    Q_EMIT imported();
}

void SpaceManagerWindow::ShowPicture(int row) {
    // A row of -1 (no current line) or a row past the listing is ignored.
    if (row < 0 || std::size_t(row) >= listing_.pictures.size()) return;
    const ListedPicture& picture = listing_.pictures[std::size_t(row)];
    setWindowTitle(FromUtf8(PictureCaption(picture)));
    web_->hide();
    picture_->show();
    picture_->setPixmap({});
    picture_->setText(QStringLiteral("正在读取图片……"));

    // Each choice takes a new number, and ShowPreview drops any result whose number is no longer
    // the latest. Moving quickly through the list therefore shows only the last picture chosen.
    const quint64 request = ++previewRequest_;
    const std::optional<std::string> path = PicturePath(space_, picture.name);
    // The refusal goes through ShowPreview, so the same request check and previewShown signal
    // apply as for a download.
    if (!path) {
        ShowPreview({request, {}, QStringLiteral("这个文件名不能在这里显示。")});
        return;
    }
    // The label's size at the moment of choosing is the box the picture is fitted into.
    const QSize box = picture_->size();
    InBackground(
        this,
        [space = space_, options = options_, work = work_, remote = *path, request, box] {
            // The preview starts out as the general failure, which each early return sends.
            Preview preview{request, {}, QStringLiteral("无法从图片空间读取这个图片。")};
            // Without a valid working folder there is nowhere to download to.
            if (!work->isValid()) return preview;
            // The local copy lives only until it is decoded.
            const QString local = QDir(work->path()).filePath(QStringLiteral("preview-%1").arg(request));
            // encodeName gives the path in the file system's encoding for the std::string calls.
            if (!FtpDownload(HostedAccount(space), remote, QFile::encodeName(local).toStdString(), options))
                return preview;
            const Result<RgbaPixels> pixels =
                LoadFittedPicture(QFile::encodeName(local).toStdString(), box.width(), box.height());
            // Removed whether decoding worked or not.
            QFile::remove(local);
            if (!pixels) {
                preview.error = QStringLiteral("无法显示这个图片：") + FromUtf8(pixels.error().description) + "。";
                return preview;
            }
            preview.image = ImageFromPixels(pixels.value());
            return preview;
        },
        [this](const Preview& preview) { ShowPreview(preview); });
}

void SpaceManagerWindow::ShowPreview(const Preview& preview) {
    // A later choice has taken over.
    if (preview.request != previewRequest_) return;
    if (preview.image.isNull()) {
        picture_->setText(preview.error);
    } else {
        picture_->setText({});
        picture_->setPixmap(QPixmap::fromImage(preview.image));
    }
    Q_EMIT previewShown();
}

void SpaceManagerWindow::ShowAdPage() {
    // A preview still on its way is no longer wanted.
    ++previewRequest_;
    setWindowTitle(kTitle);
    picture_->hide();
    web_->show();
}

void SpaceManagerWindow::CopyAddresses() {
    QStringList addresses;
    for (int row = 0; row < list1_->count(); ++row)
        if (list1_->item(row)->isSelected()) addresses << list1_->item(row)->text();
    // Nothing chosen: the clipboard keeps what it has.
    if (addresses.isEmpty()) return;
    // Several addresses go on the clipboard one per line.
    QApplication::clipboard()->setText(addresses.join(QLatin1Char('\n')));
}

void SpaceManagerWindow::DeleteSelected() {
    std::vector<std::string> names;
    QStringList shown;
    for (int row = 0; row < list1_->count(); ++row) {
        // Rows past the listing are skipped, so each collected name matches its line.
        if (!list1_->item(row)->isSelected() || std::size_t(row) >= listing_.pictures.size()) continue;
        names.push_back(listing_.pictures[std::size_t(row)].name);
        shown << FromUtf8(names.back());
    }
    // Checked only after collecting: with no choice, or while an import or deletion is running,
    // nothing is asked or deleted.
    if (names.empty() || busy_) return;
    // ask_ is the message box unless setAsker replaced it; a no keeps every picture.
    if (!ask_(this, DeletionQuestion(shown))) return;
    busy_ = true;
    UpdateButtons();
    InBackground(
        this,
        [space = space_, options = options_, names] {
            std::vector<std::string> deleted;
            for (const std::string& name : names) {
                const std::optional<std::string> path = PicturePath(space, name);
                if (path && FtpDelete(HostedAccount(space), *path, options)) deleted.push_back(name);
            }
            return deleted;
        },
        [this](const std::vector<std::string>& deleted) { ShowDeleted(deleted); });
}

void SpaceManagerWindow::ShowDeleted(const std::vector<std::string>& deleted) {
    busy_ = false;
    // The lines that move up are not chosen by the user: no preview for them.
    const QSignalBlocker quiet(list1_);
    // A picture the server kept stays on its line.
    for (const std::string& name : deleted) {
        const auto& pictures = listing_.pictures;
        // Lines are found by name rather than by row, because each removal shifts the rows after
        // it.
        const auto found = std::find_if(pictures.begin(), pictures.end(),
                                        [&](const ListedPicture& p) { return p.name == name; });
        if (found == pictures.end()) continue;
        const int row = int(found - pictures.begin());
        // Removing from both at the same row keeps them line for line; takeItem hands the item
        // over, and it is deleted here.
        RemovePicture(listing_, std::size_t(row));
        delete list1_->takeItem(row);
    }
    if (!deleted.empty()) {
        // The result is ignored: with no usage line, the old count stays.
        ShowUsage();
        // Clears the current line without a signal, since the list is blocked; ShowAdPage then
        // brings the page back and voids any pending preview.
        list1_->setCurrentRow(-1);
        ShowAdPage();
    }
    UpdateButtons();
    // Emitted even when the server deleted nothing.
    Q_EMIT deletionFinished();
}

bool SpaceManagerWindow::ShowUsage() {
    // A capacity that is no number above 0 leaves the line as it was.
    const auto line = UsageLine(listing_.pictures.size(), listing_.sizes, capacity_.toStdString());
    if (line) lSt_->setText(FromUtf8(*line));
    return line.has_value();
}

void SpaceManagerWindow::UpdateButtons() {
    // Copying and deleting work on the chosen lines only.
    const bool chosen = !list1_->selectedItems().isEmpty();
    command2_->setEnabled(!busy_);
    command1_->setEnabled(chosen);
    cmdDel_->setEnabled(chosen && !busy_);
}

void OpenSpaceManager(QWidget* parent, const HostedSpace& space, const QString& capacity, const QString& adPage,
                      const FtpOptions& options) {
    // The window lives on the stack and exec blocks until it closes; its destructor then sets the
    // abandon flag for transfers still running.
    SpaceManagerWindow window(space, capacity, adPage, options, parent);
    window.exec();
}

}  // namespace zamo
