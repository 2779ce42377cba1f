#include "list/chooser_dialog.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTimer>
#include <QToolTip>
#include <QTreeView>

#include <algorithm>
#include <cmath>

#include "batch/job_fields.h"
#include "engine/picture_loader.h"
#include "engine/picture_name.h"
#include "engine/preview_render.h"
#include "list/new_folder.h"
#include "list/picture_list.h"
#include "platform/button_painter.h"
#include "platform/in_background.h"
#include "platform/pixels_image.h"
#include "platform/settings_keys.h"
#include "platform/settings_store.h"
#include "platform/twips.h"

namespace zamo {
namespace {

// The dialog was drawn in twips, 15 to the pixel, for a font whose Chinese
// characters are 12 pixels wide. A larger font scales every position by the
// same factor so that no caption is cut off.
constexpr double kDesignGlyphWidth = 12.0;

using Twips = QRect;

// Client area and controls, as designed.
constexpr Twips kClient{0, 0, 6555, 4695};
constexpr Twips kDir0{60, 105, 555, 390};
constexpr Twips kDir1{630, 105, 915, 390};
constexpr Twips kDirNew{1620, 105, 720, 390};
constexpr Twips kDrive1{60, 540, 2280, 300};
constexpr Twips kDirList{60, 870, 2280, 3240};
constexpr Twips kFileList{2385, 120, 2745, 3990};
constexpr Twips kOK{5205, 120, 1305, 435};
constexpr Twips kCancel{5205, 600, 1305, 465};
constexpr Twips kTransparency{5205, 1170, 1305, 1185};
constexpr Twips kPreviewFrame{5205, 2400, 1305, 1710};
constexpr Twips kPrompt{60, 4200, 6315, 405};

// Name filters of the file list. The model compares them without regard to
// case as long as its filter lacks QDir::CaseSensitive, so "A.JPG" is listed
// as well as "a.jpg".
const QStringList kPictureFilters = {
    QStringLiteral("*.jpg"),
    QStringLiteral("*.gif"),
    QStringLiteral("*.png"),
    QStringLiteral("*.bmp"),
};

QRect Place(const Twips& t, double scale) { return PxRect(t, scale); }

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    // Enter belongs to the lists (it opens a folder), not to a default button.
    button->setAutoDefault(false);
    return button;
}

QString Said(const QString& what) { return QStringLiteral("您选择的是:") + what; }

}  // namespace

QImage ChooserPreview(const JobSettings& job, const QString& path, QSize size) {
    if (size.width() <= 0 || size.height() <= 0) return {};
    const std::string file = QFile::encodeName(path).toStdString();
    const Result<PictureHeader> header = ReadPictureHeader(file);
    if (!header) return {};
    const double scale =
        std::min(double(size.width()) / header.value().width, double(size.height()) / header.value().height);
    JobSettings preview = job;
    preview.colorMatrix[0][0] = 1.0f;
    preview.colorMatrix[1][1] = 1.0f;
    preview.colorMatrix[2][2] = 1.0f;
    preview.rotationMode = 0;
    preview.sizeMode = kCustomSize;
    preview.cropToFit = false;
    preview.width = float(std::max(1L, std::lround(header.value().width * scale)));
    preview.height = float(std::max(1L, std::lround(header.value().height * scale)));
    preview.pictureStartX = 0;
    preview.pictureStartY = 0;
    preview.frame.frameProduct = false;

    const Result<RgbaPixels> pixels = FittedCanvasPixels(preview, file);
    return pixels ? ImageFromPixels(pixels.value()) : QImage();
}

ChooserDialog::ChooserDialog(int purpose, const JobSettings& job, SettingsStore& store, const QString& startFolder,
                             QWidget* parent)
    : QDialog(parent), purpose_(purpose), job_(job), store_(store) {
    setObjectName(QStringLiteral("frmDlg"));
    setWindowTitle(QStringLiteral("文件夹/文件选择对话框"));
    setModal(true);
    InstallButtonPainter(this);
    buildControls();
    fillDrives();
    if (!openFolder(startFolder)) openFolder(QDir::currentPath());
    // From here on the prompt gives way to the folder each opening makes the one OK takes.
    namesOpenedFolder_ = true;
}

