// "监视文件夹..." in the window: the dialog, arrivals in the list and the tip
// line, the one-click stop, and a watched folder that goes away.

#include "test_pictures.h"  // the image library's headers before Qt's

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "box_answerer.h"
#include "list/list_panel.h"
#include "shell/main_window.h"
#include "shell/watch_dialog.h"
#include "window_fixture.h"

using namespace zamo;
using namespace std::chrono_literals;

// Drives the main window's folder watch through its widgets: the "mWatch" action with its dialog,
// StartWatch called directly, the list panel, the tip label "lInfo" and the stop button. Each test
// builds its own window from WindowFixture, with output going to "out" and an existing "in" folder
// under dir_. Pictures reach the watched folder through Drop, and the tests wait on the tip line
// and list with QTRY timeouts because the watch reports asynchronously. A BoxAnswerer made before
// the triggering step answers any message box and records its text.
class WatchWindowTest : public QObject, public WindowFixture {
    Q_OBJECT
private:
    // The "in" folder is created here, so every test starts with an existing watched folder unless
    // it points the watch somewhere else.
    std::unique_ptr<MainWindow> Window() {
        auto window = WindowFixture::Window();
        window->SetOutputFolder(dir_.filePath("out"));
        QDir(dir_.path()).mkpath("in");
        return window;
    }
    // Only the settle time is overridden, with 300 ms; the in, done and failed folders are
    // whatever SuggestedWatchFolders derives from "in".
    WatchFolders Folders() const {
        WatchFolders f = SuggestedWatchFolders(dir_.filePath("in"));
        f.settle = 300ms;
        return f;
    }
    // Reads the label named "lInfo" directly, so each call shows the tip as it stands at that
    // moment.
    static QString Tip(MainWindow& w) { return w.findChild<QLabel*>("lInfo")->text(); }
    // Written elsewhere and renamed in, so it arrives whole.
    void Drop(const QString& name, const QByteArray& bytes) {
        // The file is written in dir_'s root, outside the watched folder, and only renamed into
        // "in" once it is closed.
        QFile f(dir_.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        QVERIFY(QFile::rename(dir_.filePath(name), dir_.filePath("in/" + name)));
    }
    // The bytes of a 40 by 30 picture made by Picture, handed to Drop as a valid arrival.
    QByteArray Png() { return QByteArray::fromStdString(test::ReadText(Picture("made.png", 40, 30).toStdString())); }

private Q_SLOTS:
    void dialogSuggestsFoldersAndStartsTheWatch() {
        auto w = Window();
        // The dialog is filled in as a user fills it: the watched folder typed, the rest suggested.
        QString suggestedDone;
        // Triggering the action opens the dialog modally and blocks, so this timer fires 100 ms
        // later inside the dialog's own event loop and fills it in from there.
        QTimer::singleShot(100, [&] {
            auto* dialog = qobject_cast<WatchDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            // Typing the path, instead of setting it, lets the dialog update its suggested done
            // folder from the typed text, which is then read back.
            QTest::keyClicks(dialog->inBox(), dir_.filePath("in"));
            suggestedDone = dialog->doneBox()->text();
            dialog->accept();
        });
        w->action("mWatch")->trigger();
        // Checked only after trigger returns, because the lambda set suggestedDone while the modal
        // dialog was still open.
        QCOMPARE(suggestedDone, dir_.filePath("in") + "_完成");
        QVERIFY(w->watch().running());
        QTRY_VERIFY_WITH_TIMEOUT(Tip(*w).startsWith("【提示】正在监视文件夹"), 10000);
        QCOMPARE(w->action("mWatch")->text(), QString("停止监视文件夹"));
        // While a watch runs, the action's text reads "停止监视文件夹" and triggering it again ends the
        // watch.
        w->action("mWatch")->trigger();  // the same command stops it
        QTRY_VERIFY_WITH_TIMEOUT(!w->watch().running(), 10000);
        QCOMPARE(w->action("mWatch")->text(), QString("监视文件夹..."));
    }

    void arrivalsJoinTheListAndTheStopButtonEndsTheWatch() {
        auto w = Window();
        QVERIFY(w->StartWatch(Folders()));
        auto* stop = w->findChild<QPushButton*>("cmdStop");
        QVERIFY(stop->isVisible() && stop->isEnabled());
        QCOMPARE(stop->text(), QString("停止监视"));
        // The done button stays disabled while the watch runs and is enabled again once it stops.
        QVERIFY(!w->findChild<QPushButton*>("cmdDone")->isEnabled());
        Drop("good.png", Png());
        // The listed path is the picture's new place in the done folder, not the path it arrived
        // under.
        QTRY_COMPARE_WITH_TIMEOUT(w->listPanel().pictures().count(), 1, 20000);
        QCOMPARE(w->listPanel().pictures().at(0), Folders().done + "/good.png");
        QTRY_VERIFY_WITH_TIMEOUT(Tip(*w).startsWith("【提示】监视中已处理1张: good.png"), 5000);
        QVERIFY(QFile::exists(dir_.filePath("out/good.JPG")));
        // "garbage" is not a picture, so this arrival goes to the failed folder, together with a
        // ".error.txt" file beside it.
        Drop("bad.png", "garbage");
        QTRY_COMPARE_WITH_TIMEOUT(w->listPanel().pictures().count(), 2, 20000);
        // The tip line gives the reason: the arrival's line, or the preview's of the same picture after it.
        QTRY_VERIFY2_WITH_TIMEOUT(Tip(*w).contains("不是可以识别的图片格式"), qPrintable(Tip(*w)), 5000);
        QCOMPARE(w->listPanel().pictures().at(1), Folders().failed + "/bad.png");
        QVERIFY(QFile::exists(Folders().failed + "/bad.png.error.txt"));

        // A plain click on the stop button ends the watch; afterwards its text changes back to
        // "停止处理".
        QTest::mouseClick(stop, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!w->watch().running(), 10000);
        QVERIFY(Tip(*w).startsWith("【提示】已停止监视文件夹"));
        QVERIFY(w->findChild<QPushButton*>("cmdDone")->isEnabled());
        QCOMPARE(stop->text(), QString("停止处理"));
    }

    void aRemovedFolderEndsTheWatchWithItsReason() {
        auto w = Window();
        QVERIFY(w->StartWatch(Folders()));
        QTRY_VERIFY_WITH_TIMEOUT(Tip(*w).startsWith("【提示】正在监视文件夹"), 10000);
        // Made before the folder is removed, so the box that reports the removal is answered with
        // Ok and its text recorded.
        BoxAnswerer answerer(QMessageBox::Ok);
        QVERIFY(QDir(dir_.filePath("in")).removeRecursively());
        QTRY_VERIFY_WITH_TIMEOUT(!w->watch().running(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(answerer.texts.size(), 1, 5000);
        QVERIFY2(answerer.texts.first().startsWith("监视的文件夹已被删除或移走"), qPrintable(answerer.texts.first()));
    }

    void aMissingFolderIsRefusedBeforeAnythingStarts() {
        auto w = Window();
        WatchFolders folders = Folders();
        folders.in = dir_.filePath("nowhere");
        BoxAnswerer answerer(QMessageBox::Ok);
        // StartWatch returns false, and the refusal box has already been shown and answered before
        // it returns, since texts is checked right after.
        QVERIFY(!w->StartWatch(folders));
        QCOMPARE(answerer.texts, QStringList{"请选择一个存在的文件夹作为监视的文件夹。"});
        QVERIFY(!w->watch().running());
    }
};

// Generates main, which runs each private slot as a test.
QTEST_MAIN(WatchWindowTest)
#include "watch_window_test.moc"
