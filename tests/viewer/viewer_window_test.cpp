// The viewer opened from the main window as a user opens it, on the
// offscreen platform, with pictures the test writes.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QInputDialog>
#include <QListWidget>
#include <QTimer>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include "list/list_panel.h"
#include "shell/main_window.h"
#include "job/preview_panel.h"
#include "platform/settings_store.h"
#include "test_pictures.h"
#include "viewer/viewer_rules.h"
#include "viewer/viewer_window.h"
#include "window_fixture.h"

using namespace zamo;

class ViewerWindowTest : public QObject, public WindowFixture {
    Q_OBJECT
private:
    std::unique_ptr<MainWindow> Window(const QStringList& pictures, int slideSeconds = 3) {
        // Writes iSlideTime through the callback the fixture is given, with the setting defaulting
        // to 3 seconds.
        return WindowFixture::Window(pictures, [slideSeconds](SettingsStore& s) { s.writeNumber("iSlideTime", slideSeconds); });
    }
    // Expected layouts are derived from the offscreen primary screen's size rather than from fixed
    // numbers.
    static QSize Screen() { return QGuiApplication::primaryScreen()->geometry().size(); }
    // A spy only catches emissions after it is made. So an emission already caught counts at once,
    // and otherwise the wait lasts up to 10 seconds.
    static bool Wait(QSignalSpy& spy) { return !spy.isEmpty() || spy.wait(10000); }
    // Opens the viewer through a menu command and waits for its first picture.
    static ViewerWindow* Open(MainWindow& w, const char* command, bool waitPicture = true) {
        // A command that opens nothing, as with an empty list, leaves viewer() null, and Open
        // returns null.
        w.action(command)->trigger();
        ViewerWindow* viewer = w.viewer();
        if (viewer == nullptr) return nullptr;
        QSignalSpy shown(viewer, &ViewerWindow::pictureShown);
        // The spy is made after the trigger, so a picture shown during the trigger would be
        // missed. The null check on shownImage covers that case. Thumbnail mode passes false,
        // because it shows no single picture.
        if (waitPicture && viewer->shownImage().isNull() && !shown.wait(10000)) return nullptr;
        return viewer;
    }
    static QColor CellCentre(QLabel* cell) {
        // Test pictures are one plain colour, so the centre pixel of a cell's pixmap tells which
        // picture the cell holds.
        const QImage image = cell->pixmap().toImage();
        return image.pixelColor(image.width() / 2, image.height() / 2);
    }
    // Gives each index its own colour. Entry 56 is (24, 232, 152) and entry 4 is (148, 108, 212).
    static test::Rgb ColourOf(int i) { return {(i * 37) % 256, (i * 91) % 256, (i * 53) % 256}; }

private Q_SLOTS:
    // Every way of closing brings the main window back and deletes the
    // processed preview's file.
    void closingRestoresTheWindow_data() {
        // The value picks a case of the switch in closingRestoresTheWindow.
        QTest::addColumn<int>("how");
        QTest::newRow("Esc") << 0;
        QTest::newRow("Enter") << 1;
        QTest::newRow("double click") << 2;
        QTest::newRow("关闭全屏") << 3;
        QTest::newRow("the window manager's close") << 4;
    }
    void closingRestoresTheWindow() {
        QFETCH(int, how);
        auto w = Window({Picture("close.png", 300, 200)});
        QSignalSpy rendered(&w->preview(), &PreviewPanel::pictureShown);
        // The processed preview must be rendered first, because mFBrows2 opens the viewer on it
        // and writes user/tempBZ.bmp from it.
        QVERIFY(Wait(rendered));
        w->move(150, 120);
        // Recorded after the move, so the comparison after closing proves the window returns to
        // this exact place.
        const QRect place = w->geometry();
        ViewerWindow* viewer = Open(*w, "mFBrows2");
        QVERIFY(viewer);
        const QString previewFile = QDir(programFolder()).filePath("user/tempBZ.bmp");
        QVERIFY(QFile::exists(previewFile));
        QVERIFY(!w->isVisible());
        QVERIFY(viewer->isVisible());
        QCOMPARE(viewer->source(), ViewerSource::Processed);
        // For the processed source, the slideshow action mSLD is disabled.
        QVERIFY(!viewer->findChild<QAction*>("mSLD")->isEnabled());
        QCOMPARE(viewer->naturalSize(), w->preview().picture().size());
        // The QPointer turns null when the viewer is deleted, where the raw pointer would dangle.
        // QTRY_VERIFY polls, so a deletion done later in the event loop is still seen.
        QPointer<ViewerWindow> alive(viewer);
        switch (how) {
            case 0: QTest::keyClick(viewer, Qt::Key_Escape); break;
            case 1: QTest::keyClick(viewer, Qt::Key_Return); break;
            case 2: QTest::mouseDClick(viewer, Qt::LeftButton, {}, viewer->rect().center()); break;
            case 3: viewer->findChild<QAction*>("mImgClose")->trigger(); break;
            case 4: viewer->close(); break;
        }
        QTRY_VERIFY(alive.isNull());
        QVERIFY(w->isVisible());
        QCOMPARE(w->geometry(), place);  // back where it stood
        QVERIFY(w->viewer() == nullptr);
        QVERIFY(!QFile::exists(previewFile));
    }

