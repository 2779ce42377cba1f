// The list, the job panel and the live preview working together in the real
// main window, with real pictures, on the offscreen platform.

#include "test_pictures.h"  // the image library's headers before Qt's

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include "batch/job_file.h"
#include "job/preview_panel.h"
#include "list/list_panel.h"
#include "offline_hosted_space.h"
#include "platform/settings_store.h"
#include "shell/command_line.h"
#include "shell/main_window.h"
#include "window_fixture.h"

using namespace zamo;

// Runs the main window from the fixture with pictures written under dir_, and drives its panels
// through widgets, actions, signals and direct calls.
class PanelsTest : public QObject, public WindowFixture {
    Q_OBJECT
private:
    // "150" and "150.0" are the same number to a box.
    static QString NumberOrText(const QString& text) {
        // Text that parses as a number is printed again in its shortest form, so "150.0" and "150"
        // both become "150"; "abc" comes back unchanged.
        bool ok = false;
        const double v = text.toDouble(&ok);
        return ok ? QString::number(v) : text;
    }
    // True when the signal fires within 10 s, or when an earlier emission already sits in the spy.
    static bool WaitShown(QSignalSpy& spy) { return spy.wait(10000) || !spy.isEmpty(); }
    static QLabel* Image(MainWindow& w) { return w.findChild<QLabel*>("imgM"); }
    static void Press(QWidget* target, QEvent::Type type, QPoint at) {
        // A release carries no buttons still held, while the press and the move carry the left
        // button.
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        // sendEvent delivers the event synchronously, so its effect on the job and the boxes can
        // be seen when the call returns.
        QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
    static void Drag(QWidget* target, QPoint from, QPoint to) {
        Press(target, QEvent::MouseButtonPress, from);
        // A single move at the midpoint between press and release makes this a drag rather than a
        // plain click.
        Press(target, QEvent::MouseMove, (from + to) / 2);
        Press(target, QEvent::MouseButtonRelease, to);
    }

private Q_SLOTS:
    // Picks a preset size, then checks the width and height boxes and that exactly one new render
    // follows.
    void presetClickFillsTheBoxesAndRendersOnce() {
        auto w = Window({Picture("p.png", 800, 600)});
        QSignalSpy shown(&w->preview(), &PreviewPanel::pictureShown);
        QVERIFY(WaitShown(shown));
        // The pause lets any render after the first one finish before the spy is cleared, so only
        // renders caused by the preset are counted.
        QTest::qWait(200);
        shown.clear();
        // Preset index 2 fills both boxes with 500 and disables the width box.
        w->findChild<QComboBox*>("cmbSize")->setCurrentIndex(2);
        QCOMPARE(w->findChild<QLineEdit*>("txtW")->text(), QString("500"));
        QCOMPARE(w->findChild<QLineEdit*>("txtH")->text(), QString("500"));
        QVERIFY(!w->findChild<QLineEdit*>("txtW")->isEnabled());
        QVERIFY(WaitShown(shown));
        // The extra wait gives a second render time to arrive, so a count of one shows the preset
        // triggered only one render.
        QTest::qWait(300);
        QCOMPARE(shown.size(), 1);
        // The 800×600 picture renders at exactly 500×500.
        QCOMPARE(w->preview().picture().size(), QSize(500, 500));
    }

    void fullScreenPreviewWritesTheProcessedPicture() {
        auto w = Window({Picture("full.png", 320, 200, test::kRed)});
        QSignalSpy shown(&w->preview(), &PreviewPanel::pictureShown);
        QVERIFY(WaitShown(shown));
        // mShowF writes the processed picture to tempBZ.bmp under program/user in the fixture
        // folder, and the test opens that file back.
        w->action("mShowF")->trigger();
        const QString path = dir_.filePath("program/user/tempBZ.bmp");
        const auto bmp = test::OpenWritten(path.toStdString());
        // The written bitmap must have the preview picture's size.
        QCOMPARE(QSize(bmp.width(), bmp.height()), w->preview().picture().size());
        const QColor corner = w->preview().picture().pixelColor(3, 3);
        // The pixel at (3,3) in the file must match the preview picture's colour there, compared
        // band by band as red, green and blue.
        QCOMPARE(bmp.getpoint(3, 3), (std::vector<double>{double(corner.red()), double(corner.green()), double(corner.blue())}));
    }

    // Sets up a custom-positioned text watermark, drags it to the bottom-right corner, and checks
    // the stored position and that one render follows.
    void watermarkDragToTheCornerStoresWholeFractionsAndRendersOnce() {
        auto w = Window({Picture("q.png", 400, 300)});
        JobSettings job = w->CurrentJob();
        job.textWatermark = true;
        job.watermarkText = "Zamo";
        // With the custom position, dragging on the image places the text.
        job.textPosition = kCustomPosition;
        w->ApplyJob(job);
        QSignalSpy shown(&w->preview(), &PreviewPanel::pictureShown);
        QVERIFY(WaitShown(shown));
        QTest::qWait(200);
        shown.clear();
        QLabel* image = Image(*w);
        // The drag ends at the far corner of the image label, so both stored fractions are exactly
        // 1.0.
        Drag(image, QPoint(10, 10), QPoint(image->width(), image->height()));
        QCOMPARE(w->job().textPosX, 1.0);
        QCOMPARE(w->job().textPosY, 1.0);
        QVERIFY(WaitShown(shown));
        QTest::qWait(300);
        QCOMPARE(shown.size(), 1);
        // lblPos is hidden once the drag is over.
        QVERIFY(!w->findChild<QLabel*>("lblPos")->isVisible());
    }

    // Runs once with a large picture and once with a small one, so the start point is checked at
    // different preview sizes.
    void startPointDragToTheCentreIsZeroOnAnyReduction() {
        for (QSize size : {QSize(3000, 2000), QSize(120, 90)}) {
            auto w = Window({Picture(QString("s%1.png").arg(size.width()), size.width(), size.height())});
            // Index 6 keeps each picture at its own size.
            w->findChild<QComboBox*>("cmbSize")->setCurrentIndex(6);  // the picture's own size
            QSignalSpy shown(&w->preview(), &PreviewPanel::pictureShown);
            QVERIFY(WaitShown(shown));
            QTest::qWait(200);
            // mTRect switches dragging on the image to moving the start point.
            w->action("mTRect")->trigger();
            QLabel* image = Image(*w);
            const QPoint centre(image->width() / 2, image->height() / 2);
            // A drag that ends at the centre gives 0 in both boxes, whatever the preview scale.
            Drag(image, centre + QPoint(5, 5), centre);
            QCOMPARE(w->findChild<QLineEdit*>("txtXp")->text(), QString("0"));
            QCOMPARE(w->findChild<QLineEdit*>("txtYp")->text(), QString("0"));
            // A drag 10 pixels to the right reads 10 in txtXp for both picture sizes.
            Drag(image, centre, centre + QPoint(10, 0));
            QCOMPARE(w->findChild<QLineEdit*>("txtXp")->text(), QString("10"));
        }
    }

    // Before mTRect the arrow keys move through the list; after it they nudge the start point.
    void arrowKeysMoveThroughTheListOrNudge() {
        auto w = Window({Picture("k1.png", 64, 48), Picture("k2.png", 64, 48), Picture("k3.png", 64, 48)});
        auto* list = w->findChild<QListWidget*>("lstFile");
        auto* box = w->findChild<QWidget*>("picImg");
        // The list starts on row 0; Right and Down each move forward one row, and Up moves back
        // one.
        list->setCurrentRow(0);
        QTest::keyClick(box, Qt::Key_Right);
        QCOMPARE(list->currentRow(), 1);
        QTest::keyClick(box, Qt::Key_Down);
        QCOMPARE(list->currentRow(), 2);
        // From the last row, a key that moves forward leaves the selection where it is.
        QTest::keyClick(box, Qt::Key_Right);  // the last entry: only a beep
        QCOMPARE(list->currentRow(), 2);
        QTest::keyClick(box, Qt::Key_Up);
        QCOMPARE(list->currentRow(), 1);

        // After mTRect, Right and Down each nudge the start point by one per press: x 1 and y 2,
        // with the list row unchanged at 1.
        w->action("mTRect")->trigger();  // now the keys nudge the start point
        QTest::keyClick(box, Qt::Key_Right);
        QTest::keyClick(box, Qt::Key_Down);
        QTest::keyClick(box, Qt::Key_Down);
        QCOMPARE(list->currentRow(), 1);
        QCOMPARE(w->findChild<QLineEdit*>("txtXp")->text(), QString("1"));
        QCOMPARE(w->findChild<QLineEdit*>("txtYp")->text(), QString("2"));
    }

    // Both tool bars lie over the picture: hidden at start, each shown while
    // the pointer is in its own strip of the preview, hidden again outside it.
    void toolBarsShowOnlyNearTheirEdges() {
        // Hovers at several points of the preview box and checks which of the two tool bars shows
        // at each.
        auto w = Window({Picture("bars.png", 3000, 2000)});
        QSignalSpy shown(&w->preview(), &PreviewPanel::pictureShown);
        QVERIFY(WaitShown(shown));
        auto* box = w->findChild<QWidget*>("picImg");
        auto* right = w->findChild<QWidget*>("Frame3");
        auto* top = w->findChild<QWidget*>("Frame4");
        QVERIFY(!right->isVisible());
        QVERIFY(!top->isVisible());
        // A move event with no button pressed, as a hovering pointer sends.
        auto moveTo = [](QWidget* target, QPoint at) {
            QMouseEvent move(QEvent::MouseMove, at, target->mapToGlobal(at), Qt::NoButton, Qt::NoButton, {});
            QApplication::sendEvent(target, &move);
        };
        QLabel* image = Image(*w);
        const QPoint middle(box->width() / 2, box->height() / 2);
        // Each step gives a point in box coordinates and which bars must show there: the middle
        // shows neither, a point 5 px from the right edge shows the right bar, 3 px from the top
        // shows the top bar, and near the bottom-right corner only the right bar shows.
        const struct {
            QPoint inBox;
            bool right, top;
        } steps[] = {
            {middle, false, false},
            {QPoint(box->width() - 5, box->height() / 2), true, false},
            {middle, false, false},
            {QPoint(box->width() / 2, 3), false, true},
            {QPoint(box->width() - 5, box->height() - 5), true, false},
        };
        for (const auto& step : steps) {
            // Over the picture where it covers the point, else over the box around it.
            const bool overImage = image->geometry().contains(step.inBox);
            moveTo(overImage ? static_cast<QWidget*>(image) : box,
                   overImage ? image->mapFrom(box, step.inBox) : step.inBox);
            // The point's position is added to a failure message, so a failing step is easy to
            // identify.
            const QString where = QString("at %1,%2").arg(step.inBox.x()).arg(step.inBox.y());
            QVERIFY2(right->isVisible() == step.right, qPrintable(where));
            QVERIFY2(top->isVisible() == step.top, qPrintable(where));
        }
        // "显示右侧工具条" is a switch: checked, the bar stays wherever the pointer goes.
        QAction* pin = w->action("mKRTool");
        QVERIFY(pin->isCheckable() && !pin->isChecked());
        // Once pinned, the right bar stays when the pointer moves to the middle, while the top bar
        // still follows the pointer.
        pin->trigger();
        QVERIFY(pin->isChecked());
        moveTo(box, middle);
        QVERIFY(right->isVisible());
        QVERIFY(!top->isVisible());
        // The second trigger unpins the bar, and the next move to the middle hides it again.
        pin->trigger();
        moveTo(box, middle);
        QVERIFY(!right->isVisible());
    }

    // Selects the middle picture and checks that the thumbnails before and after it show its
    // neighbours' colours.
    void neighbourThumbnailsFollowTheSelection() {
        auto w = Window({Picture("n1.png", 300, 200, test::kRed), Picture("n2.png", 300, 200),
                         Picture("n3.png", 300, 200, test::kBlue)});
        auto* before = w->findChild<QLabel*>("imgPre");
        auto* after = w->findChild<QLabel*>("imgFor");
        w->findChild<QListWidget*>("lstFile")->setCurrentRow(1);
        // The thumbnails fill in later than the selection, so the checks poll for up to 5 s.
        QTRY_VERIFY_WITH_TIMEOUT(!before->pixmap().isNull() && !after->pixmap().isNull(), 5000);
        // The red picture is row 0, before the selection, and the blue one is row 2, after it.
        QCOMPARE(before->pixmap().toImage().pixelColor(2, 2), QColor(255, 0, 0));
        QCOMPARE(after->pixmap().toImage().pixelColor(2, 2), QColor(0, 0, 255));
        // Moving back to row 0 must clear the thumbnail before it at once, with no polling.
        w->findChild<QListWidget*>("lstFile")->setCurrentRow(0);
        QVERIFY(before->pixmap().isNull());  // nothing before the first entry
    }

    // One picture reached through a symbolic link to its folder, a relative
    // path or "." is one entry: the list keeps absolute paths with their
    // folder resolved, so its duplicate rule holds.
    void samePictureByAnotherPathIsListedOnce() {
        // Builds a real folder and a symbolic link to it, then reaches the one picture through
        // several different paths.
        QVERIFY(QDir(dir_.path()).mkpath("real"));
        // The canonical path resolves any links inside dir_ itself, so it matches the form the
        // list stores.
        const QString real = QFileInfo(dir_.filePath("real")).canonicalFilePath();
        const QString picture = real + "/p.png";
        test::WritePicture(test::Solid(40, 30, test::kGreen), picture.toStdString());
        const QString link = dir_.filePath("link");
        QVERIFY(QFile::link(real, link));
        const QString before = QDir::currentPath();
        // The working folder is set through the link, so the bare "p.png" below resolves by way of
        // it.
        QVERIFY(QDir::setCurrent(link));

        auto w = Window(CommandLinePictures({"p.png"}));
        auto* list = w->findChild<QListWidget*>("lstFile");
        QCOMPARE(list->count(), 1);
        QCOMPARE(list->item(0)->text(), picture);

        QMimeData dropped;
        // Dropping the file through the link and the link folder itself must both resolve to the
        // entry that is already there.
        dropped.setUrls({QUrl::fromLocalFile(link + "/p.png"), QUrl::fromLocalFile(link)});
        w->listPanel().Drop(dropped, DropTarget::List);
        // "../link" is read relative to the working folder, which is the link, so it names the
        // same folder again.
        w->listPanel().AddFolder("../link");
        w->listPanel().AddPictures({"./p.png", real + "/../real//p.png"});
        // The working folder is put back before the checks, so a failure does not leave it changed
        // for later tests.
        QDir::setCurrent(before);
        QCOMPARE(list->count(), 1);
        // One entry is left, stored under its canonical path.
        QCOMPARE(w->listPanel().pictures().entries(), QStringList{picture});
        QCOMPARE(w->findChild<QLabel*>("lFile")->text(), QString("图片数量:1个"));
    }

    // Emptying the list leaves no picture's path in the title and no thumbnails.
    void emptyingTheListPutsBackThePlainTitle() {
        // Empties the list twice, first with cmdClr and then with cmdDel, and checks the title and
        // thumbnails each time.
        auto w = Window({Picture("t1.png", 60, 40, test::kRed), Picture("t2.png", 60, 40, test::kBlue)});
        auto* list = w->findChild<QListWidget*>("lstFile");
        auto* current = w->findChild<QLabel*>("imgCur");
        for (const char* emptying : {"cmdClr", "cmdDel"}) {
            // After the first round the list is empty, so t1 is added again before the cmdDel
            // round.
            if (list->count() == 0) w->listPanel().AddPictures({dir_.filePath("t1.png")});
            // Going to -1 and then 0 makes sure the current row really changes, so the title and
            // thumbnails update even if row 0 was already current.
            list->setCurrentRow(-1);
            list->setCurrentRow(0);
            QCOMPARE(w->windowTitle(), MainWindow::Title() + " - " + dir_.filePath("t1.png"));
            QTRY_VERIFY_WITH_TIMEOUT(!current->pixmap().isNull(), 5000);
            // cmdDel removes the selected rows, so every row is selected first to empty the list.
            if (QByteArray(emptying) == "cmdDel") list->selectAll();
            QTest::mouseClick(w->findChild<QPushButton*>(emptying), Qt::LeftButton);
            QCOMPARE(list->count(), 0);
            QCOMPARE(w->windowTitle(), MainWindow::Title());
            for (const char* thumb : {"imgPre", "imgCur", "imgFor"})
                QVERIFY2(w->findChild<QLabel*>(thumb)->pixmap().isNull(), thumb);
        }
    }

    // The thumbnail in the middle is the selected picture, whichever it is;
    // its neighbours beside it, each named by its tooltip.
    void theMiddleThumbnailShowsTheSelectedPicture() {
        // Switches the selection between a red and a blue picture and checks the middle thumbnail
        // and its tooltip.
        const QString red = Picture("m-red.png", 300, 200, test::kRed);
        const QString blue = Picture("m-blue.png", 300, 200, test::kBlue);
        auto w = Window({red, blue});
        auto* list = w->findChild<QListWidget*>("lstFile");
        auto* current = w->findChild<QLabel*>("imgCur");
        // Samples the centre pixel; an empty pixmap gives an invalid colour, so the polling keeps
        // going until the thumbnail loads.
        auto colourOf = [](QLabel* label) {
            const QImage image = label->pixmap().toImage();
            return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
        };
        const struct {
            int row;
            QColor shown;
            QString path;
        } cases[] = {{0, QColor(255, 0, 0), red}, {1, QColor(0, 0, 255), blue}, {0, QColor(255, 0, 0), red}};
        for (const auto& c : cases) {
            list->setCurrentRow(c.row);
            QTRY_COMPARE_WITH_TIMEOUT(colourOf(current), c.shown, 5000);
            QCOMPARE(current->toolTip(), "当前图片:" + c.path);
        }
        // The first picture: nothing before it, the next one after it.
        QTRY_COMPARE_WITH_TIMEOUT(colourOf(w->findChild<QLabel*>("imgFor")), QColor(0, 0, 255), 5000);
        QVERIFY(w->findChild<QLabel*>("imgPre")->pixmap().isNull());
        QCOMPARE(w->findChild<QLabel*>("imgFor")->toolTip(), "下一张:" + blue);
    }

    // Drops files on the window, on the list and picture data on the preview box, and checks what
    // each adds and selects.
    void dropsFollowTheirTarget() {
        auto w = Window();
        auto* list = w->findChild<QListWidget*>("lstFile");
        auto* web = w->findChild<QTextBrowser*>("Web");
        QMimeData files;
        // The .doc file is not a picture, so only two of the three URLs are added.
        files.setUrls({QUrl::fromLocalFile(Picture("d1.png", 32, 32)), QUrl::fromLocalFile(dir_.filePath("notes.doc")),
                       QUrl::fromLocalFile(Picture("d2.jpg", 32, 32))});
        w->listPanel().Drop(files, DropTarget::Window);
        QCOMPARE(list->count(), 2);
        // A drop on the window adds pictures without selecting one and leaves Web visible.
        QCOMPARE(list->currentRow(), -1);  // the window does not select
        QVERIFY(web->isVisible());
        // Dropping the same files again adds nothing.
        w->listPanel().Drop(files, DropTarget::List);
        QCOMPARE(list->count(), 2);  // duplicates are refused

        QMimeData more;
        more.setUrls({QUrl::fromLocalFile(Picture("d3.gif", 32, 32)), QUrl::fromLocalFile(Picture("d4.bmp", 32, 32))});
        // A drop on the list selects the last entry it added, row 3, and hides Web.
        w->listPanel().Drop(more, DropTarget::List);
        QCOMPARE(list->count(), 4);
        QCOMPARE(list->currentRow(), 3);
        QVERIFY(!web->isVisible());
        QCOMPARE(w->findChild<QLabel*>("lFile")->text(), QString("图片数量:4个"));

        // Picture data becomes a BMP file; the user's clipboard is left alone.
        QApplication::clipboard()->setText("what the user copied");
        QMimeData picture;
        // Only the image's size is checked, so its contents are never set.
        picture.setImageData(QImage(20, 10, QImage::Format_RGB32));
        w->listPanel().Drop(picture, DropTarget::PreviewBox);
        QCOMPARE(list->count(), 5);
        const QString dropped = list->item(4)->text();
        // The picture data is saved as a tempWL….bmp file, and that file is listed.
        QVERIFY(QFileInfo(dropped).fileName().startsWith("tempWL"));
        QVERIFY(dropped.endsWith(".bmp"));
        QCOMPARE(QImage(dropped).size(), QSize(20, 10));
        QCOMPARE(QApplication::clipboard()->text(), QString("what the user copied"));
    }

    // Lists a file that is not a picture, checks the error tip, then adds a good picture and
    // checks the window shows it.
    void brokenPictureShowsTheErrorTipAndTheWindowGoesOn() {
        const QString broken = dir_.filePath("broken.jpg");
        QFile f(broken);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("garbage");
        f.close();
        auto w = Window({broken});
        QSignalSpy shown(&w->preview(), &PreviewPanel::pictureShown);
        QVERIFY(WaitShown(shown));
        // The first argument of pictureShown is true when showing failed, and false for the good
        // picture below.
        QCOMPARE(shown.takeFirst().at(0).toBool(), true);
        QVERIFY2(w->findChild<QLabel*>("lInfo")->text().startsWith("【错误提示】当前的图片在显示图片时发生错误:"),
                 qPrintable(w->findChild<QLabel*>("lInfo")->text()));
        // Adding a good picture makes it current: its information line replaces the error, and the
        // title ends with its path.
        w->listPanel().AppendAll({Picture("fine.png", 200, 100)});
        QVERIFY(WaitShown(shown));
        QCOMPARE(shown.takeLast().at(0).toBool(), false);
        QVERIFY(w->findChild<QLabel*>("lInfo")->text().startsWith("【图片信息】文件名:fine.png  宽:200  高:100"));
        QVERIFY(w->windowTitle().endsWith(" - " + dir_.filePath("fine.png")));
    }

    // A picture the preview cannot make: the tip gives the error log's reason,
    // and the picture shown before does not stay as if it were this one.
    void previewTipGivesTheReasonAndClearsThePicture_data() {
        // Each row sets up one way the preview can fail and gives the exact tip expected.
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("width");  // typed into the custom size's width box; empty: no change
        QTest::addColumn<QString>("tip");
        // A 20000×20000 bitmap is larger than the 16383 limit in both directions.
        QTest::newRow("over the size limit")
            << "bomb.bmp" << ""
            << "【错误提示】当前的图片在显示图片时发生错误:(3)图片尺寸超过上限(16383×16383像素)。";
        // A box without a size is the box's fault, not the picture's: the tip names the box.
        QTest::newRow("abc as custom width") << "second.png"
                                             << "abc"
                                             << "【错误提示】宽度应为 1 到 16383 之间的数。";
        QTest::newRow("0.5 as custom width") << "second.png"
                                             << "0.5"
                                             << "【错误提示】宽度应为 1 到 16383 之间的数。";
    }
    void previewTipGivesTheReasonAndClearsThePicture() {
        QFETCH(QString, picture);
        QFETCH(QString, width);
        QFETCH(QString, tip);
        // Both extra pictures are written on every row, but each row lists only its own.
        test::WriteText(dir_.filePath("bomb.bmp").toStdString(), test::BmpBomb(20000, 20000));
        Picture("second.png", 120, 80);
        auto w = Window({Picture("first.png", 200, 100)});
        QSignalSpy shown(&w->preview(), &PreviewPanel::pictureShown);
        QVERIFY(WaitShown(shown));
        QVERIFY(w->preview().hasPicture());
        if (!width.isEmpty()) {
            // Index 7 is the custom size, whose width box accepts the typed text.
            w->findChild<QComboBox*>("cmbSize")->setCurrentIndex(7);
            w->findChild<QLineEdit*>("txtW")->setText(width);
        }
        w->listPanel().AppendAll({dir_.filePath(picture)});
        // QTRY_COMPARE polls until the tip matches.
        QTRY_COMPARE(w->findChild<QLabel*>("lInfo")->text(), tip);
        // The failed picture leaves no picture in the preview, and the image label is both hidden
        // and empty.
        QVERIFY(!w->preview().hasPicture());
        QVERIFY(!Image(*w)->isVisible());
        QVERIFY(Image(*w)->pixmap().isNull());
        // The size-limit row has nothing to mend, so it stops here.
        if (width.isEmpty()) return;
        // Mended: the picture and its information line come back.
        w->findChild<QLineEdit*>("txtW")->setText("300");
        QTRY_VERIFY(w->findChild<QLabel*>("lInfo")->text().startsWith("【图片信息】文件名:second.png"));
        QVERIFY(w->preview().hasPicture());
    }

    // Opens the colour matrix panel, edits one cell, then cancels and checks the value is
    // restored.
    void colourMatrixPanelEditsDownTheColumnsAndCancelRestores() {
        auto w = Window({Picture("m.png", 64, 48)});
        w->action("mPPro")->trigger();
        auto* panel = w->findChild<QWidget*>("frmeJZ");
        QVERIFY(panel->isVisible());
        // The boxes are numbered down the columns: Text1_6 is on the diagonal, and Text1_1 is row
        // 1 of column 0.
        QCOMPARE(w->findChild<QLineEdit*>("Text1_6")->text(), QString("1"));  // the diagonal
        w->findChild<QLineEdit*>("Text1_1")->setText("0.5");                  // row 1, column 0
        // Typing into a box changes the job at once, before any OK.
        QCOMPARE(w->job().colorMatrix[1][0], 0.5f);
        // Cancel restores the value the cell had when the panel opened, 0, and hides the panel.
        QTest::mouseClick(w->findChild<QPushButton*>("cmdJZCancel"), Qt::LeftButton);
        QCOMPARE(w->job().colorMatrix[1][0], 0.0f);
        QVERIFY(!panel->isVisible());
    }

    // Each row sets controls as a user would ("name=value": a box's text, a
    // list's entry, a switch, a bar's position), saves the job, loads it into
    // another window, and runs both that window and zamo-batch on the file.
    void savedJobsComeBackAndRunAlikeInZamoBatch_data() {
        // The first column holds the control settings to apply; the second holds the lines the
        // saved job file must contain.
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<QStringList>("lines");  // what the job file must hold
        QTest::newRow("preset and names") << QStringList{"cmbSize=1", "chkRM=1", "txtFileName=shop_", "txtNum=3",
                                                         "cmbEncode=PNG", "txtXp=12"}
                                          << QStringList{"sizeMode=1", "rename=1", "digits=3", "pictureStartX=12"};
        // Holds values at the edges of their ranges; hscSY at 20 must save as imageScale=5.
        QTest::newRow("largest values") << QStringList{"cmbSize=7", "txtW=16383", "txtH=1", "txtAlpha=150",
                                                       "txtSize=1000", "txtNum=100", "hscSY=20", "txtXp=-100000",
                                                       "txtYp=100000"}
                                        << QStringList{"width=16383", "watermarkOpacity=150", "textSize=1000",
                                                       "digits=100", "imageScale=5", "pictureStartX=-100000"};
        // Holds the smallest values; hscSY at -20 must save as imageScale=0.050000012.
        QTest::newRow("smallest values") << QStringList{"cmbSize=7", "txtW=1", "txtH=1", "txtAlpha=0", "txtSize=1",
                                                        "txtNum=0", "hscSY=-20", "cmbEncode=BMP"}
                                         << QStringList{"width=1", "watermarkOpacity=0", "textSize=1", "digits=0",
                                                        "imageScale=0.050000012", "outputFormat=BMP"};
        // Fractions typed into the boxes are kept as written; the colour boxes are set here but
        // not checked back below.
        QTest::newRow("fractions and colours") << QStringList{"txtAlpha=35.5", "txtRGB_0=2.5", "txtRGB_1=0",
                                                              "txtXp=0.25", "cmbSize=3"}
                                               << QStringList{"watermarkOpacity=35.5", "pictureStartX=0.25"};
    }

    // Applies the settings, saves the job, loads it into a second window, then runs that window
    // and the batch tool on one picture and compares their output bytes.
    void savedJobsComeBackAndRunAlikeInZamoBatch() {
        QFETCH(QStringList, settings);
        QFETCH(QStringList, lines);
        auto first = Window();
        for (const QString& setting : settings) {
            // The setting is split at the first '=', so a value may itself contain '='.
            const QString name = setting.section('=', 0, 0), value = setting.section('=', 1);
            QObject* control = first->findChild<QObject*>(name);
            QVERIFY2(control, qPrintable(name));
            if (auto* box = qobject_cast<QLineEdit*>(control)) box->setText(value);
            else if (auto* list = qobject_cast<QComboBox*>(control)) {
                bool isIndex = false;
                const int index = value.toInt(&isIndex);
                // A value that parses as a number selects by index; any other value selects by
                // text, as with cmbEncode=PNG.
                isIndex ? list->setCurrentIndex(index) : list->setCurrentText(value);
            } else if (auto* check = qobject_cast<QCheckBox*>(control)) check->setChecked(value == "1");
            else if (auto* bar = qobject_cast<QScrollBar*>(control)) bar->setValue(value.toInt());
            else QFAIL(qPrintable("no way to set " + name));
        }
        // The fixture's round_ goes into the names of the job file and the output folders.
        const QString round = QString::number(round_);
        const QString saved = dir_.filePath("job-" + round + ".ini");
        QVERIFY(first->SaveJobFile(saved));
        QFile file(saved);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList written = QString::fromUtf8(file.readAll()).split('\n');
        // Each expected line must appear whole among the file's lines; the failure message prints
        // the whole file.
        for (const QString& line : lines) QVERIFY2(written.contains(line), qPrintable(line + " in\n" + written.join('\n')));

        auto second = Window();
        // A false return is what loading this file is expected to give.
        QVERIFY(!second->LoadJobFile(saved));
        // The two jobs must give the same job file text, so the whole job survives the round trip.
        QCOMPARE(JobFileText(second->CurrentJob()), JobFileText(first->CurrentJob()));
        for (const QString& setting : settings) {
            const QString name = setting.section('=', 0, 0), value = setting.section('=', 1);
            // The txtRGB boxes are left out; every other box set above must read back as the same
            // number or the same text.
            if (auto* box = second->findChild<QLineEdit*>(name); box && !name.startsWith("txtRGB"))
                QCOMPARE(NumberOrText(box->text()), NumberOrText(value));
        }

        const QString source = Picture("saved-source.png", 64, 48, test::kBlue);
        const QString windowOut = dir_.filePath("window-" + round), batchOut = dir_.filePath("batch-" + round);
        // The second window processes one blue picture into its own output folder.
        second->SetOutputFolder(windowOut);
        second->listPanel().AppendAll({source});
        QSignalSpy finished(second.get(), &MainWindow::runFinished);
        second->StartRun();
        QVERIFY(finished.wait(30000));
        QProcess batch;
        // The batch tool reads the same saved job and the same source, but writes to a separate
        // folder.
        batch.start(ZAMO_BATCH_PATH, {"--quiet", "--job", saved, "--out", batchOut, source});
        QVERIFY(batch.waitForFinished(30000));
        QCOMPARE(batch.exitCode(), 0);
        const QStringList outputs = QDir(windowOut).entryList(QDir::Files);
        QCOMPARE(outputs.size(), 1);
        // Both folders hold one file under the same name, and its bytes must be identical.
        QCOMPARE(QDir(batchOut).entryList(QDir::Files), outputs);
        QFile a(windowOut + "/" + outputs[0]), b(batchOut + "/" + outputs[0]);
        QVERIFY(a.open(QIODevice::ReadOnly));
        QVERIFY(b.open(QIODevice::ReadOnly));
        QVERIFY(a.readAll() == b.readAll());
    }
};

// QTEST_MAIN creates the application object and runs every private slot; the moc include is needed
// because PanelsTest declares Q_OBJECT in this .cpp file.
QTEST_MAIN(PanelsTest)
#include "panels_test.moc"
