#pragma once
// The pre-flight report beside the picture list: a row a picture, a mark per
// profile (✓ pass, ! warning, ✗ fail), and the checks that did not pass with
// their values, in full under the table for the current row. Double-clicking
// a row asks for its picture to be selected.

#include <QWidget>

#include <string>
#include <vector>

#include "batch/preflight_check.h"

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace zamo {

class CheckReportPanel : public QWidget {
    Q_OBJECT
public:
    explicit CheckReportPanel(QWidget* parent = nullptr);

    // While a check runs: what is being checked.
    void ShowBusy(const QString& what);
    // The report of `checks` against the profiles, given as name and title.
    void ShowChecks(const std::vector<PictureCheck>& checks,
                    const std::vector<std::pair<std::string, std::string>>& profiles, const QString& what);

    QTreeWidget* table() const { return table_; }
    QLabel* heading() const { return heading_; }
    // The current row's checks that did not pass, in full, one a line.
    QLabel* details() const { return details_; }

Q_SIGNALS:
    void pictureActivated(const QString& path);

private:
    QLabel* heading_;
    QTreeWidget* table_;
    QLabel* details_;
};

}  // namespace zamo
