// "摄像头拍照..." in the main window: the hint, the camera window fed with the
// test's frames, and a confirmed snapshot joining the picture list.

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include "capture/capture_window.h"
#include "engine/engine_runtime.h"
#include "fed_frames.h"
#include "list/list_panel.h"
#include "shell/main_window.h"
#include "platform/settings_store.h"
#include "test_program_folder.h"
#include "widget_lookup.h"

using namespace zamo;

namespace {

// A plain 96 x 64 picture of one colour; the snapshot test later checks that the saved file has
// this size and this colour at an inner pixel.
QImage Solid(QRgb colour) {
    QImage image(96, 64, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

}  // namespace

// Each test builds its own MainWindow on its own settings file. All tests share one temporary
// folder that holds the program folder and three source pictures.
class CaptureMenuTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QString programFolder() const { return dir_.filePath("program"); }
    // Snapshots are expected in the user folder below the program folder, and init() empties it
    // before each test so each test sees only its own files.
    QString userFolder() const { return programFolder() + "/user"; }

    // Opens the camera window from the menu; inside it the camera shows a
    // frame, "拍照" takes it and `button` closes the window. Returns the
    // hint the main window showed while the camera window was open.
    QString TakeAndClose(MainWindow& window, const char* button) {
        FedFrames* camera = nullptr;
        // The factory records the FedFrames it creates, so the timer callback can feed frames to
        // the camera the window actually uses.
        window.SetCameraSource([&camera] {
            auto source = std::make_unique<FedFrames>();
            camera = source.get();
            return source;
        });
        QString hint;
        // trigger() below does not return until the camera window closes, so this zero-delay timer
        // is what runs inside that window's modal loop. Capturing by reference is valid because
        // the callback runs during that call.
        QTimer::singleShot(0, &window, [&] {
            auto* capture = qobject_cast<CaptureWindow*>(QApplication::activeModalWidget());
            if (!capture) qFatal("the camera window is not open");
            hint = Control<QLabel>(&window, "lInfo")->text();
            // The frame must arrive before Command1 is clicked, because the take button stays
            // disabled until a first frame.
            camera->Feed(Solid(qRgb(20, 140, 230)));
            Control<QPushButton>(capture, "Command1")->click();
            QPushButton* close = Control<QPushButton>(capture, button);
            // A close button that cannot be clicked would leave the window open: cancel instead.
            if (close->isEnabled()) {
                close->click();
            } else {
                capture->reject();
            }
        });
        window.action("mCap")->trigger();
        return hint;
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(StartEngine("capture-menu-test", 1));
        QVERIFY(MakeTestProgramFolder(programFolder()));
        // Writes p0.png, p1.png and p2.png with red levels 0, 80 and 160 for the list tests.
        for (int i = 0; i < 3; ++i) QVERIFY(Solid(qRgb(i * 80, 0, 0)).save(dir_.filePath(QString("p%1.png").arg(i))));
    }

    void init() { QDir(userFolder()).removeRecursively(); }

    // The snapshot goes to the end of the list, and the selection moves one
    // entry down from where it was.
    void aConfirmedSnapshotJoinsTheList_data() {
        QTest::addColumn<int>("pictures");
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("selectedAfter");
        // A selection of -1 means no row; it moves one down with the others, so the snapshot
        // becomes row 0.
        QTest::newRow("empty list") << 0 << -1 << 0;
        QTest::newRow("first of three selected") << 3 << 0 << 1;
        QTest::newRow("last selected") << 2 << 1 << 2;
    }
    void aConfirmedSnapshotJoinsTheList() {
        QFETCH(int, pictures);
        QFETCH(int, selected);
        QFETCH(int, selectedAfter);
        QStringList paths;
        for (int i = 0; i < pictures; ++i) paths << dir_.filePath(QString("p%1.png").arg(i));
        // A separate settings file per row keeps the rows from sharing stored settings.
        SettingsStore store(dir_.filePath(QString("confirm%1.ini").arg(pictures)));
        MainWindow window(store, programFolder());
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.LoadStep(paths);
        QListWidget* list = Control<QListWidget>(&window, "lstFile");
        list->setCurrentRow(selected);
        auto* web = Control<QTextBrowser>(&window, "Web");
        // The Web view is visible only while the list is empty and must be hidden once the
        // snapshot is added.
        QCOMPARE(web->isVisible(), pictures == 0);
        QCOMPARE(window.action("mDelFile")->isEnabled(), pictures > 0);

        QCOMPARE(TakeAndClose(window, "cmdOK"), QStringLiteral("【提示】请确保摄像头已经与您的电脑连接好。"));

        // Exactly one Cap*.bmp is expected, because init() emptied the folder before this row.
        const QStringList saved = QDir(userFolder()).entryList({"Cap*.bmp"}, QDir::Files);
        QCOMPARE(saved.size(), 1);
        const QString path = QDir(userFolder()).filePath(saved.first());
        QCOMPARE(window.listPanel().pictures().entries(), paths + QStringList{path});
        QCOMPARE(list->count(), pictures + 1);
        QCOMPARE(list->currentRow(), selectedAfter);
        // After the snapshot joins the list, keyboard focus is expected on the list.
        QCOMPARE(window.focusWidget(), static_cast<QWidget*>(list));
        QVERIFY(!web->isVisible());
        QVERIFY(window.action("mDelFile")->isEnabled());
        QVERIFY(window.action("mClear")->isEnabled());
        QVERIFY(Control<QPushButton>(&window, "cmdDel")->isEnabled());
        QVERIFY(Control<QPushButton>(&window, "cmdClr")->isEnabled());
        const QImage written(path);
        QCOMPARE(written.size(), QSize(96, 64));
        QCOMPARE(written.pixel(50, 30), qRgb(20, 140, 230));
    }

    void cancelAfterASnapshotChangesNothing() {
        SettingsStore store(dir_.filePath("cancel.ini"));
        MainWindow window(store, programFolder());
        window.show();
        const QStringList paths{dir_.filePath("p0.png"), dir_.filePath("p1.png")};
        window.LoadStep(paths);
        // The listing includes hidden files, so any temporary file left by the cancelled snapshot
        // would make the later comparison fail.
        const QStringList before = QDir(userFolder()).entryList(QDir::Files | QDir::Hidden);

        TakeAndClose(window, "cmdNO");

        QCOMPARE(window.listPanel().pictures().entries(), paths);
        QCOMPARE(QDir(userFolder()).entryList(QDir::Files | QDir::Hidden), before);
    }
};

QTEST_MAIN(CaptureMenuTest)
#include "capture_menu_test.moc"
