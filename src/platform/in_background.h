#pragma once
// Work that must not hold up a window: `work` runs on a worker of the global
// thread pool and its result, a value, reaches `done` on `owner`'s thread.
// When `owner` goes first, `done` is never called; the work still ends on its
// own, so it must own (or share) everything it touches.

#include <QFutureWatcher>
#include <QObject>
#include <QtConcurrent/QtConcurrentRun>

#include <utility>

namespace zamo {

template <typename Work, typename Done>
void InBackground(QObject* owner, Work work, Done done) {
    using T = decltype(work());
    auto* watcher = new QFutureWatcher<T>(owner);
    QObject::connect(watcher, &QFutureWatcher<T>::finished, owner, [watcher, done = std::move(done)] {
        done(watcher->result());
        watcher->deleteLater();
    });
    watcher->setFuture(QtConcurrent::run(std::move(work)));
}

}  // namespace zamo
