#pragma once
// A program folder for a test's main window: the folders it reads, the
// welcome page of its web panel, and a hosted space that is never reached.

#include <QDir>
#include <QFile>
#include <QString>

#include "offline_hosted_space.h"

inline bool MakeTestProgramFolder(const QString& folder) {
    if (!QDir().mkpath(folder + QStringLiteral("/web")) || !QDir().mkpath(folder + QStringLiteral("/bk")))
        return false;
    QFile page(folder + QStringLiteral("/web/welcome.html"));
    return UseOfflineHostedSpace(folder) && page.open(QIODevice::WriteOnly) &&
           page.write("<html><body>welcome</body></html>") > 0;
}
