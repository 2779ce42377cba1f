// "检查...": the list's pictures checked against marketplace profiles off the
// window's thread, the report beside the list, a mark on the failing
// entries; after a run, the files the run wrote.

#include <QDockWidget>
#include <QFileInfo>

#include <algorithm>

#include "batch/output_targets.h"
#include "list/check_report_panel.h"
#include "list/list_panel.h"
#include "list/profile_chooser.h"
#include "platform/in_background.h"
#include "platform/twips.h"
#include "shell/main_window.h"

namespace zamo {

// Builds the report dock once; it stays hidden until StartCheck shows it.
void MainWindow::BuildCheckReport() {
    checkReport_ = new CheckReportPanel(this);
    checkDock_ = new QDockWidget(QStringLiteral("检查报告"), this);
    checkDock_->setObjectName(QStringLiteral("dockCheck"));
    checkDock_->setWidget(checkReport_);
    checkDock_->setMinimumWidth(Px(4200));
    // Beside the list, which stands at the window's left edge.
    addDockWidget(Qt::LeftDockWidgetArea, checkDock_);
    checkDock_->hide();
    connect(checkReport_, &CheckReportPanel::pictureActivated, this, [this](const QString& path) {
        // The report can outlive the list's contents, so a picture removed since the check only
        // earns a tip.
        if (!listPanel_->SelectPicture(path)) ShowTip(QStringLiteral("【提示】该图片已不在列表中:") + path);
    });
    if (QAction* a = action(QStringLiteral("mCheck"))) connect(a, &QAction::triggered, this, &MainWindow::OpenCheck);
}

void MainWindow::OpenCheck() {
    QStringList names, titles;
    // A profile that fails to load is skipped with its reason in the tip line; names and titles
    // stay index-aligned for the chooser.
    for (const std::string& name : ProfileNames(ProfileFolders())) {
        MarketplaceProfile profile;
        if (auto error = LoadProfile(name, ProfileFolders(), profile)) {
            ShowTip(QStringLiteral("【错误提示】") + QString::fromStdString(*error));
            continue;
        }
        names << QString::fromStdString(name);
        titles << QString::fromStdString(profile.title);
    }
    if (names.isEmpty()) {
        ShowTip(QStringLiteral("【错误提示】找不到商城规则文件(profiles 文件夹)。"));
        return;
    }
    const QStringList chosen = ChooseProfiles(this, names, titles, checkProfiles_);
    // An empty choice, such as a cancelled chooser, starts nothing.
    if (!chosen.isEmpty()) CheckList(chosen);
}

void MainWindow::CheckList(const QStringList& profileNames) {
    // Stored before the empty-list test, so even a refused check sets the profiles CheckRunOutputs
    // adds after a run.
    checkProfiles_ = profileNames;
    if (listPanel_->pictures().isEmpty()) {
        ShowTip(QStringLiteral("【操作错误】列表中没有可检查的图片。"));
        return;
    }
    std::vector<CheckItem> items;
    for (const QString& path : listPanel_->pictures().entries()) items.push_back({path.toStdString(), {}, {}});
    StartCheck(std::move(items), profileNames, QStringLiteral("列表中的图片"));
}

void MainWindow::CheckRunOutputs() {
    // The profiles asked for, and those the job's targets were made for.
    const std::vector<std::string> targetProfiles = TargetProfileNames(job());
    // Merged without duplicates: with checkProfiles_ {"a"} and targets {"b", "", "a"}, names
    // becomes {"a", "b"}.
    QStringList names = checkProfiles_;
    for (const std::string& name : targetProfiles)
        if (!name.empty() && !names.contains(QString::fromStdString(name))) names << QString::fromStdString(name);
    if (names.isEmpty()) return;
    std::vector<SavedPicture> saved = run_.saved();
    // Sorted by position so the report lists the run's files in that order.
    std::sort(saved.begin(), saved.end(), [](const auto& a, const auto& b) { return a.position < b.position; });
    std::vector<CheckItem> items;
    for (const SavedPicture& picture : saved)
        for (std::size_t i = 0; i < picture.files.size(); ++i)
            if (!picture.files[i].empty())
                items.push_back(
                    {picture.files[i], picture.source, i < targetProfiles.size() ? targetProfiles[i] : std::string()});
    if (!items.empty()) StartCheck(std::move(items), names, QStringLiteral("处理后的图片"));
}

void MainWindow::StartCheck(std::vector<CheckItem> items, const QStringList& profileNames, const QString& what) {
    std::vector<MarketplaceProfile> profiles;
    // Every profile is loaded before anything shows; one failure ends the whole check with its
    // reason, and the dock stays as it was.
    for (const QString& name : profileNames) {
        MarketplaceProfile profile;
        if (auto error = LoadProfile(name.toStdString(), ProfileFolders(), profile)) {
            ShowTip(QStringLiteral("【错误提示】") + QString::fromStdString(*error));
            return;
        }
        profiles.push_back(std::move(profile));
    }
    checkDock_->show();
    checkReport_->ShowBusy(what);
    // A newer check replaces an older one still working.
    const int generation = ++checkGeneration_;
    InBackground(
        this,
        [items = std::move(items), profiles] {
            std::vector<PictureCheck> checks;
            CheckPictures(items, profiles, 0, [&](const PictureCheck& c) { checks.push_back(c); });
            return checks;
        },
        [this, generation, profiles, what](const std::vector<PictureCheck>& checks) {
            if (generation != checkGeneration_) return;
            std::vector<std::pair<std::string, std::string>> columns;
            // One report column per profile, in the order the profiles were given.
            for (const MarketplaceProfile& p : profiles) columns.emplace_back(p.name, p.title);
            checkReport_->ShowChecks(checks, columns, what);
            QSet<QString> failing;
            for (const PictureCheck& c : checks)
                if (c.verdict == Verdict::Fail)
                    failing.insert(QString::fromStdString(c.source.empty() ? c.path : c.source));
            listPanel_->MarkFailing(failing);
            Q_EMIT checkFinished();
        });
}

}  // namespace zamo
