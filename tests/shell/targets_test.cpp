// Output targets in the real main window: the dialog "输出规格...", the
// preview of the chosen target with the size of its file, saving and loading
// a job with targets through the menu's file dialogs, and a run of that job
// from the window beside zamo-batch on the saved file.

#include "test_pictures.h"  // the image library's headers before Qt's

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDirIterator>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <functional>

#include "batch/job_file.h"
#include "batch/output_targets.h"
#include "box_answerer.h"
#include "engine/picture_pipeline.h"
#include "job/output_target_rules.h"
#include "job/output_targets_dialog.h"
#include "job/preview_panel.h"
#include "job/target_bar.h"
#include "list/list_panel.h"
#include "shell/main_layout.h"
#include "shell/main_window.h"
#include "window_fixture.h"

using namespace zamo;

namespace {

// Runs `answer` on the next modal dialog of type D once it is open.
template <class D>
void WhenOpen(const std::function<void(D*)>& answer) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer] {
        if (auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            answer(dialog);
        }
    });
    poll->start(20);
}

// Answers the next file dialog with `path`, as a user types it and presses Enter.
void AnswerFileDialog(const QString& path) {
    WhenOpen<QFileDialog>([path](QFileDialog* dialog) {
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        if (!name) qFatal("no file name box");
        name->setText(path);
        QTest::keyClick(name, Qt::Key_Return);
    });
}

template <class W>
W* Child(QWidget* parent, const char* name) {
    W* w = parent->findChild<W*>(QString::fromLatin1(name));
    if (!w) qFatal("no control %s", name);
    return w;
}

void Type(QLineEdit* box, const QString& text) {
    box->selectAll();
    QTest::keyClicks(box, text);
}

// The figure a run's own steps give for target `index` of `job` on `path`.
QString ExpectedSizeText(const JobSettings& job, int index, const QString& path) {
    const JobSettings shown = PreviewJob(job, index);
    Result<Rendered> rendered = RenderPicture(shown, path.toStdString());
    if (!rendered) return "render failed";
    Result<BudgetedEncoding> encoding = EncodeRendered(shown, rendered.value().canvas);
    if (!encoding) return "encode failed";
    EncodedSize size;
    size.fits = encoding.value().fits();
    size.bytes = encoding.value().bytes.size();
    size.quality = encoding.value().quality;
    size.smallestBytes = encoding.value().smallestBytes;
    size.maxKB = shown.maxKB;
    size.format = shown.outputFormat;
    return EncodedSizeText(size);
}

// Every file below `folder`, by its path inside it, with its bytes.
QMap<QString, QByteArray> FilesBelow(const QString& folder) {
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) files.insert(QDir(folder).relativeFilePath(path), file.readAll());
    }
    return files;
}

}  // namespace

