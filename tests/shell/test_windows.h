#pragma once
// Main windows as the run tests open them: each with a settings file of its
// own (its error-log option as asked, no file manager, no update check) and a
// hosted space that goes nowhere, started as at program start.

#include <QString>

#include <memory>
#include <vector>

#include "offline_hosted_space.h"
#include "platform/settings_store.h"
#include "shell/main_window.h"

class TestWindows {
public:
    explicit TestWindows(const QString& folder) : folder_(folder) {}

    // The window's settings file and its other files are named by `round`.
    std::unique_ptr<zamo::MainWindow> Open(int round, bool saveErrors) {
        const QString store = folder_ + QString("/settings-%1.ini").arg(round);
        zamo::SettingsStore s(store);
        s.writeFlag("bAutoODir", false);
        s.writeFlag("bSaveErr", saveErrors);
        s.writeFlag("bNewVer", false);
        stores_.push_back(std::make_unique<zamo::SettingsStore>(store));
        const QString program = folder_ + "/program";
        UseOfflineHostedSpace(program);
        auto window = std::make_unique<zamo::MainWindow>(*stores_.back(), program);
        window->show();
        window->LoadStep({});
        return window;
    }

private:
    QString folder_;
    std::vector<std::unique_ptr<zamo::SettingsStore>> stores_;  // each window's, while it lives
};
