// "检查..." in the real main window: the report beside the list on a small
// list (a row a picture, a mark per profile, the failed checks), the mark on
// the failing entries, double-clicking a row, and the report over the files a
// run with a profile target wrote.

#include "test_pictures.h"  // the image library's headers before Qt's

#include <QDockWidget>
#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include <cstdlib>

#include "batch/job_file.h"
#include "list/check_report_panel.h"
#include "list/list_panel.h"
#include "shell/main_window.h"
#include "window_fixture.h"

using namespace zamo;

class CheckReportTest : public QObject, public WindowFixture {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        // The per-user data folder holds this test's profiles.
        qputenv("XDG_DATA_HOME", dir_.filePath("home").toUtf8());
        const QString profiles = dir_.filePath("home/Zamo/Zamo/profiles");
        QVERIFY(QDir().mkpath(profiles));
        test::WriteText((profiles + "/big.ini").toStdString(),
                        "[Profile]\nname=大图\npicture=主图\nminSide=100\n"
                        "[Target]\nsizeMode=7\nwidth=120\nheight=120\noutputFormat=PNG\n");
        test::WriteText((profiles + "/zoomy.ini").toStdString(), "[Profile]\nname=放大\nzoomSide=150\n");
    }

    void reportRowsAndMarks() {
        const QString small = Picture("small.png", 80, 80), middle = Picture("middle.png", 120, 120),
                      large = Picture("large.png", 200, 200);
        auto w = Window({small, middle, large});
        QSignalSpy checked(w.get(), &MainWindow::checkFinished);
        w->CheckList({"big", "zoomy"});
        QVERIFY(checked.wait(30000));

        QVERIFY(w->findChild<QDockWidget*>("dockCheck")->isVisible());
        QTreeWidget* table = w->checkReport()->table();
        QCOMPARE(table->columnCount(), 4);
        QCOMPARE(table->headerItem()->text(1), QString("大图"));
        QCOMPARE(table->headerItem()->text(2), QString("放大"));
        QCOMPARE(table->topLevelItemCount(), 3);
        const struct {
            const char* name;
            const char* big;
            const char* zoomy;
        } rows[] = {{"small.png", "✗", "!"}, {"middle.png", "✓", "!"}, {"large.png", "✓", "✓"}};
        for (int i = 0; i < 3; ++i) {
            const QTreeWidgetItem* row = table->topLevelItem(i);
            QCOMPARE(row->text(0), QString(rows[i].name));
            QCOMPARE(row->text(1), QString::fromUtf8(rows[i].big));
            QCOMPARE(row->text(2), QString::fromUtf8(rows[i].zoomy));
        }
        QVERIFY2(table->topLevelItem(0)->text(3).contains("大图: 主图 80×80: 小于最小的 100 像素"),
                 qPrintable(table->topLevelItem(0)->text(3)));
        QVERIFY(table->topLevelItem(2)->text(3).isEmpty());
        // The first row's checks in full under the table, one a line.
        QCOMPARE(w->checkReport()->details()->text(),
                 QString("大图: 主图 80×80: 小于最小的 100 像素\n放大: 图片 80×80: 小于放大所需的 150 像素"));
        QCOMPARE(w->checkReport()->heading()->text(), QString("列表中的图片: 3张图片, 1张不通过, 1张有警告"));

        // Only the failing picture carries the list's mark.
        QVERIFY(w->listPanel().IsMarkedFailing(0));
        QVERIFY(!w->listPanel().IsMarkedFailing(1));
        QVERIFY(!w->listPanel().IsMarkedFailing(2));

        Q_EMIT table->itemDoubleClicked(table->topLevelItem(2), 0);
        QCOMPARE(w->listPanel().selectedPicture(), large);
    }

    void afterARunTheReportCoversTheOutputs() {
        const QString small = Picture("small2.png", 80, 80), large = Picture("large2.png", 200, 200);
        auto w = Window({small, large});
        QSignalSpy checked(w.get(), &MainWindow::checkFinished);
        w->CheckList({"big"});
        QVERIFY(checked.wait(30000));
        QVERIFY(w->listPanel().IsMarkedFailing(0));

        JobSettings job;
        QVERIFY(!ParseJobFile("[Job]\n[Target.1]\nfolder=shop\nprofile=big\n", job));
        w->ApplyJob(job);
        w->SetOutputFolder(dir_.filePath("out"));
        QSignalSpy finished(w.get(), &MainWindow::runFinished);
        w->StartRun();
        QVERIFY(finished.wait(60000));
        QVERIFY(checked.wait(30000));

        // Both outputs are 120 x 120: the small picture's file passes, and its mark is gone.
        QTreeWidget* table = w->checkReport()->table();
        QCOMPARE(w->checkReport()->heading()->text(), QString("处理后的图片: 2张图片, 0张不通过, 0张有警告"));
        QCOMPARE(table->topLevelItemCount(), 2);
        QCOMPARE(table->topLevelItem(0)->text(0), QString("small2.png"));
        QCOMPARE(table->topLevelItem(0)->text(1), QString("✓"));
        QVERIFY(!w->listPanel().IsMarkedFailing(0));
    }
};

QTEST_MAIN(CheckReportTest)
#include "check_report_test.moc"