void ChooserDialog::buildControls() {
    const QFontMetrics metrics(font());
    const double glyph = metrics.horizontalAdvance(QStringLiteral("文件夹透明")) / 5.0;
    const double scale = std::max(1.0, glyph / kDesignGlyphWidth);
    setFixedSize(Place(kClient, scale).size());

    cmdDir0_ = MakeButton(this, "cmdDir0", QStringLiteral("桌面"));
    cmdDir1_ = MakeButton(this, "cmdDir1", QStringLiteral("我的文档"));
    cmdDirNew_ = MakeButton(this, "cmdDirNew", QStringLiteral("新建"));
    cmdOK_ = MakeButton(this, "cmdOK", QStringLiteral("确定"));
    cmdCancel_ = MakeButton(this, "cmdCancel", QStringLiteral("取消"));
    cmdDir0_->setGeometry(Place(kDir0, scale));
    cmdDir1_->setGeometry(Place(kDir1, scale));
    cmdDirNew_->setGeometry(Place(kDirNew, scale));
    cmdOK_->setGeometry(Place(kOK, scale));
    cmdCancel_->setGeometry(Place(kCancel, scale));

    // The path box: it shows the opened folder, lists the drives to open, and
    // opens a folder whose path is typed followed by Enter.
    drive1_ = new QComboBox(this);
    drive1_->setObjectName(QStringLiteral("Drive1"));
    drive1_->setEditable(true);
    drive1_->setInsertPolicy(QComboBox::NoInsert);
    drive1_->setCompleter(nullptr);
    const QRect driveRect = Place(kDrive1, scale);
    // A combo box needs more height than the old drive list's 20 pixels.
    drive1_->setGeometry(driveRect.adjusted(0, 0, 0, std::max(0, drive1_->sizeHint().height() - driveRect.height())));

    dirModel_ = new QFileSystemModel(this);
    dirModel_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    dirModel_->setRootPath(QDir::rootPath());
    dir1_ = new QTreeView(this);
    dir1_->setObjectName(QStringLiteral("Dir1"));
    dir1_->setModel(dirModel_);
    dir1_->setHeaderHidden(true);
    for (int column = 1; column < dirModel_->columnCount(); ++column) dir1_->hideColumn(column);
    // Names fit the list's width, shortened at their end when too long (the
    // tooltip gives the whole path): a list that scrolled sideways would hide
    // the start of every name.
    dir1_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    dir1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    dir1_->setTextElideMode(Qt::ElideRight);
    dir1_->setSelectionMode(QAbstractItemView::SingleSelection);
    // A double click opens the folder (and shows its sub-folders); toggling
    // the branch as well would fold it right up again.
    dir1_->setExpandsOnDoubleClick(false);
    dir1_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dir1_->setIndentation(std::max(8, metrics.averageCharWidth()));
    const QRect driveBox = drive1_->geometry();
    QRect dirRect = Place(kDirList, scale);
    dirRect.setTop(std::max(dirRect.top(), driveBox.bottom() + 1 + 2));
    dir1_->setGeometry(dirRect);
    dir1_->installEventFilter(this);

    fileModel_ = new QFileSystemModel(this);
    fileModel_->setFilter(QDir::Files | QDir::NoDotAndDotDot);
    fileModel_->setNameFilters(kPictureFilters);
    fileModel_->setNameFilterDisables(false);
    file1_ = new QListView(this);
    file1_->setObjectName(QStringLiteral("File1"));
    file1_->setModel(fileModel_);
    file1_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    file1_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    file1_->setGeometry(Place(kFileList, scale));

    // Inside the two frames the controls fill the space below the title: the
    // scroll bar down the left side, the box and its hint beside it.
    frmSY_ = new QGroupBox(QStringLiteral("透明度"), this);
    frmSY_->setObjectName(QStringLiteral("frmSY"));
    frmSY_->setGeometry(Place(kTransparency, scale));
    const QRect inside = frmSY_->contentsRect();
    vScroll1_ = new QScrollBar(Qt::Vertical, frmSY_);
    vScroll1_->setObjectName(QStringLiteral("VScroll1"));
    vScroll1_->setRange(0, 100);
    vScroll1_->setValue(20);
    const int barWidth = vScroll1_->sizeHint().width();
    vScroll1_->setGeometry(inside.left(), inside.top(), barWidth, inside.height());
    const int textLeft = inside.left() + barWidth + 3;
    const int textWidth = inside.right() + 1 - textLeft;
    txtSYAlpha_ = new QLineEdit(QStringLiteral("80"), frmSY_);
    txtSYAlpha_->setObjectName(QStringLiteral("txtSYAlpha"));
    const int boxHeight = std::min(txtSYAlpha_->sizeHint().height(), inside.height() / 2);
    txtSYAlpha_->setGeometry(textLeft, inside.top(), textWidth, boxHeight);
    txtSYAlpha_->installEventFilter(this);
    label2_ = new QLabel(QStringLiteral("0-完全透明 100-不透明"), frmSY_);
    label2_->setObjectName(QStringLiteral("Label2"));
    label2_->setWordWrap(true);
    label2_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const int hintTop = inside.top() + boxHeight + 2;
    label2_->setGeometry(textLeft, hintTop, textWidth, inside.bottom() + 1 - hintTop);
    frmSY_->hide();

    frame1_ = new QGroupBox(QStringLiteral("图片预览"), this);
    frame1_->setObjectName(QStringLiteral("Frame1"));
    frame1_->setGeometry(Place(kPreviewFrame, scale));
    image1_ = new QLabel(frame1_);
    image1_->setObjectName(QStringLiteral("Image1"));
    image1_->setAlignment(Qt::AlignCenter);
    image1_->setGeometry(frame1_->contentsRect().adjusted(2, 0, -2, -2));

    label1_ = new QLabel(QStringLiteral("请选择目录或文件。"), this);
    label1_->setObjectName(QStringLiteral("Label1"));
    label1_->setWordWrap(true);
    label1_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label1_->setGeometry(Place(kPrompt, scale));

    connect(cmdOK_, &QPushButton::clicked, this, &ChooserDialog::accept);
    connect(cmdCancel_, &QPushButton::clicked, this, &ChooserDialog::reject);
    connect(cmdDir0_, &QPushButton::clicked, this,
            [this] { openSpecialFolder(QStandardPaths::DesktopLocation); });
    connect(cmdDir1_, &QPushButton::clicked, this,
            [this] { openSpecialFolder(QStandardPaths::DocumentsLocation); });
    connect(cmdDirNew_, &QPushButton::clicked, this, &ChooserDialog::makeNewFolder);
    connect(drive1_, &QComboBox::currentIndexChanged, this, &ChooserDialog::onDriveChosen);
    // Choosing the drive already shown opens its top again.
    connect(drive1_, &QComboBox::activated, this, &ChooserDialog::onDriveChosen);
    connect(drive1_->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        if (!openFolder(drive1_->lineEdit()->text().trimmed())) showPathBox();
    });
    connect(dir1_, &QTreeView::pressed, this, &ChooserDialog::onFolderClicked);
    // Moving through the list with the keys is a click as well.
    connect(dir1_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        if (dir1_->hasFocus()) onFolderClicked();
    });
    connect(dir1_, &QTreeView::doubleClicked, this,
            [this](const QModelIndex& index) { openFolder(dirModel_->filePath(index), false); });
    // The folder list fills and sorts itself in the background, moving rows
    // around. Until the user takes the list over, every such change brings
    // the opened folder back into view (once per turn of the event loop).
    followTimer_ = new QTimer(this);
    followTimer_->setSingleShot(true);
    followTimer_->setInterval(0);
    connect(followTimer_, &QTimer::timeout, this, [this] {
        if (followOpened_) showOpenedFolder();
    });
    auto follow = [this] {
        if (followOpened_) followTimer_->start();
    };
    connect(dirModel_, &QFileSystemModel::directoryLoaded, this, follow);
    connect(dirModel_, &QFileSystemModel::rowsInserted, this, follow);
    connect(dirModel_, &QFileSystemModel::layoutChanged, this, follow);
    dir1_->viewport()->installEventFilter(this);
    for (QScrollBar* bar : {dir1_->verticalScrollBar(), dir1_->horizontalScrollBar()})
        connect(bar, &QScrollBar::actionTriggered, this, [this] { followOpened_ = false; });
    // A click makes the file current before it selects it; the preview
    // follows once both have happened.
    connect(file1_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &ChooserDialog::previewCurrentFile);
    connect(file1_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ChooserDialog::previewCurrentFile);
    connect(file1_, &QListView::doubleClicked, this, &ChooserDialog::accept);
    connect(vScroll1_, &QScrollBar::valueChanged, this, &ChooserDialog::onTransparencyScrolled);
}

