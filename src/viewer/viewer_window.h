#pragma once
// The full-screen viewer: one picture of the list fitted to the screen or at
// its natural size (dragged when larger than the screen), stepping through
// the list with the arrow keys and the wheel, a slideshow, pages of
// thumbnails, copying, and the desktop wallpaper. Pictures are decoded on
// workers at the size the screen needs; the next one is decoded ahead.

#include <QImage>
#include <QString>
#include <QWidget>

#include "viewer/decode_ahead_cache.h"
#include "viewer/viewer_rules.h"

class QAction;
class QLabel;
class QMenu;
class QScreen;
class QTimer;

namespace zamo {

class ThumbnailPage;

// What the viewer needs of the window's picture list.
class ViewerList {
public:
    virtual ~ViewerList() = default;
    virtual int count() const = 0;
    virtual QString at(int index) const = 0;
    virtual int current() const = 0;      // -1: nothing selected
    virtual void Select(int index) = 0;   // the window shows it as its own selection
    virtual void Remove(int index) = 0;   // the entry leaves the list, the file stays
};

// What the viewer shows: the list's pictures, or the window's processed preview.
enum class ViewerSource { Originals = 0, Processed = 1 };
enum class ViewerMode { Single = 0, Thumbnails = 1, Slideshow = 2 };

struct ViewerOptions {
    ViewerSource source = ViewerSource::Originals;
    ViewerMode mode = ViewerMode::Single;
    QString processedFile;    // the processed preview, saved by the window; deleted on closing
    int slideSeconds = 3;
    QString wallpaperFolder;  // per-user; the wallpaper's copy lives here
};

class ViewerWindow : public QWidget {
    Q_OBJECT
public:
    ViewerWindow(ViewerList& list, ViewerOptions options, QWidget* parent = nullptr);

    // Covers `screen` and shows the first picture (or the thumbnails).
    void Open(QScreen* screen);
    // The window's preview after stepping with the processed source: shown fitted.
    void ShowProcessed(const QImage& picture);

    ViewerMode mode() const { return mode_; }
    ViewerSource source() const { return options_.source; }
    QRect pictureRect() const { return rect_; }
    QSize naturalSize() const { return natural_; }
    const QImage& shownImage() const { return image_; }
    QString shownPath() const { return shownPath_; }
    int slideSeconds() const { return options_.slideSeconds; }
    bool slideshowRunning() const;
    ThumbPage page() const;
    int cellEntry(int cell) const;
    QMenu* contextMenu() const { return menu_; }
    // Whether `path` waits decoded (shown or decoded ahead).
    bool isDecoded(const QString& path) const { return cache_.contains(path); }

Q_SIGNALS:
    void pictureShown();          // a picture went on screen
    void pictureFailed(const QString& path);
    void thumbnailShown(int cell);
    void tipRequested(const QString& text);
    void slideSecondsChanged(int seconds);
    void wallpaperDone(bool ok);
    void closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildMenu();
    QAction* AddAction(QMenu* menu, const char* name, const QString& caption);

    // Single view.
    void ShowPic(const QString& path);
    void Decode(const QString& path, QSize box, bool full);
    void Display(const QString& path, const ViewerPicture& decoded);
    void Prefetch(const QString& path);
    void ShowAll();
    void ShowOriginalSize();
    void Step(int step);
    void GoTo(int entry);  // Home and End; beeps where the arrows would
    void Zoom(double factor);
    void SetChecks(bool fitted);
    void Tip(const QString& text);

    // Slideshow.
    void ToggleSlideshow();
    void StartSlideshow();
    void StopSlideshow();
    void SlideTick();
    void AskInterval();

    // Thumbnails.
    void EnterThumbnails(int page);
    void OpenEntry(int entry);

    void CopyPicture();
    void MakeWallpaper(int style);
    void ResetPointerTimer();

    ViewerList& list_;
    ViewerOptions options_;
    ViewerMode mode_ = ViewerMode::Single;
    QSize screen_;

    QImage image_;       // what is painted into rect_
    QSize natural_;      // the picture's natural size
    QString shownPath_;  // the file on screen (empty: the processed picture)
    QRect rect_;
    bool fitted_ = false;
    bool panning_ = false;
    QPoint anchor_;

    QString wanted_;                 // the picture the screen waits for
    DecodeAheadCache cache_{kDecodeAheadCapacity};
    bool closeOnFailure_ = false;    // the opening picture: failing to load it closes the viewer
    int returnPage_ = -1;            // the thumbnail page a cell was opened from

    QMenu* menu_;
    QAction *mImgSA_, *mImgSB_, *mSLD_, *mLB_;
    QTimer* slideTimer_;
    SlideTicks ticks_;
    QTimer* pointerTimer_;
    QLabel* tip_;
    QTimer* tipTimer_;

    ThumbnailPage* thumbs_;
};

}  // namespace zamo
