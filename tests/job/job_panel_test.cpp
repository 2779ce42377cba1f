// The job panel and the live preview on their own: a job model, the two
// panels built into bare frames, real pictures and the real chooser, on the
// offscreen platform. No main window.

#include "test_pictures.h"  // the image library's headers before Qt's

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "chooser_driver.h"
#include "job/job_model.h"
#include "job/job_panel.h"
#include "job/preview_panel.h"
#include "platform/settings_store.h"
#include "shell/choosers.h"

using namespace zamo;

namespace {

// The panels in a window of their own, as the main window composes them.
struct Panels {
    explicit Panels(const QString& programFolder)
        : store(QDir(programFolder).filePath("settings.ini")), previewFrame(new QWidget(&window)) {
        window.resize(900, 600);
        previewFrame->setGeometry(0, 120, 560, 360);
        preview = new PreviewPanel(model, previewFrame, &window);
        preview->box()->setGeometry(0, 0, 540, 340);
        for (QWidget*& frame : frames) frame = new QWidget(&window);
        job = new JobPanel(model, store, programFolder,
                           {frames[0], frames[1], frames[2], frames[3], frames[4], frames[5], preview->box()}, &window);
        QObject::connect(job, &JobPanel::watermarkChooserRequested, &window,
                         [this, programFolder] { ChooseWatermark(model, store, programFolder, &window); });
        QObject::connect(job, &JobPanel::placeWatermarkRequested, preview, &PreviewPanel::PlaceWatermark);
        job->FillChoices();
        window.show();
    }
    template <class T>
    T* control(const char* name) const {
        return Control<T>(const_cast<QWidget*>(&window), name);
    }
    // Shows `path` and waits for its render.
    bool Show(const QString& path) {
        QSignalSpy shown(preview, &PreviewPanel::pictureShown);
        preview->ShowPicture(path);
        return shown.wait(10000);
    }
    // Waits for the render that the last change asked for.
    bool Rendered() {
        QSignalSpy shown(preview, &PreviewPanel::pictureShown);
        return shown.wait(10000);
    }

    JobModel model;
    SettingsStore store;
    QWidget window;
    QWidget* previewFrame;
    QWidget* frames[6] = {};
    PreviewPanel* preview = nullptr;
    JobPanel* job = nullptr;
};

// The mean colour of a square of the rendered picture around a fraction of its size.
QColor Around(const QImage& picture, double fx, double fy) {
    const int cx = int(fx * picture.width()), cy = int(fy * picture.height());
    long r = 0, g = 0, b = 0, n = 0;
    for (int y = std::max(0, cy - 4); y < std::min(picture.height(), cy + 5); ++y)
        for (int x = std::max(0, cx - 4); x < std::min(picture.width(), cx + 5); ++x, ++n) {
            const QColor c = picture.pixelColor(x, y);
            r += c.red(), g += c.green(), b += c.blue();
        }
    return n ? QColor(int(r / n), int(g / n), int(b / n)) : QColor();
}

bool IsRed(const QColor& c) { return c.red() > 150 && c.green() < 100 && c.blue() < 100; }
bool IsGreen(const QColor& c) { return c.green() > 150 && c.red() < 100 && c.blue() < 100; }

}  // namespace

class JobPanelTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;

    QString Program() {
        const QString program = dir_.filePath("program");
        QDir().mkpath(program + "/sy");
        QDir().mkpath(program + "/bk");
        test::Solid(120, 120, test::kRed).write_to_file((program + "/sy/logo.png").toStdString().c_str());
        return program;
    }
    QString Picture() {
        const QString path = dir_.filePath("green.png");
        test::Solid(600, 400, test::kGreen).write_to_file(path.toStdString().c_str());
        return path;
    }