class TargetsTest : public QObject, public WindowFixture {
    Q_OBJECT
private:
    // A picture with detail everywhere, so that file sizes follow quality.
    QString Noisy(const QString& name, int width, int height) {
        const QString path = dir_.filePath(name);
        vips::VImage bands[3];
        for (auto& band : bands) band = vips::VImage::gaussnoise(width, height, vips::VImage::option()->set("sigma", 60.0));
        vips::VImage::bandjoin({bands[0], bands[1], bands[2]}).cast(VIPS_FORMAT_UCHAR).write_to_file(path.toStdString().c_str());
        return path;
    }
    static bool ShowsSize(MainWindow& w, QSize size) {
        return QTest::qWaitFor([&] { return w.preview().picture().size() == size; }, 20000);
    }
    static bool ShowsText(QLabel* label, const QString& text) {
        return QTest::qWaitFor([&] { return label->text() == text; }, 20000);
    }

private Q_SLOTS:
    void theDialogDrivesThePreviewAndCancelPutsTheJobBack() {
        const QString picture = Noisy("shop.png", 640, 480);
        auto w = Window({picture});
        QVERIFY(ShowsSize(*w, {500, 375}));  // the job's own size: width 500
        QWidget* bar = Child<QWidget>(w.get(), "targetBar");
        QVERIFY(!bar->isVisible());
        QVERIFY(w->preview().sizeText().isEmpty());

        // In the dialog: two targets; the preview follows the row being edited.
        bool customShown = false, logoShown = false, dialogFigure = false, rowChosen = false;
        WhenOpen<OutputTargetsDialog>([&](OutputTargetsDialog* d) {
            Child<QPushButton>(d, "cmdAddTarget")->click();
            Child<QPushButton>(d, "cmdAddTarget")->click();  // a copy of the job: limited width
            Child<QTableWidget>(d, "lstTargets")->selectRow(0);
            Child<QComboBox>(d, "cmbTargetSize")->setCurrentIndex(kCustomSize);
            Type(Child<QLineEdit>(d, "txtTargetW"), "320");
            Type(Child<QLineEdit>(d, "txtTargetH"), "320");
            Type(Child<QLineEdit>(d, "txtFolder"), "main");
            customShown = ShowsSize(*w, {320, 320});
            dialogFigure = QTest::qWaitFor([&] {
                return !w->preview().sizeText().isEmpty() &&
                       Child<QLabel>(d, "lblSize")->text() == w->preview().sizeText();
            }, 20000);
            // Choosing a row without editing it shows that target, in the strip too.
            Child<QTableWidget>(d, "lstTargets")->selectRow(1);
            rowChosen = ShowsSize(*w, {500, 375}) && Child<QComboBox>(w.get(), "cmbTarget")->currentIndex() == 1;
            Child<QTableWidget>(d, "lstTargets")->selectRow(0);
            Child<QPushButton>(d, "cmdAddTarget")->click();
            Child<QComboBox>(d, "cmbTargetSize")->setCurrentIndex(kShopLogo100);
            Child<QComboBox>(d, "cmbTargetFormat")->setCurrentText("PNG");
            logoShown = ShowsSize(*w, {100, 100});
            Child<QPushButton>(d, "cmdOK")->click();
        });
        w->action("mTargets")->trigger();
        QVERIFY(customShown);
        QVERIFY(dialogFigure);
        QVERIFY(rowChosen);
        QVERIFY(logoShown);
        const JobSettings job = w->job();
        QCOMPARE(int(job.targets.size()), 3);
        QCOMPARE(job.targets[0].folder, std::string("main"));
        QCOMPARE(job.targets[1].folder, std::string("target2"));
        QCOMPARE(job.targets[2].folder, std::string("target3"));
        QCOMPARE(PreviewJob(job, 2).outputFormat, std::string("PNG"));

        // The strip under the preview: every target, the last one chosen, its figure.
        QVERIFY(bar->isVisible());
        auto* choice = Child<QComboBox>(w.get(), "cmbTarget");
        auto* figure = Child<QLabel>(w.get(), "lblKB");
        QCOMPARE(choice->count(), 3);
        QCOMPARE(choice->currentIndex(), 2);
        QCOMPARE(choice->itemText(0), QString("1. main (320×320 JPG)"));
        QCOMPARE(choice->itemText(2), QString("3. target3 (100×100 PNG)"));
        QVERIFY2(ShowsText(figure, ExpectedSizeText(job, 2, picture)), qPrintable(figure->text()));

        // Choosing the other target shows it with its own figure.
        choice->setCurrentIndex(0);
        QVERIFY(ShowsSize(*w, {320, 320}));
        QVERIFY2(ShowsText(figure, ExpectedSizeText(job, 0, picture)), qPrintable(figure->text()));
        QVERIFY(figure->text().contains("质量 80"));

        // An output setting of the job changes the figure of a target that does not set it.
        Child<QComboBox>(w.get(), "cmbEncode")->setCurrentText("PNG");
        QVERIFY2(ShowsText(figure, ExpectedSizeText(w->job(), 0, picture)), qPrintable(figure->text()));
        QVERIFY(!figure->text().contains("质量"));
        // A budget no file meets is said, with the smallest size reached.
        w->model().Edit(JobChange::Targets, [](JobSettings& j) {
            SetTargetKey(j, 0, "outputFormat", "JPG");
            SetTargetKey(j, 0, "maxKB", "1");
        });
        QVERIFY2(ShowsText(figure, ExpectedSizeText(w->job(), 0, picture)), qPrintable(figure->text()));
        QVERIFY(figure->text().startsWith("超过上限 1 KB: 最小 "));

        // The strip takes the bottom of the preview's place and covers nothing.
        const QRect fullPreview = ComputeMainLayout(w->centralWidget()->size()).preview;
        QWidget* box = w->preview().box();
        QVERIFY(box->geometry().bottom() < bar->geometry().top());
        QCOMPARE(box->geometry().top(), fullPreview.top());
        QCOMPARE(bar->geometry().bottom(), fullPreview.bottom());
        QVERIFY(bar->parentWidget()->rect().contains(bar->geometry()));
        QVERIFY(box->rect().contains(Child<QWidget>(box, "txtPicTxt")->geometry()));
        QTRY_VERIFY(figure->width() >= figure->fontMetrics().horizontalAdvance(figure->text()));
        QVERIFY(choice->width() >= choice->sizeHint().width());

        // Cancel puts the job back, however much the dialog changed it meanwhile.
        const JobSettings before = w->job();
        bool barHidden = false;
        WhenOpen<OutputTargetsDialog>([&](OutputTargetsDialog* d) {
            for (int i = 0; i < 3; ++i) Child<QPushButton>(d, "cmdDelTarget")->click();
            barHidden = QTest::qWaitFor([&] { return !bar->isVisible(); }, 5000);
            Child<QPushButton>(d, "cmdNO")->click();
        });
        w->action("mTargets")->trigger();
        QVERIFY(barHidden);
        QVERIFY(w->job() == before);
        QVERIFY(bar->isVisible());
        QVERIFY(ShowsSize(*w, {320, 320}));
    }

