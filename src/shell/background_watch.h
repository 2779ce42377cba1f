#pragma once
// A hot folder for the window: the watch runs off the window's thread and
// reports each arrival and its end back to it.

#include <QObject>
#include <QString>

#include <memory>
#include <thread>

#include "watch/hot_folder.h"

namespace zamo {

class BackgroundWatch : public QObject {
    Q_OBJECT
public:
    explicit BackgroundWatch(QObject* parent = nullptr);
    ~BackgroundWatch() override;  // stops a watch and waits for its pictures

    // Starts watching unless a watch is going on; returns false then.
    bool Start(WatchRequest request);
    // The pictures in progress finish; the watch then ends.
    void RequestStop();
    bool running() const { return running_; }

Q_SIGNALS:
    void watching();
    // An arrival: its original's path now, its first output, and the error
    // lines (printable, one per line) when it failed or could not be put away.
    void arrived(const QString& original, const QString& outputPath, bool saved, const QString& problems);
    // A file the run leaves beside the pictures could not be written.
    void problem(const QString& message);
    // `message` says why when the watch ended by itself.
    void finished(zamo::WatchEnd::Reason reason, const QString& message);

private:
    void Join();

    std::unique_ptr<HotFolder> hot_;
    std::thread thread_;
    bool running_ = false;
};

}  // namespace zamo
