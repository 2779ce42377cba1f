#pragma once
// Points a test window's program folder at a hosted space on 127.0.0.1 where
// nothing listens, so the window's start-up never reaches the network.

#include <QDir>
#include <QFile>
#include <QString>

inline bool UseOfflineHostedSpace(const QString& programFolder) {
    if (!QDir().mkpath(programFolder + QStringLiteral("/sys"))) return false;
    QFile ini(programFolder + QStringLiteral("/sys/hosted.ini"));
    if (!ini.open(QIODevice::WriteOnly)) return false;
    return ini.write("[Hosted]\nhost=127.0.0.1:1\nhostedWebAddress=http://127.0.0.1:1/\nspaceUserName=test\n") > 0;
}
