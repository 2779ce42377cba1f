// The output-targets dialog with real widgets on the offscreen platform.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include "batch/job_file.h"
#include "batch/output_targets.h"
#include "box_answerer.h"
#include "job/output_targets_dialog.h"

using namespace zamo;

namespace {

// Drives the output-targets dialog through its real child widgets, looked up by object name on the
// offscreen platform: opening on a chosen target, editing its boxes, refusing bad values at OK,
// adding and deleting targets, and showing the size figure. Each test builds the dialog from a job
// and a chosen index, then checks both the widgets and draft(), the job the dialog is editing.
// ShopJob parses a two-target job from job-file text. Child stops the run when a control is
// missing, so a renamed control fails loudly, and Type replaces a box's whole text the way a
// user's typing does.
JobSettings ShopJob() {
    JobSettings job;
    const auto error = ParseJobFile(
        "[Job]\nsizeMode=7\nwidth=500\nheight=400\n"
        "[Target.1]\nfolder=main\nwidth=800\nheight=800\nmaxKB=120\n"
        "[Target.2]\nfolder=list\nsizeMode=1\noutputFormat=PNG\n",
        job);
    Q_ASSERT(!error);
    return job;
}

template <class W>
W* Child(QDialog& d, const char* name) {
    W* w = d.findChild<W*>(QString::fromLatin1(name));
    // qFatal ends the whole run instead of returning null, so callers never dereference a missing
    // control.
    if (!w) qFatal("no control %s", name);
    return w;
}

void Type(QLineEdit* box, const QString& text) {
    // Selecting everything first makes the keystrokes replace the text instead of adding to it.
    box->selectAll();
    QTest::keyClicks(box, text);
    // keyClicks sends nothing for an empty string, so Delete removes the selected text to leave
    // the box empty.
    if (text.isEmpty()) QTest::keyClick(box, Qt::Key_Delete);
}

}  // namespace

class OutputTargetsDialogTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void showsEveryTargetAndTheChosenOnesValues() {
        // The second argument chooses target index 1 when the dialog opens.
        OutputTargetsDialog d(ShopJob(), 1);
        d.show();
        auto* table = Child<QTableWidget>(d, "lstTargets");
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE(table->columnCount(), 7);
        QCOMPARE(table->item(0, 0)->text(), QString("800×800"));
        QCOMPARE(table->item(0, 4)->text(), QString("120 KB"));
        QCOMPARE(table->item(1, 6)->text(), QString("list"));
        QCOMPARE(d.chosenTarget(), 1);
        QCOMPARE(Child<QLineEdit>(d, "txtFolder")->text(), QString("list"));
        // Target 2 uses a shop preset, entry 1 of the size list, so the width box is disabled and
        // both size boxes show the preset's 310.
        QCOMPARE(Child<QComboBox>(d, "cmbTargetSize")->currentIndex(), 1);
        QVERIFY2(!Child<QLineEdit>(d, "txtTargetW")->isEnabled(), "a shop preset fixes the size");
        QCOMPARE(Child<QLineEdit>(d, "txtTargetW")->text(), QString("310"));
        QCOMPARE(Child<QLineEdit>(d, "txtTargetH")->text(), QString("310"));
        QCOMPARE(Child<QComboBox>(d, "cmbTargetFormat")->currentText(), QString("PNG"));
        // Quality is disabled because this target writes PNG.
        QVERIFY(!Child<QLineEdit>(d, "txtQuality")->isEnabled());

        // Choosing the other row shows its values and tells the preview.
        QSignalSpy changed(&d, &OutputTargetsDialog::draftChanged);
        // Selecting a row emits draftChanged exactly once and refills every box from target 0,
        // whose format has a quality.
        table->selectRow(0);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(Child<QLineEdit>(d, "txtTargetW")->text(), QString("800"));
        QCOMPARE(Child<QLineEdit>(d, "txtMaxKB")->text(), QString("120"));
        QVERIFY(Child<QLineEdit>(d, "txtQuality")->isEnabled());
        QVERIFY2(d.draft() == ShopJob(), "choosing changes nothing");