private Q_SLOTS:
    void choosingAnImageWatermarkShowsItInThePreview() {
        Panels p(Program());
        QVERIFY(p.Show(Picture()));
        QVERIFY(IsGreen(Around(p.preview->picture(), 0.95, 0.05)));

        // Ticking the switch opens the chooser; the user picks the logo and confirms.
        QTimer::singleShot(0, [] {
            auto* dialog = qobject_cast<ChooserDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QVERIFY(WaitForFiles(*dialog, {"logo.png"}));
            ClickFile(*dialog, "logo.png");
            QTest::mouseClick(Control<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);
        });
        QTest::mouseClick(p.control<QCheckBox>("chkInfoImg"), Qt::LeftButton);
        // The logo stands in the top right corner, at 80 % opacity over green.
        // (A render asked for while the chooser was open may arrive first.)
        QTRY_VERIFY2(IsRed(Around(p.preview->picture(), 0.95, 0.05)),
                     qPrintable(Around(p.preview->picture(), 0.95, 0.05).name()));
        QVERIFY(IsGreen(Around(p.preview->picture(), 0.05, 0.95)));
        QCOMPARE(p.control<QComboBox>("cmbPosImg")->currentIndex(), int(kTopRight));
    }

    void dragFromAPressOnTheHandleMovesTheWatermark() {
        Panels p(Program());
        JobSettings job = p.model.job();
        job.imageWatermark = true;
        job.watermarkImage = (dir_.filePath("program/sy/logo.png")).toStdString();
        job.imagePosition = kCustomPosition;
        job.imagePosX = 0.5;
        job.imagePosY = 0.5;
        p.model.Replace(job);
        QVERIFY(p.Show(Picture()));
        QVERIFY(IsRed(Around(p.preview->picture(), 0.5, 0.5)));
        p.preview->PlaceWatermark(true);

        auto* handle = p.control<QLabel>("lblPos");
        QVERIFY(handle->isVisible());
        // A press where the user sees the handle goes to whatever lies under
        // the pointer there, as the window system would deliver it.
        const QPoint onHandle = handle->geometry().center();
        QWidget* target = p.preview->box()->childAt(onHandle);
        QVERIFY(target);
        QCOMPARE(target->objectName(), QString("imgM"));
        const QPoint from = target->mapFrom(p.preview->box(), onHandle);
        const QPoint to(target->width() / 5, target->height() / 4);
        auto send = [target](QEvent::Type type, QPoint at, Qt::MouseButtons held) {
            QMouseEvent e(type, at, target->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
            QApplication::sendEvent(target, &e);
        };
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        send(QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::NoButton);

        QCOMPARE(p.model.job().imagePosX, double(to.x()) / target->width());
        QCOMPARE(p.model.job().imagePosY, double(to.y()) / target->height());
        QVERIFY(p.Rendered());
        QVERIFY(IsGreen(Around(p.preview->picture(), 0.5, 0.5)));
        QVERIFY(IsRed(Around(p.preview->picture(), 0.2, 0.25)));
        QVERIFY(!handle->isVisible());
    }

    // Changes that come faster than renders: after the last one at most the
    // render in progress and one for the newest job; none for the ones between.
    void aBurstOfChangesRendersAtMostTwice() {
        Panels p(Program());
        QVERIFY(p.Show(Picture()));
        QTest::qWait(200);
        for (bool eventsBetween : {false, true}) {
            const quint64 before = p.preview->renderer().renders();
            QSignalSpy shown(p.preview, &PreviewPanel::pictureShown);
            auto* opacity = p.control<QLineEdit>("txtAlpha");
            for (int i = 0; i < 20; ++i) {
                opacity->setText(QString::number(eventsBetween ? 50 + i : 21 + i));
                if (eventsBetween) QCoreApplication::processEvents();
            }
            const quint64 atEnd = p.preview->renderer().renders();
            QVERIFY(shown.wait(10000));
            QTest::qWait(400);
            const quint64 after = p.preview->renderer().renders() - atEnd;
            QVERIFY2(after <= 2, qPrintable(QString::number(after)));
            // Without the event loop between them, the twenty make one render.
            if (!eventsBetween) QCOMPARE(p.preview->renderer().renders() - before, quint64(1));
            QCOMPARE(p.model.job().watermarkMatrix[3][3], eventsBetween ? 0.69f : 0.40f);
        }
    }

    void aBoxNumberOutsideTheJobFilesRangeIsRefusedWithATip() {
        Panels p(Program());
        QSignalSpy tips(p.job, &JobPanel::tipRequested);
        p.control<QLineEdit>("txtSize")->setText("1001");
        QCOMPARE(p.model.job().textSize, 9);
        QVERIFY(!tips.isEmpty());
        QCOMPARE(tips.last().at(0).toString(), QString("【错误提示】文字大小应为 1 到 1000 之间的数。"));
        p.control<QLineEdit>("txtSize")->setText("1000");
        QCOMPARE(p.model.job().textSize, 1000);
    }

    void aCancelledFirstWatermarkChoiceSwitchesTheWatermarkOff() {
        Panels p(Program());
        QTimer::singleShot(0, [] {
            auto* dialog = qobject_cast<ChooserDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QTest::mouseClick(Control<QPushButton>(dialog, "cmdCancel"), Qt::LeftButton);
        });
        QTest::mouseClick(p.control<QCheckBox>("chkInfoImg"), Qt::LeftButton);
        QVERIFY(!p.model.job().imageWatermark);
        QVERIFY(!p.control<QCheckBox>("chkInfoImg")->isChecked());
        QCOMPARE(p.model.job().watermarkMatrix[3][3], 0.8f);
    }

    // Each box reads its text as a job file reads the field, and shows the
    // field again when the job changes elsewhere.
    void eachBoundBoxDrivesItsFieldBothWays_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");  // the field as a job file writes it
        QTest::addColumn<QString>("shown");   // the box once the job changes elsewhere
        QTest::newRow("opacity") << "txtAlpha"
                                 << "35"
                                 << "35"
                                 << "35";
        QTest::newRow("opacity with a plus sign is refused") << "txtAlpha"
                                                             << "+35"
                                                             << "80"
                                                             << "80";
        QTest::newRow("text size rounds") << "txtSize"
                                          << "10.5"
                                          << "10"
                                          << "10.5";
        QTest::newRow("start point") << "txtXp"
                                     << "-7.5"
                                     << "-7.5"
                                     << "-7.5";
        QTest::newRow("width out of range is 0") << "txtW"
                                                 << "99999"
                                                 << "0"
                                                 << "0";
        QTest::newRow("digits") << "txtNum"
                                << "3"
                                << "3"
                                << "3";
    }
    void eachBoundBoxDrivesItsFieldBothWays() {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        Panels p(Program());
        auto* edit = p.control<QLineEdit>(box.toLatin1().constData());
        const JobKey key = box == "txtAlpha"  ? JobKey::watermarkOpacity
                           : box == "txtSize" ? JobKey::textSize
                           : box == "txtXp"   ? JobKey::pictureStartX
                           : box == "txtW"    ? JobKey::width
                                              : JobKey::digits;
        edit->setText(typed);
        QCOMPARE(QString::fromStdString(JobFieldFor(key).format(p.model.job())), stored);
        // Text that already means the field's value stays as typed; other text shows the value.
        JobSettings job = p.model.job();
        job.rename = !job.rename;
        p.model.Replace(job);
        QCOMPARE(edit->text(), shown);
        QVERIFY(!SetJobField(job, key, "1"));
        p.model.Replace(job);
        QCOMPARE(edit->text(), QString("1"));
    }

    void aJobSetElsewhereShowsInTheControls() {
        Panels p(Program());
        JobSettings job = p.model.job();
        job.sizeMode = kCustomSize;
        job.width = 640;
        job.height = 480;
        job.watermarkMatrix[3][3] = 1.5f;
        job.rename = true;
        job.renamePrefix = "shop_";
        job.outputFormat = "PNG";
        p.model.Replace(job);
        QCOMPARE(p.control<QComboBox>("cmbSize")->currentIndex(), int(kCustomSize));
        QCOMPARE(p.control<QLineEdit>("txtW")->text(), QString("640"));
        QVERIFY(p.control<QLineEdit>("txtH")->isEnabled());
        QCOMPARE(p.control<QLineEdit>("txtAlpha")->text(), QString("150"));
        QVERIFY(p.control<QCheckBox>("chkRM")->isChecked());
        QCOMPARE(p.control<QLineEdit>("txtFileName")->text(), QString("shop_"));
        QCOMPARE(p.control<QComboBox>("cmbEncode")->currentText(), QString("PNG"));
        QVERIFY2(p.model.job() == job, "showing a job changes nothing in it");
    }
};

QTEST_MAIN(JobPanelTest)
#include "job_panel_test.moc"
