// The time from a change of the job to the live preview painted: the window's
// preview renderer makes the picture on its worker, and the result is shown the
// way the preview panel shows it (fitted into the preview box, smoothly scaled,
// set on a label) and painted at once into the offscreen window.
//
//   preview_bench --job FILE [--changes N] [--program-folder DIR] PICTURE
//
// After one render of the job as loaded (the first look at the picture, timed
// but not counted), each of N changes (default 20) alters one setting, in
// turn the image watermark's opacity, the text size and the width, each time
// to a value not used before, so no two requests are the same job. A change is
// timed from the request to the end of the label's paint; the next change
// follows when it has been painted. One JSON object goes to standard output;
// errors to standard error, exit code 1 when a render failed or a picture came
// back at another width than the job's.
//
// Run it with QT_QPA_PLATFORM=offscreen (set here when unset). The engine is
// started as the window program starts it.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPixmap>
#include <QThread>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <string>

#include "batch/job_file.h"
#include "engine/engine_runtime.h"
#include "engine/text_render.h"
#include "job/job_panel_rules.h"
#include "job/preview_renderer.h"
#include "platform/pixels_image.h"

#ifndef ZAMO_PROGRAM_DIR
#define ZAMO_PROGRAM_DIR ""
#endif

namespace {

// The preview box of the main window (8050 x 5100 twips).
constexpr int kBoxWidth = 8050 / 15;
constexpr int kBoxHeight = 5100 / 15;

int Usage(const char* why) {
    std::fprintf(stderr,
                 "preview_bench: %s\n"
                 "usage: preview_bench --job FILE [--changes N] [--program-folder DIR] PICTURE\n",
                 why);
    return 2;
}

// A label that notes when it has finished painting.
class PaintedLabel : public QLabel {
public:
    using QLabel::QLabel;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* event) override {
        QLabel::paintEvent(event);
        ++paints;
    }
};

// Change `n` (from 0) of the job: which setting, and its new value.
QString ChangeSetting(int n, zamo::JobSettings& job) {
    switch (n % 3) {
    case 0:
        job.watermarkMatrix[3][3] = float(50 + n) / 100.0f;
        return QStringLiteral("opacity %1").arg(50 + n);
    case 1:
        job.textSize += 1;
        return QStringLiteral("text size %1").arg(job.textSize);
    default:
        job.width += 8;
        return QStringLiteral("width %1").arg(job.width);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString jobFile, picture;
    QString programFolder = QString::fromUtf8(ZAMO_PROGRAM_DIR);
    int changes = 20;
    const QStringList args = QApplication::arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--job" && hasValue) {
            jobFile = args[++i];
        } else if (a == "--changes" && hasValue) {
            bool ok = false;
            changes = args[++i].toInt(&ok);
            if (!ok || changes < 1) return Usage("--changes needs a positive number");
        } else if (a == "--program-folder" && hasValue) {
            programFolder = args[++i];
        } else if (a.startsWith("--") || !picture.isEmpty()) {
            return Usage(qPrintable("unexpected argument " + a));
        } else {
            picture = a;
        }
    }
    if (jobFile.isEmpty() || picture.isEmpty()) return Usage("--job and a picture are needed");

    if (!zamo::StartEngine(argv[0], 0)) {
        std::fprintf(stderr, "preview_bench: the image engine did not start\n");
        return 1;
    }
    zamo::LoadFontAliases(QDir(programFolder).filePath("fonts/zamo-fonts.conf").toStdString());
    zamo::JobSettings job;
    if (auto error = zamo::LoadJobFile(jobFile.toStdString(), job)) {
        std::fprintf(stderr, "preview_bench: %s: %s\n", qPrintable(jobFile), error->c_str());
        return 1;
    }
    if (job.sizeMode != zamo::kLimitWidth) return Usage("the job must give a width (sizeMode=0)");

    QWidget box;
    box.resize(kBoxWidth, kBoxHeight);
    PaintedLabel label(&box);
    box.show();

    // Shows a rendered picture as the preview panel does, painted at once.
    zamo::PreviewRenderer renderer;
    QString failure;
    qint64 renderedNs = 0;
    QSize shownSize;
    QElapsedTimer timer;
    QEventLoop untilPainted;
    QObject::connect(&renderer, &zamo::PreviewRenderer::rendered, &app, [&](const zamo::PreviewPicture& result) {
        renderedNs = timer.nsecsElapsed();
        if (result.error) {
            failure = QString::fromStdString(result.error->description);
        } else if (!result.layerErrors.empty()) {
            failure = "a layer was left out: " + QString::fromStdString(result.layerErrors.front().description);
        } else if (result.pixels.width != int(std::lround(job.width))) {
            failure = QStringLiteral("the picture is %1 pixels wide, the job says %2")
                          .arg(result.pixels.width)
                          .arg(job.width);
        } else {
            const QImage image = zamo::ImageFromPixels(result.pixels);
            const QRect shown = zamo::FitPreview(image.size(), box.size());
            label.setGeometry(shown);
            label.setPixmap(QPixmap::fromImage(
                shown.size() == image.size() ? image.copy()
                                             : image.scaled(shown.size(), Qt::IgnoreAspectRatio,
                                                            Qt::SmoothTransformation)));
            const int before = label.paints;
            label.repaint();
            if (label.paints == before) failure = QStringLiteral("the label did not paint");
            shownSize = shown.size();
        }
        untilPainted.quit();
    });

    // One request, timed to the end of its paint, in milliseconds (negative on failure).
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, &app, [&] {
        failure = QStringLiteral("no picture within 120 s");
        untilPainted.quit();
    });
    auto timeOne = [&]() -> double {
        failure.clear();
        timer.start();
        renderer.Request(job, picture.toStdString());
        giveUp.start(120 * 1000);
        untilPainted.exec();
        giveUp.stop();
        const qint64 paintedNs = timer.nsecsElapsed();
        if (!failure.isEmpty()) {
            std::fprintf(stderr, "preview_bench: %s\n", qPrintable(failure));
            return -1;
        }
        return double(paintedNs) / 1e6;
    };

    QJsonObject out;
    out["picture"] = picture;
    out["threads"] = QThread::idealThreadCount();
    out["box"] = QStringLiteral("%1x%2").arg(kBoxWidth).arg(kBoxHeight);
    const double first = timeOne();
    if (first < 0) return 1;
    out["first_ms"] = first;
    QJsonArray rows;
    for (int n = 0; n < changes; ++n) {
        const QString setting = ChangeSetting(n, job);
        const double ms = timeOne();
        if (ms < 0) return 1;
        rows.append(QJsonObject{{"setting", setting},
                                {"ms", ms},
                                {"rendered_ms", double(renderedNs) / 1e6},
                                {"shown", QStringLiteral("%1x%2").arg(shownSize.width()).arg(shownSize.height())}});
    }
    out["changes"] = rows;
    std::fputs(QJsonDocument(out).toJson(QJsonDocument::Indented).constData(), stdout);
    return 0;
}