        // Every header and caption fits its control.
        for (int c = 0; c < table->columnCount(); ++c) {
            // Each column must be at least as wide as its title drawn in the table's font, or the
            // title would be cut off.
            const QString title = table->horizontalHeaderItem(c)->text();
            QVERIFY2(table->columnWidth(c) >= table->fontMetrics().horizontalAdvance(title), qPrintable(title));
        }
        for (QLabel* label : d.findChildren<QLabel*>()) {
            // Wrapping labels and empty ones are skipped, since only single-line text has a fixed
            // width to fit.
            if (label->wordWrap() || label->text().isEmpty()) continue;
            QVERIFY2(label->width() >= label->fontMetrics().horizontalAdvance(label->text()), qPrintable(label->text()));
        }
    }

    void boxesEditTheChosenTargetAndRefusedValuesAreNamed() {
        OutputTargetsDialog d(ShopJob(), 0);
        d.show();
        QSignalSpy changed(&d, &OutputTargetsDialog::draftChanged);
        // Typing sends one key at a time, so draftChanged fires during the typing and the table
        // row updates to 1000×800.
        Type(Child<QLineEdit>(d, "txtTargetW"), "1000");
        QCOMPARE(PreviewJobWidth(d), 1000.0f);
        auto* table = Child<QTableWidget>(d, "lstTargets");
        QCOMPARE(table->item(0, 0)->text(), QString("1000×800"));
        // Each cell shows its whole text after the edit.
        for (int row = 0; row < table->rowCount(); ++row)
            for (int c = 0; c < table->columnCount(); ++c)
                QVERIFY2(table->columnWidth(c) >= table->fontMetrics().horizontalAdvance(table->item(row, c)->text()),
                         qPrintable(table->item(row, c)->text()));
        QVERIFY(!changed.isEmpty());

        // abc is refused: the message label names 16383 and the draft keeps the last accepted
        // width.
        Type(Child<QLineEdit>(d, "txtTargetW"), "abc");
        QVERIFY(Child<QLabel>(d, "lblMessage")->text().contains("16383"));
        QCOMPARE(PreviewJobWidth(d), 1000.0f);  // a refused value leaves the last good one
        {
            // BoxAnswerer answers the refusal box with Ok and records its text; QTRY polls until
            // that box has been seen.
            BoxAnswerer ok(QMessageBox::Ok);
            Child<QPushButton>(d, "cmdOK")->click();
            QTRY_COMPARE(ok.texts.size(), 1);
            QVERIFY(ok.texts[0].contains("width"));
        }
        QVERIFY2(d.isVisible(), "OK is refused while a box holds a refused value");
        // A good value clears the message, so OK can be accepted further on.
        Type(Child<QLineEdit>(d, "txtTargetW"), "900");
        QVERIFY(Child<QLabel>(d, "lblMessage")->text().isEmpty());

        // Each control writes into target 0's keys only: budget, sharpening, format, crop and size
        // preset, while target 1 stays as loaded.
        Type(Child<QLineEdit>(d, "txtMaxKB"), "80");
        Child<QComboBox>(d, "cmbSharpen")->setCurrentIndex(2);
        Child<QComboBox>(d, "cmbTargetFormat")->setCurrentText("AVIF");
        Child<QCheckBox>(d, "chkCrop")->setChecked(false);
        // Entry 4 is the kShopLogo100 preset, which fills the disabled width box with 100.
        Child<QComboBox>(d, "cmbTargetSize")->setCurrentIndex(4);
        QCOMPARE(Child<QLineEdit>(d, "txtTargetW")->text(), QString("100"));
        // TargetSettings merges the job with one target, giving the values a run would use for it.
        const JobSettings shown = TargetSettings(d.draft(), d.draft().targets[0]);
        QCOMPARE(shown.maxKB, 80);
        QCOMPARE(shown.sharpen, 2);
        QCOMPARE(shown.outputFormat, std::string("AVIF"));
        QCOMPARE(shown.cropToFit, false);
        QCOMPARE(shown.sizeMode, int(kShopLogo100));
        QVERIFY(d.draft().targets[1] == ShopJob().targets[1]);

        // With every box holding an accepted value, OK accepts the dialog.
        Child<QPushButton>(d, "cmdOK")->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        // What the dialog took, a job file keeps.
        JobSettings back;
        QVERIFY(!ParseJobFile(JobFileText(d.draft()), back));
        QVERIFY(back == d.draft());
    }

    void addDeleteAndAClashOfFolders() {
        // An empty job has no target to choose, so chosenTarget is -1 and the folder box and
        // delete button are disabled.
        OutputTargetsDialog d(JobSettings{}, 0);
        d.show();
        QCOMPARE(d.chosenTarget(), -1);
        QVERIFY(!Child<QLineEdit>(d, "txtFolder")->isEnabled());
        QVERIFY(!Child<QPushButton>(d, "cmdDelTarget")->isEnabled());

        // Each add chooses the new target; the second one gets the folder target2.
        Child<QPushButton>(d, "cmdAddTarget")->click();
        Child<QPushButton>(d, "cmdAddTarget")->click();
        QCOMPARE(d.draft().targets.size(), std::size_t(2));
        QCOMPARE(d.chosenTarget(), 1);
        QCOMPARE(Child<QLineEdit>(d, "txtFolder")->text(), QString("target2"));
        // target1 is the first target's folder, so the message names the clash and OK stays
        // refused.
        Type(Child<QLineEdit>(d, "txtFolder"), "target1");
        QVERIFY(Child<QLabel>(d, "lblMessage")->text().contains("target1"));
        {
            BoxAnswerer ok(QMessageBox::Ok);
            Child<QPushButton>(d, "cmdOK")->click();
            QTRY_COMPARE(ok.texts.size(), 1);
        }
        QVERIFY(d.isVisible());
        // A folder containing .. is refused, with a message quoting it.
        Type(Child<QLineEdit>(d, "txtFolder"), "../up");
        QVERIFY(Child<QLabel>(d, "lblMessage")->text().contains(".."));
        Type(Child<QLineEdit>(d, "txtFolder"), "thumbs");
        QVERIFY(Child<QLabel>(d, "lblMessage")->text().isEmpty());

        // Deleting the chosen row 0 leaves thumbs as the only target and chooses index 0.
        Child<QTableWidget>(d, "lstTargets")->selectRow(0);
        Child<QPushButton>(d, "cmdDelTarget")->click();
        QCOMPARE(d.draft().targets.size(), std::size_t(1));
        QCOMPARE(d.draft().targets[0].folder, std::string("thumbs"));
        QCOMPARE(d.chosenTarget(), 0);
        Child<QPushButton>(d, "cmdOK")->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
    }

    void theSizeFigureShowsBesideTheButtons() {
        OutputTargetsDialog d(ShopJob(), 0);
        d.show();
        // The label is given a figure of the kind EncodedSizeText builds.
        d.ShowSizeText("输出大小: 85.3 KB / 上限 120 KB, 质量 72");
        auto* size = Child<QLabel>(d, "lblSize");
        QCOMPARE(size->text(), QString("输出大小: 85.3 KB / 上限 120 KB, 质量 72"));
        // QTRY waits for the layout to widen the label after its text changes, then checks the
        // whole text fits.
        QTRY_VERIFY(size->width() >= size->fontMetrics().horizontalAdvance(size->text()));
    }

private:
    // Width a run would use for the chosen target; it indexes targets by chosenTarget(), so it is
    // called only while a target is chosen.
    static float PreviewJobWidth(const OutputTargetsDialog& d) {
        return TargetSettings(d.draft(), d.draft().targets[d.chosenTarget()]).width;
    }
};

// QTEST_MAIN creates the QApplication the widgets need and runs each private slot as a test.
QTEST_MAIN(OutputTargetsDialogTest)
#include "output_targets_dialog_test.moc"
