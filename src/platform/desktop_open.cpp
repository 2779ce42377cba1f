#include "platform/desktop_open.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <QUrl>

namespace zamo {
namespace {

QUrl UrlFor(const QString& target) {
    const QUrl url(target);
    if (url.isValid() && !url.scheme().isEmpty() && url.scheme().size() > 1) return url;  // "C:" is no scheme
    return QUrl::fromLocalFile(QFileInfo(target).absoluteFilePath());
}

// `done` on the event loop's next turn, as a started opener would answer.
void Answer(QObject* context, const OpenDone& done, OpenResult result) {
    if (!done) return;
    const QPointer<QObject> alive(context);
    const bool hasContext = context != nullptr;
    QTimer::singleShot(0, [alive, hasContext, done, result] {
        if (!hasContext || alive) done(result);
    });
}

void Open(const QUrl& url, QObject* context, const OpenDone& done) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // The desktop's own opener, run here rather than through Qt, whose answer
    // says only whether it started: xdg-open also fails when nothing on the
    // desktop takes the target. It has no parent, so a program it keeps
    // running outlives this one.
    auto* opener = new QProcess;
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QPointer<QObject> alive(context);
    const bool hasContext = context != nullptr;
    auto report = [alive, hasContext, done](OpenResult result) {
        if (done && (!hasContext || alive)) done(result);
    };
    QObject::connect(opener, &QProcess::finished, [opener, report](int code, QProcess::ExitStatus status) {
        report(status == QProcess::NormalExit && code == 0 ? OpenResult::Opened : OpenResult::NoOpener);
        opener->deleteLater();
    });
    QObject::connect(opener, &QProcess::errorOccurred, [opener, report](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart) return;
        report(OpenResult::NoOpener);
        opener->deleteLater();
    });
    opener->start(QStringLiteral("xdg-open"), {url.isLocalFile() ? url.toLocalFile() : url.toString()});
#else
    Answer(context, done, QDesktopServices::openUrl(url) ? OpenResult::Opened : OpenResult::NoOpener);
#endif
}

}  // namespace

void OpenWebPage(const QString& url, QObject* context, OpenDone done) {
    if (url.isEmpty()) return Answer(context, done, OpenResult::Missing);
    const QUrl target = UrlFor(url);
    if (target.isLocalFile() && !QFileInfo(target.toLocalFile()).isFile())
        return Answer(context, done, OpenResult::Missing);
    Open(target, context, done);
}

void OpenFolder(const QString& folder, QObject* context, OpenDone done) {
    if (!QFileInfo(folder).isDir()) return Answer(context, done, OpenResult::Missing);
    Open(QUrl::fromLocalFile(folder), context, done);
}

void OpenTextFile(const QString& path, QObject* context, OpenDone done) {
    if (!QFileInfo(path).isFile()) return Answer(context, done, OpenResult::Missing);
    Open(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()), context, done);
}

}  // namespace zamo