    void opensFittedOrAtNaturalSize() {
        const QSize screen = Screen();
        // Four screens wide and one high, so the fitted layout scales it down to a quarter.
        const QString wide = Picture("wide.png", screen.width() * 4, screen.height());
        const QString small = Picture("small.png", screen.width() / 2, screen.height() / 3);
        auto w = Window({wide, small});
        w->listPanel().view()->setCurrentRow(0);
        ViewerWindow* viewer = Open(*w, "mFBrows");
        QVERIFY(viewer);
        QCOMPARE(viewer->shownPath(), wide);
        QCOMPARE(viewer->naturalSize(), QSize(screen.width() * 4, screen.height()));
        QCOMPARE(viewer->pictureRect(), ShowAllLayout(viewer->naturalSize(), screen).rect);
        QVERIFY(viewer->findChild<QAction*>("mImgSA")->isChecked());
        QVERIFY(!viewer->findChild<QAction*>("mImgSB")->isChecked());
        // Decoded at the size the screen needs, not at the file's.
        QVERIFY(viewer->shownImage().width() <= screen.width());

        // "原始大小", then dragging left stops where the right edge meets the screen's.
        viewer->findChild<QAction*>("mImgSB")->trigger();
        QCOMPARE(viewer->pictureRect().size(), viewer->naturalSize());
        QVERIFY(viewer->findChild<QAction*>("mImgSB")->isChecked());
        // Forty moves of 200 pixels drag far past the picture's overhang. The rectangle must stop
        // with its right edge on the screen's.
        QPoint at(screen.width() - 10, screen.height() / 2);
        QTest::mousePress(viewer, Qt::LeftButton, {}, at);
        for (int i = 0; i < 40; ++i) {
            at.rx() -= 200;
            // The move events are sent by hand so that each one carries the held left button.
            QMouseEvent move(QEvent::MouseMove, at, viewer->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
            QApplication::sendEvent(viewer, &move);
        }
        QTest::mouseRelease(viewer, Qt::LeftButton, {}, at);
        // QRect::right() is left + width - 1, so right() + 1 equal to the screen width means the
        // edges meet.
        QCOMPARE(viewer->pictureRect().right() + 1, screen.width());

        // The next picture is smaller than the screen: natural size, centred, and it does not move.
        QTest::keyClick(viewer, Qt::Key_Right);
        QTRY_COMPARE(viewer->shownPath(), small);
        QCOMPARE(w->listPanel().view()->currentRow(), 1);
        const QRect centred = viewer->pictureRect();
        // The original-size mode stays checked for the next picture. A picture smaller than the
        // screen lands on the same centred rectangle as the fitted layout.
        QCOMPARE(centred, ShowAllLayout(viewer->naturalSize(), screen).rect);
        QVERIFY(viewer->findChild<QAction*>("mImgSB")->isChecked());
        QTest::mousePress(viewer, Qt::LeftButton, {}, centred.center());
        QTest::mouseMove(viewer, centred.center() - QPoint(50, 50));
        QTest::mouseRelease(viewer, Qt::LeftButton, {}, centred.center() - QPoint(50, 50));
        // A picture smaller than the screen ignores dragging.
        QCOMPARE(viewer->pictureRect(), centred);

        // Right on the last entry keeps the picture and the selection.
        QTest::keyClick(viewer, Qt::Key_Right);
        QCOMPARE(viewer->shownPath(), small);
        QCOMPARE(w->listPanel().view()->currentRow(), 1);
        // The wheel, one notch away from the user, steps back.
        QWheelEvent wheel(QPointF(100, 100), viewer->mapToGlobal(QPointF(100, 100)), {}, QPoint(0, 120),
                          Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewer, &wheel);
        QTRY_COMPARE(viewer->shownPath(), wide);
        QCOMPARE(w->listPanel().view()->currentRow(), 0);
        viewer->close();
    }

    // Home and End go to the list's ends; + and - zoom about the screen's
    // centre, and a zoomed picture larger than the screen can be dragged.
    void homeEndAndZoomKeys() {
        const QSize screen = Screen();
        const QString first = Picture("first.png", screen.width() / 2, screen.height() / 2);
        const QString middle = Picture("middle.png", 100, 80);
        // first and last have the same size but different colours, so each picture stays distinct.
        const QString last = Picture("last.png", screen.width() / 2, screen.height() / 2, test::kBlue);
        auto w = Window({first, middle, last});
        w->listPanel().view()->setCurrentRow(1);
        ViewerWindow* viewer = Open(*w, "mFBrows");
        QVERIFY(viewer);
        QCOMPARE(viewer->shownPath(), middle);
        QTest::keyClick(viewer, Qt::Key_End);
        QTRY_COMPARE(viewer->shownPath(), last);
        QCOMPARE(w->listPanel().view()->currentRow(), 2);
        QTest::keyClick(viewer, Qt::Key_Home);
        QTRY_COMPARE(viewer->shownPath(), first);
        QCOMPARE(w->listPanel().view()->currentRow(), 0);
        // Home at the first entry changes nothing.
        QTest::keyClick(viewer, Qt::Key_Home);  // already there: only a beep
        QCOMPARE(w->listPanel().view()->currentRow(), 0);

        const QRect natural = viewer->pictureRect();
        QCOMPARE(natural.size(), viewer->naturalSize());
        QTest::keyClick(viewer, Qt::Key_Plus);
        // The expected rectangle comes from the same ZoomLayout that viewer_rules_test checks by
        // table.
        const QRect in = ZoomLayout(natural, viewer->naturalSize(), screen, kZoomStep);
        QCOMPARE(viewer->pictureRect(), in);
        // A zoomed picture is in neither fitted nor original size, so both checks clear.
        QVERIFY(!viewer->findChild<QAction*>("mImgSA")->isChecked());
        QVERIFY(!viewer->findChild<QAction*>("mImgSB")->isChecked());
        QTest::keyClick(viewer, Qt::Key_Minus);
        // The natural size is a stop, so a minus from one step in lands back exactly on it and
        // checks original size again.
        QCOMPARE(viewer->pictureRect(), natural);
        QVERIFY(viewer->findChild<QAction*>("mImgSB")->isChecked());
        QTest::keyClick(viewer, Qt::Key_Minus);
        QCOMPARE(viewer->pictureRect(), ZoomLayout(natural, viewer->naturalSize(), screen, 1 / kZoomStep));

        // Zoomed in beyond the screen: dragging moves it.
        for (int i = 0; i < 6; ++i) QTest::keyClick(viewer, Qt::Key_Plus);
        const QRect large = viewer->pictureRect();
        QVERIFY(large.width() > screen.width());
        const QPoint at(screen.width() / 2, screen.height() / 2);
        QTest::mousePress(viewer, Qt::LeftButton, {}, at);
        QMouseEvent move(QEvent::MouseMove, at - QPoint(40, 0), viewer->mapToGlobal(at - QPoint(40, 0)), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(viewer, &move);
        QTest::mouseRelease(viewer, Qt::LeftButton, {}, at - QPoint(40, 0));
        // An exact 40-pixel shift needs no clamping, so the zoomed picture must overhang the right
        // edge by at least 40 pixels.
        QCOMPARE(viewer->pictureRect(), large.translated(-40, 0));
        viewer->close();
    }

    void aBrokenPictureKeepsThePreviousOne() {
        const QString good = Picture("good.png", 200, 100);
        const QString broken = dir_.filePath("broken.jpg");
        QFile f(broken);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The file keeps the .jpg name, but its contents cannot be decoded as a picture.
        f.write("\xff\xd8\xff\xe0 this is not a picture");
        f.close();
        auto w = Window({good, broken});
        w->listPanel().view()->setCurrentRow(0);
        ViewerWindow* viewer = Open(*w, "mFBrows");
        QVERIFY(viewer);
        QSignalSpy failed(viewer, &ViewerWindow::pictureFailed);
        QTest::keyClick(viewer, Qt::Key_Right);
        QVERIFY(Wait(failed));
        // pictureFailed carries the path that failed as its first argument.
        QCOMPARE(failed.first().first().toString(), broken);
        QCOMPARE(viewer->shownPath(), good);
        QVERIFY(!viewer->shownImage().isNull());
        QVERIFY(viewer->isVisible());
        // The error tip appears on the viewer itself, which stays open on the previous picture.
        QVERIFY(viewer->findChild<QLabel*>("lTip")->text().startsWith("【错误提示】"));
        viewer->close();
    }

    // Stepping on the processed preview renders the next picture and fits it
    // anew, whatever its shape.
    void steppingTheProcessedPictureFitsItAgain() {
        const QSize screen = Screen();
        // One flat and one tall picture, so their fitted rectangles must differ.
        auto w = Window({Picture("flat.png", screen.width() * 2, screen.height() / 2),
                         Picture("tall.png", screen.width() / 4, screen.height() * 2)});
        w->listPanel().view()->setCurrentRow(0);
        QSignalSpy rendered(&w->preview(), &PreviewPanel::pictureShown);
        QVERIFY(Wait(rendered));
        ViewerWindow* viewer = Open(*w, "mFBrows2");
        QVERIFY(viewer);
        const QSize first = viewer->naturalSize();
        QSignalSpy shown(viewer, &ViewerWindow::pictureShown);
        QTest::keyClick(viewer, Qt::Key_Right);
        QVERIFY(Wait(shown));
        QCOMPARE(w->listPanel().view()->currentRow(), 1);
        // Stepping renders the next picture through the preview, and the viewer shows exactly that
        // image.
        QCOMPARE(viewer->shownImage(), w->preview().picture());
        QVERIFY(viewer->naturalSize() != first);
        QCOMPARE(viewer->pictureRect(), ShowAllLayout(viewer->naturalSize(), screen).rect);
        viewer->close();
    }

    void theSlideshowStartsAtTheFirstEntry() {
        const QStringList pictures = {Picture("s0.png", 60, 40, test::kRed), Picture("s1.png", 60, 40, test::kGreen),
                                      Picture("s2.png", 60, 40, test::kBlue), Picture("s3.png", 60, 40),
                                      Picture("s4.png", 60, 40)};
        // An interval of one second lets the first tick arrive well within the 5-second wait.
        auto w = Window(pictures, 1);
        w->listPanel().view()->setCurrentRow(4);
        ViewerWindow* viewer = Open(*w, "mLSBrows");
        QVERIFY(viewer);
        // The viewer first shows the selected entry 4. The first tick then goes to entry 0, as
        // SlideTicks starts there.
        QCOMPARE(viewer->shownPath(), pictures[4]);
        QCOMPARE(viewer->mode(), ViewerMode::Slideshow);
        QVERIFY(viewer->slideshowRunning());
        QVERIFY(viewer->findChild<QAction*>("mSLD")->isChecked());
        QTRY_COMPARE_WITH_TIMEOUT(viewer->shownPath(), pictures[0], 5000);
        // Stopped with "幻灯片浏览": the arrows keep beeping until the viewer closes.
        viewer->findChild<QAction*>("mSLD")->trigger();
        QVERIFY(!viewer->slideshowRunning());
        QVERIFY(!viewer->findChild<QAction*>("mSLD")->isChecked());
        QTest::keyClick(viewer, Qt::Key_Left);
        // After the slideshow stops, Left leaves the selection on entry 4.
        QCOMPARE(w->listPanel().view()->currentRow(), 4);

        // The interval question: 2.9 gives 2 seconds, the window keeps it;
        // a word keeps the interval.
        for (const auto& [answer, seconds] : {std::pair{"2.9", 2}, std::pair{"abc", 2}, std::pair{"31", 2}}) {
            QString prompt;
            // Triggering the action blocks in the modal dialog. This zero-delay timer runs inside
            // that dialog's event loop, fills in the answer and accepts. With no dialog up, prompt
            // stays empty and the comparison fails.
            QTimer::singleShot(0, this, [&prompt, answer = QString(answer)] {
                auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
                if (!dialog) return;
                prompt = dialog->labelText();
                dialog->setTextValue(answer);
                dialog->accept();
            });
            viewer->findChild<QAction*>("mSLDP")->trigger();
            QCOMPARE(prompt, QString("请输入幻灯片时间间隔(单位:秒)"));
            QCOMPARE(viewer->slideSeconds(), seconds);
            // The accepted interval is also written to the application settings.
            QCOMPARE(w->appSettings().iSlideTime, seconds);
        }
        viewer->close();
    }

    void thumbnailPages() {
        QStringList pictures;
        // 57 pictures make one full page of 56 plus one entry on page 1.
        for (int i = 0; i < 57; ++i) pictures << Picture(QString("t%1.png").arg(i), 40, 30, ColourOf(i));
        auto w = Window(pictures);
        // No wait for a picture: thumbnail mode shows no single picture, so pictureShown may never
        // come.
        ViewerWindow* viewer = Open(*w, "mLBBrows", false);
        QVERIFY(viewer);
        QCOMPARE(viewer->mode(), ViewerMode::Thumbnails);
        auto* back = viewer->findChild<QPushButton*>("Command1");
        auto* on = viewer->findChild<QPushButton*>("Command2");
        QVERIFY(!back->isEnabled());
        QVERIFY(on->isEnabled());
        for (int i = 0; i < 56; ++i) QVERIFY(viewer->findChild<QLabel*>(QString("imgL_%1").arg(i))->isVisible());

        // Paging on while page 0 may still be loading: cell 0 shows entry 56 only.
        QSignalSpy thumbs(viewer, &ViewerWindow::thumbnailShown);
        QTest::mouseClick(on, Qt::LeftButton);
        QCOMPARE(viewer->page().page, 1);
        QVERIFY(back->isEnabled());
        QVERIFY(!on->isEnabled());
        auto* cell0 = viewer->findChild<QLabel*>("imgL_0");
        QVERIFY(cell0->isVisible());
        // Page 1 holds only entry 56, so only cell 0 is visible.
        QVERIFY(!viewer->findChild<QLabel*>("imgL_1")->isVisible());
        QTRY_VERIFY(!cell0->pixmap().isNull());
        // Entry 56 is (24, 232, 152), so this proves cell 0 shows entry 56 and not a leftover
        // thumbnail from page 0.
        QCOMPARE(CellCentre(cell0), QColor(ColourOf(56)[0], ColourOf(56)[1], ColourOf(56)[2]));

        // Back to page 0; removing the picture of cell 3 lays the page out again.
        QTest::mouseClick(back, Qt::LeftButton);
        QCOMPARE(viewer->page().page, 0);
        QVERIFY(!back->isEnabled());
        auto* cell3 = viewer->findChild<QLabel*>("imgL_3");
        // The right click picks cell 3 for the context menu that mRemove belongs to.
        QTest::mouseClick(cell3, Qt::RightButton);
        viewer->findChild<QAction*>("mRemove")->trigger();
        QCOMPARE(w->listPanel().pictures().count(), 56);
        QCOMPARE(w->listPanel().pictures().at(3), pictures[4]);
        // Removing takes the entry off the list but leaves its file on disk.
        QVERIFY(QFile::exists(pictures[3]));
        // With 56 entries left, everything fits on page 0, so going on turns off.
        QVERIFY(!on->isEnabled());
        // Cell 3 now shows entry 4's colour (148, 108, 212), and cell 55 shows the former entry
        // 56.
        QTRY_COMPARE(CellCentre(cell3), QColor(ColourOf(4)[0], ColourOf(4)[1], ColourOf(4)[2]));
        auto* cell55 = viewer->findChild<QLabel*>("imgL_55");
        QTRY_COMPARE(CellCentre(cell55), QColor(ColourOf(56)[0], ColourOf(56)[1], ColourOf(56)[2]));

        // A click opens the cell's picture in the single view and selects it.
        QSignalSpy shown(viewer, &ViewerWindow::pictureShown);
        QTest::mouseClick(cell3, Qt::LeftButton);
        QVERIFY(Wait(shown));
        QCOMPARE(viewer->mode(), ViewerMode::Single);
        QCOMPARE(viewer->shownPath(), pictures[4]);
        // Row 3 now holds pictures[4], which is the cell's entry after the removal.
        QCOMPARE(w->listPanel().view()->currentRow(), 3);
        QVERIFY(!cell3->isVisible());
        QVERIFY(!viewer->findChild<QWidget*>("picBox")->isVisible());
        viewer->close();
        QVERIFY(w->isVisible());
    }

    void aThumbnailThatDoesNotOpenReturnsToItsPage() {
        const QString broken = dir_.filePath("cell.jpg");
        QFile f(broken);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
        f.close();
        auto w = Window({Picture("c0.png", 40, 30), broken});
        ViewerWindow* viewer = Open(*w, "mLBBrows", false);
        QVERIFY(viewer);
        QSignalSpy failed(viewer, &ViewerWindow::pictureFailed);
        // Cell 1 holds the unreadable file.
        QTest::mouseClick(viewer->findChild<QLabel*>("imgL_1"), Qt::LeftButton);
        QVERIFY(Wait(failed));
        QVERIFY(viewer->isVisible());
        // After the failure the viewer stays open in thumbnail mode with the cell still shown.
        QCOMPARE(viewer->mode(), ViewerMode::Thumbnails);
        QVERIFY(viewer->findChild<QLabel*>("imgL_1")->isVisible());
        viewer->close();
    }

    void theContextMenuInItsOrder() {
        auto w = Window({Picture("m.png", 50, 50)});
        ViewerWindow* viewer = Open(*w, "mFBrows");
        QVERIFY(viewer);
        QStringList captions;
        // Separators are recorded as "-", so their positions are checked along with the captions.
        for (QAction* a : viewer->contextMenu()->actions()) captions << (a->isSeparator() ? "-" : a->text());
        QCOMPARE(captions, (QStringList{"适合屏幕", "原始大小", "-", "多图列表浏览", "幻灯片浏览", "幻灯片播放速度...", "-",
                                        "裁剪大小", "复制图像", "设为桌面", "-", "关闭全屏   ESC"}));
        QStringList styles;
        // mImgSetD opens a submenu of three styles in this order.
        for (QAction* a : viewer->findChild<QAction*>("mImgSetD")->menu()->actions()) styles << a->text();
        QCOMPARE(styles, (QStringList{"平铺", "拉伸", "居中"}));
        viewer->findChild<QAction*>("mImgCopy")->trigger();
        // Polls until the copied 50 x 50 picture reaches the clipboard.
        QTRY_COMPARE(QApplication::clipboard()->image().size(), QSize(50, 50));
        viewer->close();
    }

    void emptyListTips() {
        auto w = Window({});
        w->action("mFBrows")->trigger();
        // With an empty list no viewer is made. The main window stays up and shows the error in
        // lInfo.
        QVERIFY(w->viewer() == nullptr);
        QVERIFY(w->isVisible());
        QCOMPARE(w->findChild<QLabel*>("lInfo")->text(), QString("【操作错误】当前没有图片可以浏览。"));
    }
};

// QTEST_MAIN creates a QApplication, which these widget tests need, unlike the GUI-less tests.
QTEST_MAIN(ViewerWindowTest)
#include "viewer_window_test.moc"
