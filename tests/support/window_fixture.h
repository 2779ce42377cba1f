#pragma once
// The main window as the window tests meet it: a fresh settings file per
// window (no output-folder question, no update check), a program folder in a
// scratch folder, the hosted space offline, and solid pictures written on
// demand. The engine is started as the program starts it. Header only: the tests that use it link the shell.

#include <QDir>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

#include "engine/engine_runtime.h"
#include "offline_hosted_space.h"
#include "platform/settings_store.h"
#include "shell/main_window.h"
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
        // The engine as the program starts it: trusted decoders only, its vector
        // loops off, so a window's pictures match zamo-batch's byte for byte.
        zamo::StartEngine("zamo-window-tests", 0);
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
        zamo::test::WritePicture(zamo::test::Solid(width, height, colour), path.toStdString());
        return path;
    }
};
