// The main window's ways into the full-screen viewer: the browse menu, the
// list's double click and "全屏查看", and the full-screen preview. The window
// hides while the viewer is open and comes back however it closes.

#include <QDir>
#include <QListWidget>
#include <QStandardPaths>

#include "list/list_panel.h"
#include "shell/main_window.h"
#include "job/preview_panel.h"
#include "platform/program_folder.h"
#include "platform/window_place.h"
#include "viewer/viewer_rules.h"

namespace zamo {

namespace {

const QString kNothingToView = QStringLiteral("【操作错误】当前没有图片可以浏览。");

// The viewer's view of the list panel.
class PanelList final : public ViewerList {
public:
    explicit PanelList(ListPanel& panel) : panel_(panel) {}
    int count() const override { return panel_.pictures().count(); }
    QString at(int index) const override { return panel_.pictures().at(index); }
    int current() const override { return panel_.view()->currentRow(); }
    void Select(int index) override { panel_.view()->setCurrentRow(index); }
    void Remove(int index) override { panel_.RemoveAt(index); }

private:
    ListPanel& panel_;
};

}  // namespace

QString MainWindow::PreviewFile() const {
    return QDir(WorkingRoot(programFolder_)).filePath(QStringLiteral("user/tempBZ.bmp"));
}

void MainWindow::ConnectViewer() {
    viewerList_ = std::make_unique<PanelList>(*listPanel_);
    auto on = [this](const char* name, auto slot) {
        if (QAction* a = action(QString::fromLatin1(name))) connect(a, &QAction::triggered, this, slot);
    };
    auto originals = [this] {
        if (listPanel_->pictures().isEmpty()) ShowTip(kNothingToView);
        else OpenViewer(ViewerSource::Originals, ViewerMode::Single);
    };
    on("mFBrows", originals);
    on("mShowFSrc", originals);
    connect(listPanel_->view(), &QListWidget::itemDoubleClicked, this, originals);
    on("mFBrows2", [this] { FullScreenPreview(); });
    on("mLBBrows", [this] {
        ShowTip(QStringLiteral("【提示】正在启动多图浏览模式，请稍后……"));
        OpenViewer(ViewerSource::Originals, ViewerMode::Thumbnails);
    });
    on("mLSBrows", [this] {
        if (listPanel_->pictures().isEmpty()) ShowTip(kNothingToView);
        else OpenViewer(ViewerSource::Originals, ViewerMode::Slideshow);
    });
    // Stepping on the processed source: the preview renders the new selection
    // and the viewer shows the result.
    connect(preview_, &PreviewPanel::pictureShown, this, [this](bool error) {
        if (viewer_ && viewer_->source() == ViewerSource::Processed && !error) viewer_->ShowProcessed(preview_->picture());
    });
}

void MainWindow::OpenViewer(ViewerSource source, ViewerMode mode) {
    if (viewer_) {
        viewer_->activateWindow();
        return;
    }
    ViewerOptions options;
    options.source = source;
    options.mode = mode;
    options.processedFile = PreviewFile();
    options.slideSeconds = app_.iSlideTime >= 1 && app_.iSlideTime <= kMaxSlideSeconds ? app_.iSlideTime : 3;
    options.wallpaperFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // The list steps from the selection: the slideshow and the thumbnails
    // start from the first picture when nothing is selected.
    if (listPanel_->view()->currentRow() < 0 && !listPanel_->pictures().isEmpty() && mode != ViewerMode::Thumbnails)
        listPanel_->view()->setCurrentRow(0);

    QScreen* where = screen();
    viewer_ = new ViewerWindow(*viewerList_, options);
    connect(viewer_, &ViewerWindow::tipRequested, this, &MainWindow::ShowTip);
    connect(viewer_, &ViewerWindow::slideSecondsChanged, this, [this](int seconds) { app_.iSlideTime = seconds; });
    // Shown again where it stood: a window manager would place it anew.
    const WindowPlace place = WindowPlace::Of(*this);
    connect(viewer_, &ViewerWindow::closed, this, [this, place] {
        preview_->Refresh();
        place.ShowAgain(*this);
        activateWindow();
    });
    // The viewer works on the window's list: it never outlives the window.
    connect(this, &QObject::destroyed, viewer_, [viewer = viewer_] { delete viewer; });
    hide();
    viewer_->Open(where);
}

}  // namespace zamo
