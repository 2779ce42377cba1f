#pragma once
// The live preview: the selected picture rendered through the model's job on
// a worker, fitted into the preview box and rendered again whenever the job
// changes (a burst of changes gives one render); the red handle that places
// the watermarks and the start point by dragging or with the arrow keys; the
// tool bars that show when the pointer nears them; the live-preview switch.

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QRect>

#include <functional>
#include <optional>
#include <string>

#include "job/job_model.h"
#include "job/placement.h"
#include "job/preview_renderer.h"

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QWidget;

namespace zamo {

// The tip for a picture the preview cannot make: the reason as the error log
// gives it.
QString PreviewFailureTip(const EngineError& error);

class PreviewPanel : public QObject {
    Q_OBJECT
public:
    // Builds the preview box inside `frame`.
    PreviewPanel(JobModel& model, QWidget* frame, QObject* parent);

    QWidget* box() const { return box_; }
    QLabel* image() const { return image_; }
    const QList<QAction*>& actions() const { return actions_; }
    // The frames that float over the preview and show near its edges.
    void SetToolBars(QWidget* rightBar, QWidget* topBar);
    // A pinned tool bar stays shown wherever the pointer is.
    enum class ToolBar { Right, Top };
    void PinToolBar(ToolBar bar, bool pinned);
    void SetContextMenu(QMenu* menu) { contextMenu_ = menu; }

    // The picture the preview shows (the list's selection); renders it.
    void ShowPicture(const QString& path);
    // Renders the shown picture again (nothing while the live preview is off).
    void Refresh();
    // The text watermark's own text for a picture (its product's line, say),
    // given the job's text; nullopt: the job's text.
    using PictureText = std::function<std::optional<std::string>(const std::string& path, const std::string& text)>;
    void SetPictureText(PictureText text) { pictureText_ = std::move(text); }
    bool hasPicture() const { return !picture_.isNull(); }
    const QImage& picture() const { return picture_; }  // the processed picture at full size
    void Clear();
    // Shows the selected picture's preview again where something else was
    // drawn in its place (a run's finished pictures).
    void ShowAgain();
    const PreviewRenderer& renderer() const { return renderer_; }

    // The output target the preview shows (see ShownTarget); with targets the
    // size of the file a run would write is measured after each picture.
    void SetChosenTarget(int index);
    int chosenTarget() const { return chosenTarget_; }
    // The figure beside the preview; empty while none is known.
    const QString& sizeText() const { return sizeText_; }

    bool livePreviewOff() const { return livePreviewOff_; }
    void SetLivePreviewOff(bool off);

    // The handle for a watermark on "自定义", or for the start point.
    void PlaceWatermark(bool image);
    void PlaceStartPoint();
    const Placement& placement() const { return placement_; }

Q_SIGNALS:
    // A render finished for the shown picture; `error` when it failed.
    void pictureShown(bool error);
    void hasPictureChanged(bool has);
    void tipRequested(const QString& text);
    void fullScreenRequested();
    // An arrow key without placement: the list steps (-1 or 1).
    void stepRequested(int step);
    void sizeTextChanged(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* MakeAction(const char* name);
    void Render();
    void OnRendered(const PreviewPicture& picture);
    void ShowFailure(const QString& tip);  // no picture, and the tip that says why
    void SetSizeText(const QString& text);
    void Layout();
    void PlaceHandle();
    void OfferHandle();
    void UpdateToolPanels(QPoint inBox, bool overImage);
    void Nudge(int dx, int dy);

    JobModel& model_;
    QWidget* box_;
    QWidget* frameBox_ = nullptr;  // the white-background switch along the box's bottom
    QLabel* image_;
    QLabel* handle_;
    QWidget* rightBar_ = nullptr;
    QWidget* topBar_ = nullptr;
    bool rightPinned_ = false, topPinned_ = false;
    QMenu* contextMenu_ = nullptr;
    QList<QAction*> actions_;
    QAction* liveOn_;
    QAction* liveSwitch_;
    PreviewRenderer renderer_;
    Placement placement_;
    QString path_;
    PictureText pictureText_;
    QImage picture_;
    bool livePreviewOff_ = false;
    bool outlineMask_ = false;  // outline what framing took for the product
    bool renderQueued_ = false;
    int chosenTarget_ = 0;
    QString sizeText_;
};

}  // namespace zamo