void ChooserDialog::fillDrives() {
    QStringList roots = {QDir::rootPath(), QDir::homePath()};
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        // Single files bound into place (containers) are not volumes to browse.
        if (volume.isValid() && volume.isReady() && QFileInfo(volume.rootPath()).isDir())
            roots.append(volume.rootPath());
    }
    roots.removeDuplicates();
    const QSignalBlocker blocker(drive1_);
    for (const QString& root : roots) drive1_->addItem(root, root);
}

void ChooserDialog::selectDriveFor(const QString& folder) {
    // The entry whose folder holds `folder` most closely.
    int best = -1;
    qsizetype bestLength = -1;
    for (int i = 0; i < drive1_->count(); ++i) {
        const QString root = drive1_->itemData(i).toString();
        const bool holds = folder == root || root == QDir::rootPath() ||
                           folder.startsWith(root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/'));
        if (holds && root.size() > bestLength) {
            best = i;
            bestLength = root.size();
        }
    }
    const QSignalBlocker blocker(drive1_);
    drive1_->setCurrentIndex(best);
    showPathBox();
}

void ChooserDialog::showPathBox() { drive1_->setEditText(QDir::toNativeSeparators(folder_)); }

bool ChooserDialog::openFolder(const QString& folder, bool centre) {
    if (folder.isEmpty()) return false;
    const QFileInfo info(folder);
    if (!info.isDir()) return false;
    folder_ = QDir::cleanPath(info.absoluteFilePath());

    const QModelIndex dirIndex = dirModel_->index(folder_);
    if (dirIndex.isValid()) {
        dir1_->setCurrentIndex(dirIndex);
        dir1_->expand(dirIndex);
    }
    // A folder opened in the list stays under the pointer: moving it would put
    // another folder under a second double click.
    followOpened_ = centre;
    followTimer_->stop();
    if (centre) showOpenedFolder();
    if (namesOpenedFolder_) label1_->setText(Said(folder_));
    fileModel_->setRootPath(folder_);
    file1_->setRootIndex(fileModel_->index(folder_));
    selectDriveFor(folder_);
    return true;
}

void ChooserDialog::showOpenedFolder() {
    const QModelIndex index = dirModel_->index(folder_);
    if (!index.isValid()) return;
    dir1_->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

QStringList ChooserDialog::fileNames() const {
    QStringList names;
    const QModelIndex root = file1_->rootIndex();
    for (int row = 0; row < fileModel_->rowCount(root); ++row)
        names.append(fileModel_->fileName(fileModel_->index(row, 0, root)));
    return names;
}

void ChooserDialog::setPrompt(const QString& text) { label1_->setText(text); }
void ChooserDialog::setFilesEnabled(bool enabled) { file1_->setEnabled(enabled); }
void ChooserDialog::setPreviewVisible(bool visible) { frame1_->setVisible(visible); }
void ChooserDialog::setTransparencyVisible(bool visible) { frmSY_->setVisible(visible); }
void ChooserDialog::setPicturesRequired(bool required) { picturesRequired_ = required; }

void ChooserDialog::onDriveChosen(int index) {
    if (index >= 0) openFolder(drive1_->itemData(index).toString());
}

void ChooserDialog::onFolderClicked() { label1_->setText(Said(folder_)); }

void ChooserDialog::previewCurrentFile() {
    // Only a file the user picked: keyboard focus alone may make an entry
    // current without selecting it.
    const QModelIndex current = file1_->currentIndex();
    if (!current.isValid() || !file1_->selectionModel()->isSelected(current)) return;
    const QString path = folder_ + QLatin1Char('/') + fileModel_->fileName(current);
    if (path == previewed_) return;
    previewed_ = path;
    label1_->setText(Said(path));
    // A large picture must not hold up the dialog: it decodes on a worker and
    // shows unless the user has picked another file meanwhile.
    InBackground(
        this, [job = job_, path, size = image1_->size()] { return ChooserPreview(job, path, size); },
        [this, path](const QImage& preview) {
            if (path != previewed_) return;
            if (preview.isNull()) {
                image1_->clear();
                return;
            }
            const QImage shown = preview.width() > image1_->width() || preview.height() > image1_->height()
                                     ? preview.scaled(image1_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                     : preview;
            image1_->setPixmap(QPixmap::fromImage(shown));
        });
}

void ChooserDialog::openSpecialFolder(int location) {
    openFolder(QStandardPaths::writableLocation(QStandardPaths::StandardLocation(location)));
}

void ChooserDialog::makeNewFolder() {
    const QString path = NewFolderPath(folder_);
    if (path.isEmpty() || !QDir().mkdir(path)) return;
    openFolder(path);
}

void ChooserDialog::onTransparencyScrolled(int value) {
    txtSYAlpha_->setText(QString::number(vScroll1_->maximum() - value));
    txtSYAlpha_->setFocus();
}

bool ChooserDialog::eventFilter(QObject* watched, QEvent* event) {
    const bool folderListInput =
        (watched == dir1_ && event->type() == QEvent::KeyPress) ||
        (watched == dir1_->viewport() &&
         (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::Wheel));
    if (folderListInput) {
        followOpened_ = false;
        followTimer_->stop();
    }

    if (watched == dir1_->viewport() && event->type() == QEvent::ToolTip) {
        // A name shortened to the list's width shows whole as the tooltip.
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = dir1_->indexAt(help->pos());
        if (index.isValid()) {
            QToolTip::showText(help->globalPos(), QDir::toNativeSeparators(dirModel_->filePath(index)), dir1_);
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    if (watched == dir1_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            const QModelIndex current = dir1_->currentIndex();
            if (current.isValid()) openFolder(dirModel_->filePath(current), false);
            return true;
        }
    } else if (watched == txtSYAlpha_ && event->type() == QEvent::MouseButtonRelease) {
        // The first click takes the whole text, so typing replaces it.
        if (++alphaClicks_ == 1) txtSYAlpha_->selectAll();
    }
    return QDialog::eventFilter(watched, event);
}

void ChooserDialog::accept() {
    ChooserChoice choice{.accepted = true};
    switch (purpose_) {
    case kChooseFolder:
        if (picturesRequired_ && FolderPictures(folder_).isEmpty()) {
            QMessageBox::information(
                this, windowTitle(),
                QStringLiteral("文件夹“%1”中没有可添加的图片(jpg、bmp、gif、png、tiff),请选择其他文件夹。")
                    .arg(QDir::toNativeSeparators(folder_)));
            return;
        }
        choice.folder = folder_;
        break;
    case kChoosePictures: {
        // The list view selects the name column only.
        QModelIndexList rows;
        for (const QModelIndex& index : file1_->selectionModel()->selectedIndexes())
            if (index.column() == 0 && index.parent() == file1_->rootIndex()) rows.append(index);
        std::sort(rows.begin(), rows.end(),
                  [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
        for (const QModelIndex& row : rows) {
            const QString name = fileModel_->fileName(row);
            if (IsPictureName(QFile::encodeName(name).toStdString()))
                choice.pictures.append(folder_ + QLatin1Char('/') + name);
        }
        break;
    }
    case kChooseWatermark: {
        // The opacity is read by the job file's own rule, so it is one a job file keeps.
        JobSettings typed;
        if (SetJobField(typed, JobKey::watermarkOpacity, txtSYAlpha_->text().trimmed().toStdString())) {
            // The window's wording: the number the box wants, whatever was wrong with the text.
            label1_->setText(QString::fromStdString(OutOfRangeMessage(JobFieldFor(JobKey::watermarkOpacity))));
            txtSYAlpha_->setFocus();
            return;
        }
        choice.opacity = typed.watermarkMatrix[3][3];
        const QModelIndex current = file1_->currentIndex();
        const QString name = current.isValid() && file1_->selectionModel()->isSelected(current)
                                 ? fileModel_->fileName(current)
                                 : QString();
        choice.watermark = folder_ + QLatin1Char('/') + name;
        break;
    }
    default:
        break;
    }
    choice_ = choice;
    store_.writeText(key::sODIR, folder_);
    QDialog::accept();
}

void ChooserDialog::reject() {
    choice_ = ChooserChoice{};
    QDialog::reject();
}

}  // namespace zamo