    void savedTargetsComeBackAndRunAlikeInZamoBatch() {
        const QString a = Noisy("a.png", 900, 700), b = Noisy("b.jpg", 500, 800);
        auto noLog = [](SettingsStore& s) { s.writeFlag("bSaveErr", false); };
        auto first = Window({}, noLog);
        // Targets as a shop needs them; "tiny" sets a budget no file meets.
        first->model().Edit(JobChange::Targets, [](JobSettings& job) {
            const auto error = ReadTargetSections(
                "[Target.1]\nfolder=main\nsizeMode=7\nwidth=800\nheight=800\nmaxKB=120\nsharpen=1\n"
                "[Target.2]\nfolder=list\nsizeMode=1\noutputFormat=PNG\n"
                "[Target.3]\nfolder=thumb/small\nsizeMode=4\noutputFormat=WEBP\nmaxKB=3\nsharpen=2\n"
                "[Target.4]\nfolder=banner\nsizeMode=3\noutputFormat=AVIF\ncropToFit=0\n"
                "[Target.5]\nfolder=tiny\nsizeMode=7\nwidth=800\nheight=800\nmaxKB=1\n",
                job.targets);
            QVERIFY(!error);
        });
        QCOMPARE(int(first->job().targets.size()), 5);

        const QString saved = dir_.filePath("shop-job.ini");
        AnswerFileDialog(saved);
        first->action("mSaveJob")->trigger();
        QVERIFY(QFile::exists(saved));

        auto second = Window({}, noLog);
        AnswerFileDialog(saved);
        second->action("mLoadJob")->trigger();
        QVERIFY(second->job().targets == first->job().targets);
        QCOMPARE(JobFileText(second->CurrentJob()), JobFileText(first->CurrentJob()));
        QCOMPARE(Child<QComboBox>(second.get(), "cmbTarget")->count(), 5);

        const QString windowOut = dir_.filePath("window-out"), batchOut = dir_.filePath("batch-out");
        second->SetOutputFolder(windowOut);
        second->listPanel().AppendAll({a, b});
        // The preview follows the chosen target during the run too.
        Child<QComboBox>(second.get(), "cmbTarget")->setCurrentIndex(2);
        QSignalSpy finished(second.get(), &MainWindow::runFinished);
        QSignalSpy reported(&second->run(), &BackgroundRun::pictureFinished);
        {
            BoxAnswerer ok(QMessageBox::Ok);
            second->StartRun();
            QVERIFY(finished.wait(120000));
            // The job keeps no log: the files "tiny" could not make are named, with the reason, in the closing box.
            QCOMPARE(ok.texts, QStringList{"在处理过程中发生2处错误,点击“显示详情”可查看未能完成的图片和原因。"});
            const QStringList problems = ok.details.first().split('\n');
            QCOMPARE(problems.size(), 2);
            for (int i = 0; i < 2; ++i) {
                QVERIFY2(problems[i].startsWith((i == 0 ? a : b) + " [tiny]"), qPrintable(problems[i]));
                QVERIFY2(problems[i].contains("1KB"), qPrintable(problems[i]));
            }
        }
        QCOMPARE(Child<QLabel>(second.get(), "lInfo")->text(),
                 QString("【提示】处理完毕！图片已保存到输出文件夹。共保存8个文件(列表中共2张图片,应保存10个文件)。"));
        QCOMPARE(reported.size(), 2);
        for (const QList<QVariant>& picture : reported) {
            QVERIFY2(picture.at(3).toString().startsWith(windowOut + "/thumb/small/"), qPrintable(picture.at(3).toString()));
            QVERIFY(picture.at(4).toBool());
        }
        QProcess batch;
        batch.start(ZAMO_BATCH_PATH, {"--quiet", "--job", saved, "--out", batchOut, a, b});
        QVERIFY(batch.waitForFinished(120000));
        QCOMPARE(batch.exitCode(), 1);  // "tiny" failed for both pictures

        const QMap<QString, QByteArray> fromWindow = FilesBelow(windowOut), fromBatch = FilesBelow(batchOut);
        QCOMPARE(fromWindow.keys(), (QStringList{"banner/a.AVIF", "banner/b.AVIF", "list/a.PNG", "list/b.PNG",
                                                 "main/a.JPG", "main/b.JPG", "thumb/small/a.WEBP",
                                                 "thumb/small/b.WEBP"}));
        QCOMPARE(fromBatch.keys(), fromWindow.keys());
        for (const QString& name : fromWindow.keys())
            QVERIFY2(fromWindow[name] == fromBatch[name], qPrintable(name + " differs"));
        // Each file is its target's: size and budget.
        for (const auto& [name, width, height, maxKB] :
             std::vector<std::tuple<QString, int, int, int>>{{"main/a.JPG", 800, 800, 120},
                                                             {"list/b.PNG", 310, 310, 0},
                                                             {"thumb/small/a.WEBP", 100, 100, 3},
                                                             {"banner/b.AVIF", 950, 120, 0}}) {
            const vips::VImage out = test::OpenWritten((windowOut + "/" + name).toStdString());
            QCOMPARE(out.width(), width);
            QCOMPARE(out.height(), height);
            if (maxKB) QVERIFY2(fromWindow[name].size() <= maxKB * 1024, qPrintable(name));
        }
    }
};

QTEST_MAIN(TargetsTest)
#include "targets_test.moc"
