/*
 * Shows pre-flight results as a table with one row per picture, built by CheckReportRows, plus a
 * heading with counts and a details label for the current row. ShowBusy empties everything while a
 * check runs, and ShowChecks rebuilds the headers and rows. Each row keeps its full path and its
 * joined problem text in item data, which the current-item and double-click handlers read back to
 * fill the details label or emit pictureActivated.
 */
#include "list/check_report_panel.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "list/check_report_rows.h"

namespace zamo {
namespace {

// Custom data roles on column 0: the full path for the double-click signal, and the details text
// for the label.
constexpr int kPathRole = Qt::UserRole;
constexpr int kProblemsRole = Qt::UserRole + 1;

// Gives each verdict its own text colour; a value outside the switch yields an invalid colour.
QColor MarkColour(Verdict verdict) {
    switch (verdict) {
        case Verdict::Pass:
            return QColor(0x1b, 0x7f, 0x2a);
        case Verdict::Warn:
            return QColor(0xb3, 0x6b, 0x00);
        case Verdict::Fail:
            return QColor(0xc0, 0x10, 0x10);
    }
    return {};
}

}  // namespace

CheckReportPanel::CheckReportPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("checkReport"));
    heading_ = new QLabel(this);
    heading_->setWordWrap(true);
    table_ = new QTreeWidget(this);
    table_->setObjectName(QStringLiteral("checkReportTable"));
    table_->setRootIsDecorated(false);
    table_->setAlternatingRowColors(true);
    table_->setUniformRowHeights(true);
    table_->header()->setStretchLastSection(true);
    details_ = new QLabel(this);
    details_->setObjectName(QStringLiteral("checkReportDetails"));
    details_->setWordWrap(true);
    details_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    details_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(heading_);
    layout->addWidget(table_, 3);
    layout->addWidget(details_, 1);
    connect(table_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // The item is null when the table is cleared, which empties the details.
        details_->setText(item ? item->data(0, kProblemsRole).toString() : QString());
    });
    connect(table_, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { Q_EMIT pictureActivated(item->data(0, kPathRole).toString()); });
}

void CheckReportPanel::ShowBusy(const QString& what) {
    heading_->setText(QStringLiteral("正在检查%1...").arg(what));
    table_->clear();
    details_->clear();
}

void CheckReportPanel::ShowChecks(const std::vector<PictureCheck>& checks,
                                  const std::vector<std::pair<std::string, std::string>>& profiles,
                                  const QString& what) {
    std::vector<std::string> names;
    // Columns are the picture, then one per profile in the given order, then problems; names keep
    // the same order, so marks[i] lands in column i+1.
    QStringList headers = {QStringLiteral("图片")};
    for (const auto& [name, title] : profiles) {
        names.push_back(name);
        headers << QString::fromStdString(title);
    }
    headers << QStringLiteral("未通过的检查");
    table_->clear();
    table_->setHeaderLabels(headers);

    const std::vector<CheckReportRow> rows = CheckReportRows(checks, names);
    int failed = 0, warned = 0;
    for (const CheckReportRow& row : rows) {
        const QString path = QString::fromStdString(row.picture);
        auto* item = new QTreeWidgetItem(table_);
        item->setText(0, QFileInfo(path).fileName());
        item->setToolTip(0, path);
        item->setData(0, kPathRole, path);
        for (std::size_t i = 0; i < row.marks.size(); ++i) {
            const int column = int(i) + 1;
            item->setTextAlignment(column, Qt::AlignCenter);
            // A profile the picture was not checked against shows a dash, with no colour or
            // tooltip.
            if (!row.marks[i]) {
                item->setText(column, QStringLiteral("–"));
                continue;
            }
            item->setText(column, QString::fromUtf8(VerdictMark(*row.marks[i])));
            item->setForeground(column, MarkColour(*row.marks[i]));
            item->setToolTip(column, QString::fromUtf8(VerdictText(*row.marks[i])));
        }
        QStringList problems;
        for (const std::string& p : row.problems) problems << QString::fromStdString(p);
        // The problems column follows the marks (with two profiles it is column 3), joined with ";
        // " in the cell and one per line in the tooltip.
        item->setText(int(row.marks.size()) + 1, problems.join(QStringLiteral("; ")));
        item->setToolTip(int(row.marks.size()) + 1, problems.join(QLatin1Char('\n')));
        // A row without problems still gets details text, so selecting it does not leave the label
        // empty.
        item->setData(0, kProblemsRole,
                      problems.isEmpty() ? QStringLiteral("全部通过。") : problems.join(QLatin1Char('\n')));
        // Each bool adds 0 or 1, so a picture counts once, by its worst verdict: a failing picture
        // that also has warnings counts only as failed.
        failed += row.worst == Verdict::Fail;
        warned += row.worst == Verdict::Warn;
    }
    // The last column stretches with the header, so it is left out of the resizing.
    for (int c = 0; c < table_->columnCount() - 1; ++c) table_->resizeColumnToContents(c);
    // The first picture's details show at once.
    table_->setCurrentItem(table_->topLevelItem(0));
    // rows.size() counts pictures, not checked files, because the files of one picture share a
    // row.
    heading_->setText(
        QStringLiteral("%1: %2张图片, %3张不通过, %4张有警告").arg(what).arg(rows.size()).arg(failed).arg(warned));
}

}  // namespace zamo
