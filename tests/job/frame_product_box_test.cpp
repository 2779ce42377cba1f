// The white-background switch on the live preview: a job model, the preview
// and the switch's box, driven by clicks, judged by the preview's pixels.

#include <QCheckBox>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include "engine/engine_runtime.h"
#include "job/frame_product_box.h"
#include "job/job_model.h"
#include "job/preview_panel.h"
#include "test_pictures.h"

using namespace zamo;

class FrameProductBoxTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;
    JobModel model_;
    QWidget window_;
    PreviewPanel* preview_ = nullptr;
    FrameProductBox* box_ = nullptr;

    // Waits for the render that the last change asked for.
    bool Rendered() {
        QSignalSpy shown(preview_, &PreviewPanel::pictureShown);
        return shown.wait(10000);
    }
    static bool Is(const QColor& c, int r, int g, int b) { return c.red() == r && c.green() == g && c.blue() == b; }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(StartEngine("frame-box-test", 1));
        window_.resize(600, 420);
        auto* frame = new QWidget(&window_);
        frame->setGeometry(0, 0, 560, 400);
        preview_ = new PreviewPanel(model_, frame, &window_);
        preview_->box()->setGeometry(0, 0, 540, 380);
        box_ = preview_->box()->findChild<FrameProductBox*>();
        QVERIFY(box_);
        window_.show();
    }

    void theSwitchFramesThePreviewedProduct() {
        // A blue product in the upper left of a grey backdrop; width 500, height following.
        const std::string path = dir_.filePath("product.png").toStdString();
        test::Solid(640, 480, {214, 212, 208})
            .insert(test::Solid(160, 120, {30, 60, 140}), 40, 40)
            .pngsave(path.c_str());
        QSignalSpy shown(preview_, &PreviewPanel::pictureShown);
        preview_->ShowPicture(QString::fromStdString(path));
        QVERIFY(shown.wait(10000));
        QCOMPARE(preview_->picture().size(), QSize(500, 375));
        QVERIFY(Is(preview_->picture().pixelColor(250, 187), 214, 212, 208));

        auto* chk = box_->findChild<QCheckBox*>(QStringLiteral("chkFrameProduct"));
        auto* fill = box_->findChild<QSpinBox*>(QStringLiteral("spnFillPercent"));
        QVERIFY(chk && fill);
        QVERIFY(!fill->isEnabled());
        QTest::mouseClick(chk, Qt::LeftButton, {}, QPoint(8, chk->height() / 2));
        QVERIFY(model_.job().frame.frameProduct);
        QVERIFY(Rendered());
        // Square, the product 4:3 across 85 % of it and centred, the rest pure white.
        const QImage& framed = preview_->picture();
        QCOMPARE(framed.size(), QSize(500, 500));
        QVERIFY(Is(framed.pixelColor(250, 250), 30, 60, 140));
        QVERIFY(Is(framed.pixelColor(5, 5), 255, 255, 255));
        QVERIFY(Is(framed.pixelColor(250, 80), 255, 255, 255));  // above the product: 425 x 319 from row 91
        QVERIFY(Is(framed.pixelColor(250, 100), 30, 60, 140));

        // Less fill: the same product, smaller.
        QVERIFY(fill->isEnabled());
        fill->setValue(60);
        QCOMPARE(model_.job().frame.fillPercent, 60);
        QVERIFY(Rendered());
        QVERIFY(Is(preview_->picture().pixelColor(250, 120), 255, 255, 255));  // 300 x 225 from row 138
        QVERIFY(Is(preview_->picture().pixelColor(250, 150), 30, 60, 140));

        // The outline of what was taken for the product: magenta along its edge, nowhere else.
        auto* outline = box_->findChild<QCheckBox*>(QStringLiteral("chkMaskOutline"));
        QVERIFY(outline && outline->isEnabled());
        QTest::mouseClick(outline, Qt::LeftButton, {}, QPoint(8, outline->height() / 2));
        QVERIFY(Rendered());
        auto magentaOnTopEdge = [this] {
            int n = 0;
            for (int y = 130; y < 146; ++y) n += Is(preview_->picture().pixelColor(250, y), 255, 0, 255);
            return n;
        };
        QCOMPARE(magentaOnTopEdge(), 1);
        QVERIFY(Is(preview_->picture().pixelColor(250, 250), 30, 60, 140));
        QVERIFY(Is(preview_->picture().pixelColor(5, 5), 255, 255, 255));
        QVERIFY(!model_.job().frame.outlineMask);  // the preview's own, never the job's
        QTest::mouseClick(outline, Qt::LeftButton, {}, QPoint(8, outline->height() / 2));
        QVERIFY(Rendered());
        QCOMPARE(magentaOnTopEdge(), 0);

        // Off again: the picture as it was.
        QTest::mouseClick(chk, Qt::LeftButton, {}, QPoint(8, chk->height() / 2));
        QVERIFY(Rendered());
        QCOMPARE(preview_->picture().size(), QSize(500, 375));
    }

    void theBoxFollowsAJobReplacedElsewhere() {
        JobSettings job = model_.job();
        job.frame.frameProduct = true;
        job.frame.fillPercent = 77;
        model_.Replace(job);
        QVERIFY(box_->findChild<QCheckBox*>(QStringLiteral("chkFrameProduct"))->isChecked());
        QCOMPARE(box_->findChild<QSpinBox*>(QStringLiteral("spnFillPercent"))->value(), 77);
        QCOMPARE(box_->y() + box_->height(), preview_->box()->height());  // in the lower left corner
    }
};

QTEST_MAIN(FrameProductBoxTest)
#include "frame_product_box_test.moc"
