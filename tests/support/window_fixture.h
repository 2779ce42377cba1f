#pragma once
// The main window as the window tests meet it: a fresh settings file per
// window (no output-folder question, no update check), a program folder in a
// scratch folder, the hosted space offline, and solid pictures written on
// demand. Header only: the tests that use it link the shell.

#include <QDir>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

#include "shell/main_window.h"
#include "offline_hosted_space.h"
#include "platform/settings_store.h"
#include "test_pictures.h"

class WindowFixture {
protected:
    QTemporaryDir dir_;
    std::vector<std::unique_ptr<zamo::SettingsStore>> stores_;
    int round_ = 0;

    QString programFolder() const { return dir_.filePath("program"); }

    // `settings` writes further keys before the window reads them.
    std::unique_ptr<zamo::MainWindow> Window(const QStringList& pictures = {},
                                             const std::function<void(zamo::SettingsStore&)>& settings = {}) {
        const QString file = dir_.filePath(QString("settings-%1.ini").arg(++round_));
        {
            zamo::SettingsStore s(file);
            s.writeFlag("bAutoODir", false);
            s.writeFlag("bNewVer", false);
            if (settings) settings(s);
        }
        stores_.push_back(std::make_unique<zamo::SettingsStore>(file));
        QDir(dir_.path()).mkpath("program/web");
        UseOfflineHostedSpace(programFolder());
        auto w = std::make_unique<zamo::MainWindow>(*stores_.back(), programFolder());
        w->resize(1000, 700);
        w->show();
        w->LoadStep(pictures);
        return w;
    }

    QString Picture(const QString& name, int width, int height, zamo::test::Rgb colour = zamo::test::kGreen) {
        const QString path = dir_.filePath(name);
        zamo::test::Solid(width, height, colour).write_to_file(path.toStdString().c_str());
        return path;
    }
};
