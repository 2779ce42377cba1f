// The main window's product table: "载入商品表...", the list's SKU column, the
// preview's per-picture text and the counts in the tip line.

#include <QAction>
#include <QFile>
#include <QMessageBox>

#include "job/preview_panel.h"
#include "list/list_panel.h"
#include "platform/file_dialog.h"
#include "shell/main_window.h"

namespace zamo {

// Wires the product-table command, re-matching and the preview's text lookup; the lookup reads
// catalog_ when it is called, so a table loaded later takes effect without connecting again.
void MainWindow::ConnectCatalog() {
    connect(action(QStringLiteral("mLoadCatalog")), &QAction::triggered, this, &MainWindow::OpenCatalog);
    // Pictures added or deleted are matched again; the counts stay quiet until asked for.
    connect(listPanel_, &ListPanel::listChanged, this, [this] {
        // MatchCatalog dereferences catalog_ without a check, so it runs only once a table has
        // loaded.
        if (catalog_) MatchCatalog();
    });
    preview_->SetPictureText([this](const std::string& path, const std::string& text) -> std::optional<std::string> {
        // With no table loaded the preview gets no replacement text for the picture.
        return catalog_ ? catalog_->Text(path, text) : std::nullopt;
    });
}

void MainWindow::OpenCatalog() {
    const QString path =
        ChooseFileToOpen(this, QStringLiteral("载入商品表"), QStringLiteral("商品表 (*.csv *.CSV *.txt)"));
    if (path.isEmpty()) return;
    if (const auto error = LoadCatalog(path)) {
        const QString message = QString::fromStdString(*error);
        ShowTip(QStringLiteral("【错误提示】") + message);
        QMessageBox::warning(this, Title(), message);
    }
}

std::optional<std::string> MainWindow::LoadCatalog(const QString& path) {
    Catalog catalog;
    // Read into a local first, so a refused table returns here and leaves the earlier catalog_ in
    // place.
    if (auto error = ReadCatalog(QFile::encodeName(path).toStdString(), std::nullopt, catalog)) return error;
    catalog_ = std::make_unique<CatalogView>(std::move(catalog));
    MatchCatalog();
    ShowTip(QString::fromStdString(CatalogCountsText(catalog_->catalog().format, catalog_->counts())));
    // The preview is drawn again so its text comes from the new table.
    preview_->Refresh();
    return std::nullopt;
}

void MainWindow::MatchCatalog() {
    std::vector<std::string> list;
    for (const QString& picture : listPanel_->pictures().entries()) list.push_back(picture.toStdString());
    catalog_->SetList(list);
    QStringList skus;
    // One SKU per list entry, in list order, so SetSkus lines up index by index with the pictures.
    for (const std::string& picture : list) skus.append(QString::fromStdString(catalog_->Sku(picture)));
    listPanel_->SetSkus(skus);
}

}  // namespace zamo
