#pragma once
// Stands in for the desktop's opener while it lives: an xdg-open, first on
// the PATH, that appends each target it is given to a log and exits with the
// given code; a real child process, as the program starts the real one.
// Header only.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

class StandInOpener {
public:
    // `exitCode` < 0: no xdg-open on the PATH at all.
    explicit StandInOpener(int exitCode = 0) : path_(qgetenv("PATH")) {
        if (exitCode >= 0) {
            QFile script(dir_.filePath("xdg-open"));
            if (!script.open(QIODevice::WriteOnly)) qFatal("cannot write the stand-in opener");
            script.write(
                QString("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '%1'\nexit %2\n").arg(log()).arg(exitCode).toUtf8());
            script.close();
            script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        }
        qputenv("PATH", dir_.path().toUtf8());
    }
    ~StandInOpener() { qputenv("PATH", path_); }
    StandInOpener(const StandInOpener&) = delete;
    StandInOpener& operator=(const StandInOpener&) = delete;

    // The targets given so far, in the order the log received them.
    QStringList opened() const {
        QFile f(log());
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    void clear() { QFile::remove(log()); }

private:
    QString log() const { return dir_.filePath("opened.log"); }
    QTemporaryDir dir_;
    QByteArray path_;
};
