#pragma once
// "监视文件夹...": the folders of a hot folder and how long a new file must
// stay unchanged; the window starts the watch with its current job.

#include <QDialog>
#include <QString>

#include <chrono>
#include <optional>

class QCheckBox;
class QDoubleSpinBox;
class QFormLayout;
class QLineEdit;

namespace zamo {

struct WatchFolders {
    QString in;
    QString done;
    QString failed;
    std::chrono::milliseconds settle{2000};
    std::optional<std::chrono::milliseconds> poll;
};

// The folders offered for a watched folder: "完成" and "失败" beside it.
WatchFolders SuggestedWatchFolders(const QString& in);

// What is missing or wrong in the folders; empty when they can be watched.
QString WatchFoldersProblem(const WatchFolders& folders);

class WatchDialog : public QDialog {
    Q_OBJECT
public:
    WatchDialog(const WatchFolders& start, QWidget* parent = nullptr);
    WatchFolders folders() const;

    QLineEdit* inBox() const { return in_; }
    QLineEdit* doneBox() const { return done_; }
    QLineEdit* failedBox() const { return failed_; }

    void accept() override;  // refused, with the reason, while the folders are wrong

private:
    QLineEdit* FolderRow(const QString& label, const QString& name, const QString& text, QFormLayout* form);

    QLineEdit* in_;
    QLineEdit* done_;
    QLineEdit* failed_;
    QDoubleSpinBox* settle_;
    QCheckBox* pollOn_;
    QDoubleSpinBox* poll_;
};

}  // namespace zamo
