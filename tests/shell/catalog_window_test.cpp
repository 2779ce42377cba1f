// "载入商品表..." in the real main window: counts in the tip line, the SKU
// column of the list, the preview's per-picture text and the run's names.

#include "test_pictures.h"  // the image library's headers before Qt's

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>

#include "box_answerer.h"
#include "job/preview_panel.h"
#include "list/list_panel.h"
#include "shell/main_window.h"
#include "window_fixture.h"

using namespace zamo;

// Drives a real main window over pictures in the scratch folder dir_; Window and dir_ come from
// WindowFixture. The tests load catalogue tables and check what the window shows and what a run
// writes.
class CatalogWindowTest : public QObject, public WindowFixture {
    Q_OBJECT
private:
    // Writes the text to a file in the scratch folder and returns its path; if the file cannot be
    // opened, nothing is written.
    QString Table(const QString& name, const QByteArray& text) {
        const QString path = dir_.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) file.write(text);
        return path;
    }
    // lInfo is the label that holds the tip line.
    static QString Tip(MainWindow& w) { return w.findChild<QLabel*>("lInfo")->text(); }
    // The preview of the list's row `row`, once rendered.
    static QImage PreviewOf(MainWindow& w, int row) {
        // The spy is made before the row changes, so that a fast render is not missed.
        QSignalSpy shown(&w.preview(), &PreviewPanel::pictureShown);
        w.listPanel().view()->setCurrentRow(row);
        // wait gives false on timeout, but a signal that arrived before waiting is already in the
        // spy; only the absence of any signal gives a null image.
        if (!shown.wait(10000) && shown.isEmpty()) return {};
        return w.preview().picture();
    }

private Q_SLOTS:
    void loadingShowsCountsAndTheSkuColumn() {
        auto w = Window({Picture("a.png", 40, 30), Picture("b.png", 40, 30), Picture("extra.png", 40, 30)});
        // A.PNG and b match a.png and b.png, which gives 2 pictures with rows, extra.png without a
        // row, and gone.png as a row without a picture.
        const QString table = Table("t.csv", "file,SKU,title\nA.PNG,A-1,Mug\nb,B-22222,Plate\ngone.png,G-9,Bowl\n");
        // nullopt means the load raised no error.
        QCOMPARE(w->LoadCatalog(table), std::nullopt);
        QCOMPARE(Tip(*w),
                 QString("【提示】已载入商品表(通用):2张图片有对应的行,1张图片没有对应的行,1行没有对应的图片。"));
        ListPanel& list = w->listPanel();
        QCOMPARE(list.skuAt(0), QString("A-1"));
        QCOMPARE(list.skuAt(1), QString("B-22222"));
        QCOMPARE(list.skuAt(2), QString());
        // Each row's tooltip ends with its SKU.
        QVERIFY(list.view()->item(1)->toolTip().endsWith("SKU: B-22222"));
        // The entry stays the full path.
        QCOMPARE(list.view()->item(1)->text(), dir_.filePath("b.png"));

        // The list changes: the column follows it.
        list.RemoveAt(0);
        // After row 0 is removed, b.png's SKU moves up to row 0.
        QCOMPARE(list.skuAt(0), QString("B-22222"));
        list.AppendAll({Picture("gone.png", 40, 30)});
        // Appending gone.png, which was missing before, picks up its row's SKU, G-9.
        QCOMPARE(list.skuAt(2), QString("G-9"));
    }

    void aBrokenTableIsRefusedNamingItsLine() {
        auto w = Window({Picture("a.png", 40, 30)});
        QCOMPARE(w->LoadCatalog(Table("good.csv", "file,sku\na.png,A-1\n")), std::nullopt);
        const auto error = w->LoadCatalog(Table("bad.csv", "file,sku\na.png,A-1\n\"b.png,B\n"));
        QVERIFY(error);
        QVERIFY2(error->find("第3行") != std::string::npos, error->c_str());
        // The table loaded before stays.
        QCOMPARE(w->listPanel().skuAt(0), QString("A-1"));
    }

    void thePreviewWritesTheSelectedPicturesText() {
        // Both pictures are the same plain white, so only the text drawn on them can make the
        // previews differ.
        auto w = Window({Picture("a.png", 300, 150, test::kWhite), Picture("b.png", 300, 150, test::kWhite)});
        JobSettings job = w->CurrentJob();
        job.textWatermark = true;
        // {title} takes each picture's title column: AAAA for a.png and WWWW for b.png.
        job.watermarkText = "{title}";
        job.textSize = 40;
        job.textColor = 0;
        job.textPosition = 4;
        w->ApplyJob(job);
        QCOMPARE(w->LoadCatalog(Table("t.csv", "file,title\na.png,AAAA\nb.png,WWWW\n")), std::nullopt);
        const QImage a = PreviewOf(*w, 0);
        const QImage b = PreviewOf(*w, 1);
        QVERIFY(!a.isNull() && !b.isNull());
        QVERIFY2(a != b, "two lines, two texts");
        job.watermarkText = "AAAA";
        w->ApplyJob(job);
        // The literal text AAAA must render exactly as {title} did for a.png, which shows that the
        // placeholder was filled from its line.
        QCOMPARE(PreviewOf(*w, 0), a);
    }

    void aRunNamesEachPictureByItsLine() {
        auto w = Window({Picture("a.png", 40, 30), Picture("b.png", 40, 30), Picture("extra.png", 40, 30)});
        JobSettings job = w->CurrentJob();
        // Names each output after the picture's SKU.
        job.renameTemplate = "{sku}";
        w->ApplyJob(job);
        w->SetOutputFolder(dir_.filePath("out"));
        // A/1 contains a slash, which cannot appear in a file name, so the output becomes A_1.JPG.
        QCOMPARE(w->LoadCatalog(Table("t.csv", "file,sku\na.png,A/1\nb.png,B-2\n")), std::nullopt);
        // Answers the run's closing message box with Ok and keeps its text.
        BoxAnswerer ok(QMessageBox::Ok);
        QSignalSpy done(w.get(), &MainWindow::runFinished);
        w->StartRun();
        // The run finishes asynchronously, so the test waits up to a minute for runFinished.
        QVERIFY(done.wait(60000));
        QCOMPARE(QDir(dir_.filePath("out")).entryList({"*.JPG"}, QDir::Files, QDir::Name),
                 QStringList({"A_1.JPG", "B-2.JPG"}));
        // The picture without a line is the run's one error.
        QCOMPARE(ok.texts, QStringList({"在处理过程中发生1处错误,点击“显示详情”可查看未能完成的图片和原因。"}));
    }
};

QTEST_MAIN(CatalogWindowTest)
#include "catalog_window_test.moc"
