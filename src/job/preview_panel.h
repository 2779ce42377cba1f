#pragma once
// The live preview: the selected picture rendered through the job on a
// worker, fitted into the preview box; the red handle that places the
// watermarks and the start point by dragging or with the arrow keys; the tool
// panels that show when the pointer nears them; the context menu and the
// live-preview switch.

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <functional>

#include "job_settings.h"
#include "preview_renderer.h"

class QFrame;
class QLabel;
class QWidget;

namespace zamo {

class JobPanel;

struct PreviewHooks {
    std::function<QString()> selectedPicture;    // empty when nothing is selected
    std::function<bool(int)> selectRelative;     // -1 previous, +1 next; false at the ends
    std::function<JobSettings()> currentJob;     // the job as the controls hold it
    std::function<void(const QString&)> showTip;
    std::function<void()> fullScreen;            // the full-screen preview
};

class PreviewPanel : public QObject {
    Q_OBJECT
public:
    PreviewPanel(QWidget* window, JobPanel& panel, JobSettings& job, PreviewHooks hooks);

    // Renders the selected picture (nothing while the live preview is off).
    void Refresh();
    bool hasPicture() const { return !picture_.isNull(); }
    const QImage& picture() const { return picture_; }  // the processed picture at full size
    void Clear();

    bool livePreviewOff() const { return livePreviewOff_; }
    void SetLivePreviewOff(bool off);

    // Shows the handle where the placement currently stands.
    void ShowHandle();
    bool PlacementActive() const;

Q_SIGNALS:
    // A render finished for the selected picture; `error` when it failed.
    void pictureShown(bool error);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnRendered(const PreviewPicture& picture);
    void Layout();
    void MoveHandleTo(QPoint inImage);
    void Drag(QPoint inImage, bool release);
    bool Nudge(int dx, int dy);
    void UpdateToolPanels(QPoint inBox, bool overImage);
    QRect ShownRect() const;

    QWidget* box_;
    QLabel* image_;
    QLabel* handle_;
    QFrame* rightBar_;
    QFrame* topBar_;
    JobPanel& panel_;
    JobSettings& job_;
    PreviewHooks hooks_;
    PreviewRenderer renderer_;
    QImage picture_;
    bool livePreviewOff_ = false;
};

}  // namespace zamo
