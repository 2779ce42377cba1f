// frmDlg as a user meets it: real widgets on the offscreen platform, real
// folders and pictures in a scratch home folder, a real settings file.

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QTreeView>

#include <memory>

#include <vips/vips8>

#include "list/chooser_dialog.h"
#include "engine/engine_runtime.h"
#include "list/picture_list.h"
#include "platform/settings_store.h"

#include "box_answerer.h"
#include "chooser_driver.h"
#include "widget_lookup.h"

using namespace zamo;

namespace {

// Builds a width by height picture whose every pixel holds the `rgb` values: `black` gives a
// one-band zero image, `new_from_image` turns it into a constant image with one band per value,
// `cast` makes it 8-bit, and the sRGB tag makes the saver treat the bands as colour. The suffix of
// `path` picks the file format, so a call with 20, 10 and {0, 0, 255} writes a 20 by 10 solid blue
// PNG.
void WritePicture(const QString& path, int width, int height, std::vector<double> rgb) {
    vips::VImage::black(width, height)
        .new_from_image(rgb)
        .cast(VIPS_FORMAT_UCHAR)
        .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB))
        .write_to_file(QFile::encodeName(path).constData());
}

// Makes a one-byte file that is not a real picture, so the tests using it depend only on file
// names. A file that cannot be opened stops the whole run through `qFatal`, not just the current
// test.
void Touch(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
    file.write("x");
}

// A settings file, a job and a folder of files for one dialog.
struct Session {
    // `store` is built from `settingsDir`, so `settingsDir` must stay declared before `store`.
    // `folder` holds the canonical form of the scratch folder, the form the tests compare the
    // dialog's reported paths against.
    Session() : store(settingsDir.filePath("Zamo.ini")) { folder = QDir(files.path()).canonicalPath(); }

    // The dialog gets this session's `job` and `store`, so anything it saves can be read back
    // through `savedFolder`. The caller owns the returned dialog, and `choice()` can still be read
    // after the dialog has closed.
    std::unique_ptr<ChooserDialog> open(int purpose, const QString& start) {
        auto dialog = std::make_unique<ChooserDialog>(purpose, job, store, start);
        dialog->show();
        if (!QTest::qWaitForWindowExposed(dialog.get())) qFatal("the dialog did not show");
        return dialog;
    }
    QString savedFolder() const { return store.contains(key::sODIR) ? store.readText(key::sODIR) : "<none>"; }

    QTemporaryDir settingsDir;
    QTemporaryDir files;
    QString folder;
    SettingsStore store;
    // Stays default-built unless a test sets fields before `open`; `watermarkOk` checks it is
    // still equal to a fresh `JobSettings` afterwards.
    JobSettings job;
};

// Waits until the file list shows `names`, in that order.
// A point on `folder`'s name in the folder list, scrolled into view.
QPoint FolderRow(ChooserDialog& dialog, const QString& folder) {
    // Dir1 is the folder tree, and its model must be a `QFileSystemModel` for the path lookups
    // below to work.
    auto* tree = Control<QTreeView>(&dialog, "Dir1");
    auto* model = static_cast<QFileSystemModel*>(tree->model());
    // The rows settle in the background (loading, sorting, which moves the
    // folder's row): take the place once two looks in a row agree.
    QModelIndex index;
    // `previous` starts as a null rectangle, so the first pass can never agree with it and at
    // least two passes are always made.
    QRect rect, previous;
    QPoint at;
    (void)QTest::qWaitFor([&] {
        // The index is looked up again on every pass because loading and sorting can give the
        // folder a new row.
        index = model->index(folder);
        tree->scrollTo(index);
        previous = rect;
        rect = tree->visualRect(index);
        // Four pixels into the item rectangle, at its vertical centre, keeps the point inside the
        // item itself and clear of the row's border.
        at = QPoint(rect.left() + 4, rect.center().y());
        // All four checks must hold at once: the place is stable, lies inside the visible
        // viewport, and hit-testing it finds the same folder.
        return rect.isValid() && rect == previous && tree->viewport()->rect().contains(at) &&
               tree->indexAt(at) == index;
    });
    // `qWaitFor` only gives up after its timeout, and its result is thrown away above; this check
    // turns that timeout into an abort that names the folder.
    if (tree->indexAt(at) != index) qFatal("%s is not shown in the folder list", qPrintable(folder));
    return at;
}

}  // namespace

// `QTest::qExec` runs each private slot as one test. A slot ending in `_data` feeds its rows to
// the test slot of the same name, which reads them with `QFETCH`.
class ChooserDialogTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void folderPurpose_data();
    void folderPurpose();
    void fileListShowsPictureTypesInAnyCase();
    void chosenPicturesFollowTheFileList();
    void watermarkOk_data();
    void watermarkOk();
    void watermarkOpacityRefused();
    void watermarkCancel();
    void transparencyBarAndBox();
    void previewOnFileClick();
    void previewShowsTheWholePicture();
    void startFolderThatDoesNotExist();
    void shortcutsDrivesAndNewFolder();
    void nothingCutOff();
    void deepFolderShowsTheStartOfItsName();
    void okOnAFolderWithoutPictures_data();
    void okOnAFolderWithoutPictures();
    void pathBoxShowsTheOpenedFolder();
    void doubleClickedFolderStaysUnderThePointer();
};

// The order matters: `folderPurpose` expects every value from `Cancel` onward to reject the
// dialog, so a new accepting action must be placed before `Cancel`.
enum class FolderAction { OkAtStart, DoubleClickSub, ClickSubOnly, EnterOnSub, KeysToSub, Cancel, EscInFolders, EscInFiles };
Q_DECLARE_METATYPE(FolderAction)

void ChooserDialogTest::folderPurpose_data() {
    QTest::addColumn<FolderAction>("action");
    QTest::addColumn<QString>("chosen");      // relative to the start folder; "<empty>" for ""
    QTest::addColumn<QString>("saved");       // sODIR afterwards
    QTest::newRow("OK keeps the start folder") << FolderAction::OkAtStart << "." << ".";
    QTest::newRow("double click opens") << FolderAction::DoubleClickSub << "sub" << "sub";
    QTest::newRow("single click only highlights") << FolderAction::ClickSubOnly << "." << ".";
    QTest::newRow("Enter opens") << FolderAction::EnterOnSub << "sub" << "sub";
    QTest::newRow("arrow keys and Enter open") << FolderAction::KeysToSub << "sub" << "sub";
    QTest::newRow("Cancel") << FolderAction::Cancel << "<empty>" << "<none>";
    QTest::newRow("Esc in the folder list") << FolderAction::EscInFolders << "<empty>" << "<none>";
    QTest::newRow("Esc in the file list") << FolderAction::EscInFiles << "<empty>" << "<none>";
}

void ChooserDialogTest::folderPurpose() {
    QFETCH(FolderAction, action);
    QFETCH(QString, chosen);
    QFETCH(QString, saved);
    Session s;
    QVERIFY(QDir(s.folder).mkdir("sub"));
    const QString sub = s.folder + "/sub";
    // The start folder has a single child, "sub", so the dialog opens with exactly one folder to
    // move into.
    auto dialog = s.open(kChooseFolder, s.folder);
    dialog->setPrompt(QStringLiteral("请选择文件夹,该文件夹内所有图片将被添加。"));
    // The file list and the preview are turned off, so only the folder tree and the buttons decide
    // the outcome.
    dialog->setFilesEnabled(false);
    dialog->setPreviewVisible(false);
    // Before any action the opened folder is the start folder, and every case below is measured
    // against it.
    QCOMPARE(dialog->openedFolder(), s.folder);
    auto* tree = Control<QTreeView>(dialog.get(), "Dir1");
    auto* label = Control<QLabel>(dialog.get(), "Label1");
    QCOMPARE(label->text(), QStringLiteral("请选择文件夹,该文件夹内所有图片将被添加。"));

    switch (action) {
    case FolderAction::OkAtStart:
        break;
    case FolderAction::DoubleClickSub:
        // A double click opens "sub" at once, and the label follows the newly opened folder.
        DoubleClick(tree->viewport(), FolderRow(*dialog, sub));
        QCOMPARE(label->text(), QStringLiteral("您选择的是:") + sub);
        break;
    case FolderAction::ClickSubOnly:
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, FolderRow(*dialog, sub));
        QCOMPARE(tree->currentIndex().data().toString(), QStringLiteral("sub"));
        // The label names the folder the file list shows, not the clicked one.
        QCOMPARE(label->text(), QStringLiteral("您选择的是:") + s.folder);
        break;
    case FolderAction::EnterOnSub:
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, FolderRow(*dialog, sub));
        // Return opens the highlighted folder but must not act as OK, which is why the dialog is
        // checked to be still shown.
        QTest::keyClick(tree, Qt::Key_Return);
        QVERIFY(dialog->isVisible());
        QCOMPARE(label->text(), QStringLiteral("您选择的是:") + sub);
        break;
    case FolderAction::KeysToSub:
        (void)FolderRow(*dialog, sub);  // listed
        tree->setFocus();
        // The tree's current row starts on the opened folder, so one Down step lands on its only
        // child, "sub".
        QTest::keyClick(tree, Qt::Key_Down);
        QCOMPARE(tree->currentIndex().data().toString(), QStringLiteral("sub"));
        // Moving names the folder OK would take: still the opened one.
        QCOMPARE(label->text(), QStringLiteral("您选择的是:") + s.folder);
        QTest::keyClick(tree, Qt::Key_Return);
        QCOMPARE(label->text(), QStringLiteral("您选择的是:") + sub);
        break;
    case FolderAction::Cancel:
        QTest::mouseClick(Control<QPushButton>(dialog.get(), "cmdCancel"), Qt::LeftButton);
        break;
    case FolderAction::EscInFolders:
        QTest::keyClick(tree, Qt::Key_Escape);
        break;
    case FolderAction::EscInFiles:
        QTest::keyClick(Control<QListView>(dialog.get(), "File1"), Qt::Key_Escape);
        break;
    }
    // Cases that leave the dialog open end with OK; the three cancelling cases have already closed
    // it, so the click is skipped for them.
    if (dialog->isVisible()) QTest::mouseClick(Control<QPushButton>(dialog.get(), "cmdOK"), Qt::LeftButton);

    QVERIFY(!dialog->isVisible());
    auto resolve = [&](const QString& rel) {
        if (rel == "<empty>") return QString();
        if (rel == "<none>") return rel;
        return rel == "." ? s.folder : s.folder + "/" + rel;
    };
    QCOMPARE(dialog->choice().folder, resolve(chosen));
    QCOMPARE(s.savedFolder(), resolve(saved));
    // With the enum's order, `Cancel`, `EscInFolders` and `EscInFiles` expect Rejected; every
    // other action expects Accepted.
    QCOMPARE(dialog->result(), int(action >= FolderAction::Cancel ? QDialog::Rejected : QDialog::Accepted));
}

void ChooserDialogTest::fileListShowsPictureTypesInAnyCase() {
    Session s;
    // Only the jpg, png, gif and bmp suffixes, in any letter case, are expected in the list;
    // f.tiff, g.txt and i.jpeg are left out.
    for (const char* name : {"a.jpg", "B.JPG", "c.png", "d.gif", "e.bmp", "h.Png", "f.tiff", "g.txt", "i.jpeg"})
        Touch(s.folder + "/" + name);
    // A folder whose name looks like a picture must still stay out of the file list.
    QVERIFY(QDir(s.folder).mkdir("s.jpg"));
    auto dialog = s.open(kChoosePictures, s.folder);
    // Sorted by name, whatever the case.
    QVERIFY(WaitForFiles(*dialog, {"a.jpg", "B.JPG", "c.png", "d.gif", "e.bmp", "h.Png"}));
}

void ChooserDialogTest::chosenPicturesFollowTheFileList() {
    Session s;
    for (const char* name : {"a.jpg", "b.jpg", "c.png", "d.gif"}) Touch(s.folder + "/" + name);
    auto dialog = s.open(kChoosePictures, s.folder);
    const QStringList order = {"a.jpg", "b.jpg", "c.png", "d.gif"};
    QVERIFY(WaitForFiles(*dialog, order));

    // Picked from the bottom up; the result still follows the list.
    ClickFile(*dialog, order[3]);
    ClickFile(*dialog, order[2], Qt::ControlModifier);
    ClickFile(*dialog, order[0], Qt::ControlModifier);
    QTest::mouseClick(Control<QPushButton>(dialog.get(), "cmdOK"), Qt::LeftButton);

    // The expected order is a, c, d, the file list's order, not d, c, a, the order of the clicks.
    const QStringList expected = {s.folder + "/" + order[0], s.folder + "/" + order[2], s.folder + "/" + order[3]};
    QCOMPARE(dialog->choice().pictures, expected);
    // Choosing pictures leaves `folder` empty, yet the opened folder is still saved as sODIR.
    QCOMPARE(dialog->choice().folder, QString());
    QCOMPARE(s.savedFolder(), s.folder);

    // One of the three is listed already: two are appended, in the file list's order.
    PictureList list;
    list.Append("/x.jpg");
    list.Append(expected[1]);
    // Traced: the list starts as [/x.jpg, c.png]; a.jpg is appended, c.png is skipped as already
    // present, and d.gif is appended.
    for (const QString& path : dialog->choice().pictures) list.AddPictureOnce(path);
    QCOMPARE(list.entries(), QStringList({"/x.jpg", expected[1], expected[0], expected[2]}));

    // Cancel chooses nothing, and a double click on a file is OK.
    auto cancelled = s.open(kChoosePictures, s.folder);
    QVERIFY(WaitForFiles(*cancelled, order));
    ClickFile(*cancelled, order[1]);
    // Esc on the dialog rejects it even with a file selected, so the earlier click chooses
    // nothing.
    QTest::keyClick(cancelled.get(), Qt::Key_Escape);
    QVERIFY(!cancelled->choice().accepted);
    QVERIFY(cancelled->choice().pictures.isEmpty());

    auto doubled = s.open(kChoosePictures, s.folder);
    QVERIFY(WaitForFiles(*doubled, order));
    auto* view = Control<QListView>(doubled.get(), "File1");
    // A double click on a file accepts the dialog with only that file, without any press of OK.
    DoubleClick(view->viewport(), FileRow(*doubled, order[1]));
    QVERIFY(!doubled->isVisible());
    QCOMPARE(doubled->choice().pictures, QStringList({s.folder + "/" + order[1]}));
}

void ChooserDialogTest::watermarkOk_data() {
    QTest::addColumn<QString>("file");  // clicked before OK; empty: none
    QTest::addColumn<QString>("typed"); // typed into txtSYAlpha; empty: left as it is
    // The opacity that `choice()` should hold afterwards, in the range 0 to 1 for typed values
    // between 0 and 100.
    QTest::addColumn<float>("opacity");
    QTest::newRow("typed 35") << "m.png"
                              << "35" << 0.35f;
    // Nothing is clicked or typed, so the box keeps its starting text of "80", which `choice()`
    // gives as 0.8.
    QTest::newRow("no file chosen") << ""
                                    << "" << 0.8f;
    // 150 becomes 1.5: the typed value is divided by 100 and is not capped at 1.
    QTest::newRow("above 100 as a job file keeps it") << "m.png"
                                                      << "150" << 1.5f;
}

void ChooserDialogTest::watermarkOk() {
    QFETCH(QString, file);
    QFETCH(QString, typed);
    QFETCH(float, opacity);
    Session s;
    WritePicture(s.folder + "/m.png", 20, 10, {0, 0, 255});
    auto dialog = s.open(kChooseWatermark, s.folder);
    dialog->setPrompt(QStringLiteral("请选择要添加的水印图片。"));
    dialog->setTransparencyVisible(true);
    // `frmSY` is the transparency group, and it is shown only after
    // `setTransparencyVisible(true)`.
    QVERIFY(Control<QGroupBox>(dialog.get(), "frmSY")->isVisible());
    QVERIFY(WaitForFiles(*dialog, {"m.png"}));

    if (!file.isEmpty()) ClickFile(*dialog, file);
    if (!typed.isEmpty()) {
        auto* box = Control<QLineEdit>(dialog.get(), "txtSYAlpha");
        // The box starts with text in it, so it is cleared first; otherwise the typed digits would
        // be added to that text.
        box->clear();
        QTest::keyClicks(box, typed);
    }
    QTest::mouseClick(Control<QPushButton>(dialog.get(), "cmdOK"), Qt::LeftButton);

    QVERIFY(!dialog->isVisible());
    QVERIFY(dialog->choice().accepted);
    QCOMPARE(dialog->choice().opacity, opacity);
    // The expected watermark is the start folder joined with `file`, which is the folder followed
    // by "/" when `file` is empty.
    QCOMPARE(dialog->choice().watermark, s.folder + "/" + file);
    QCOMPARE(s.savedFolder(), s.folder);
    QVERIFY2(s.job == JobSettings{}, "the dialog writes nothing into the job");
}

// Text the job's opacity field refuses is said, not dropped: OK keeps the
// dialog open until the box holds an opacity a job file stores.
void ChooserDialogTest::watermarkOpacityRefused() {
    // Every pass builds its own `Session`, so each refused text starts from fresh settings with no
    // sODIR saved.
    for (const QString typed : {QStringLiteral("abc"), QStringLiteral("+35"), QStringLiteral("1e9")}) {
        Session s;
        WritePicture(s.folder + "/m.png", 20, 10, {0, 0, 255});
        auto dialog = s.open(kChooseWatermark, s.folder);
        dialog->setTransparencyVisible(true);
        QVERIFY(WaitForFiles(*dialog, {"m.png"}));
        ClickFile(*dialog, "m.png");
        auto* box = Control<QLineEdit>(dialog.get(), "txtSYAlpha");
        box->clear();
        QTest::keyClicks(box, typed);
        QTest::mouseClick(Control<QPushButton>(dialog.get(), "cmdOK"), Qt::LeftButton);
        // The typed text is passed as the failure message, so a failure names the input that was
        // not refused.
        QVERIFY2(dialog->isVisible(), qPrintable(typed));
        QCOMPARE(Control<QLabel>(dialog.get(), "Label1")->text(),
                 QStringLiteral("【错误提示】透明度应为 -100000 到 100000 之间的数。"));
        // A refused OK does not close the dialog and writes no sODIR.
        QCOMPARE(s.savedFolder(), QStringLiteral("<none>"));

        box->clear();
        // The same dialog then accepts "35" and closes, giving an opacity of 0.35.
        QTest::keyClicks(box, "35");
        QTest::mouseClick(Control<QPushButton>(dialog.get(), "cmdOK"), Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->choice().opacity, 0.35f);
    }
}

void ChooserDialogTest::watermarkCancel() {
    Session s;
    // No pictures are written into the folder, so Cancel is pressed on an empty file list.
    auto dialog = s.open(kChooseWatermark, s.folder);
    QTest::mouseClick(Control<QPushButton>(dialog.get(), "cmdCancel"), Qt::LeftButton);
    QVERIFY(!dialog->choice().accepted);
    QVERIFY(dialog->choice().watermark.isEmpty());
    QCOMPARE(s.savedFolder(), QStringLiteral("<none>"));
}

void ChooserDialogTest::transparencyBarAndBox() {
    Session s;
    auto dialog = s.open(kChooseWatermark, s.folder);
    dialog->setTransparencyVisible(true);
    // The dialog is made the active window so that the focus check below can see which widget has
    // keyboard focus.
    QApplication::setActiveWindow(dialog.get());
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    auto* bar = Control<QScrollBar>(dialog.get(), "VScroll1");
    auto* box = Control<QLineEdit>(dialog.get(), "txtSYAlpha");
    // The bar and the box mirror each other: the box shows 100 minus the bar's value, so a bar
    // value of 20 gives "80".
    QCOMPARE(bar->value(), 20);
    QCOMPARE(box->text(), QStringLiteral("80"));

    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    // By that rule, the bar's minimum of 0 shows "100" and its maximum of 100 shows "0".
    QCOMPARE(box->text(), QStringLiteral("100"));
    // Moving the bar hands keyboard focus to the box.
    QCOMPARE(QApplication::focusWidget(), box);
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    QCOMPARE(box->text(), QStringLiteral("0"));
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    // A page step up from the maximum still keeps the box at 100 minus the bar value.
    QCOMPARE(box->text(), QString::number(100 - bar->value()));

    // The first click takes the whole text; later clicks just place the cursor.
    const QString text = box->text();
    QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
    QCOMPARE(box->selectedText(), text);
    QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
    QCOMPARE(box->selectedText(), QString());
}

void ChooserDialogTest::previewOnFileClick() {
    Session s;
    WritePicture(s.folder + "/red.jpg", 200, 100, {255, 0, 0});
    // A file with a picture suffix but text inside it, which cannot be decoded.
    QFile bad(s.folder + "/bad.png");
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture");
    bad.close();
    // Without the preview's own matrix diagonal and rotation the red would
    // vanish and the picture would turn.
    s.job.colorMatrix[0][0] = 0.0f;
    // Together with the zeroed red entry of the colour matrix, this job setting would change the
    // preview if the preview used the job's own settings.
    s.job.rotationMode = 3;
    auto dialog = s.open(kChoosePictures, s.folder);
    // The list sorts by name, so bad.png comes before red.jpg.
    QVERIFY(WaitForFiles(*dialog, {"bad.png", "red.jpg"}));
    auto* image = Control<QLabel>(dialog.get(), "Image1");
    auto* label = Control<QLabel>(dialog.get(), "Label1");
    QCOMPARE(label->text(), QStringLiteral("请选择目录或文件。"));

    ClickFile(*dialog, "red.jpg");
    // The preview decodes on a worker; the dialog goes on meanwhile.
    QTRY_VERIFY(!image->pixmap().isNull());
    const QImage shown = image->pixmap().toImage();
    QVERIFY(!shown.isNull());
    // The preview is scaled to fit inside the Image1 label.
    QVERIFY(shown.width() <= image->width() && shown.height() <= image->height());
    QVERIFY2(shown.width() > shown.height(), "a wide picture stays wide");
    // Red at the centre shows that the zeroed red entry of the job's colour matrix was not applied
    // to the preview.
    const QColor centre = shown.pixelColor(shown.width() / 2, shown.height() / 2);
    QVERIFY2(centre.red() > 200 && centre.green() < 60 && centre.blue() < 60, qPrintable(centre.name()));
    QCOMPARE(label->text(), QStringLiteral("您选择的是:") + s.folder + "/red.jpg");

    ClickFile(*dialog, "bad.png");
    // A file that cannot be decoded clears the preview, while the label still names the clicked
    // file.
    QTRY_VERIFY(image->pixmap().isNull());
    QCOMPARE(label->text(), QStringLiteral("您选择的是:") + s.folder + "/bad.png");
}

// A wide logo (blue left half, red right half) previewed while the job
// makes square, centre-cropped pictures: the preview shows all of it, fitted.
void ChooserDialogTest::previewShowsTheWholePicture() {
    Session s;
    // Each half is a 200 by 100 solid colour; joining two halves side by side gives a 400 by 100
    // picture, 4 to 1 wide.
    auto half = [](std::vector<double> rgb) {
        return vips::VImage::black(200, 100).new_from_image(rgb).cast(VIPS_FORMAT_UCHAR);
    };
    half({0, 0, 255})
        .join(half({255, 0, 0}), VIPS_DIRECTION_HORIZONTAL)
        .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB))
        .write_to_file(QFile::encodeName(s.folder + "/logo.png").constData());
    // A square 500 by 500 job with crop-to-fit and a start offset; the checks below show that the
    // preview follows none of these settings.
    s.job.sizeMode = kMain500;
    s.job.width = 500;
    s.job.height = 500;
    s.job.cropToFit = true;
    s.job.pictureStartX = 40;
    auto dialog = s.open(kChoosePictures, s.folder);
    QVERIFY(WaitForFiles(*dialog, {"logo.png"}));
    auto* image = Control<QLabel>(dialog.get(), "Image1");
    ClickFile(*dialog, "logo.png");
    QTRY_VERIFY(!image->pixmap().isNull());
    const QImage shown = image->pixmap().toImage();
    QVERIFY(shown.width() <= image->width() && shown.height() <= image->height());
    // A fitted preview keeps the 4 to 1 ratio, with up to 4 pixels allowed for rounding, so it is
    // neither squared nor cropped.
    QVERIFY2(std::abs(shown.width() - 4 * shown.height()) <= 4,
             qPrintable(QString("%1 x %2").arg(shown.width()).arg(shown.height())));
    const int y = shown.height() / 2;
    // Sampling one pixel in from each side shows blue on the left edge and red on the right edge,
    // so neither end of the picture was cut away.
    const QColor left = shown.pixelColor(1, y), right = shown.pixelColor(shown.width() - 2, y);
    QVERIFY2(left.blue() > 200 && left.red() < 60, qPrintable(left.name()));
    QVERIFY2(right.red() > 200 && right.blue() < 60, qPrintable(right.name()));
}

void ChooserDialogTest::startFolderThatDoesNotExist() {
    // The empty path is tested as well as a path that does not exist; both make the dialog fall
    // back to the current working folder.
    for (const QString& start : {QStringLiteral("/no/such/folder"), QString()}) {
        Session s;
        auto dialog = s.open(kChooseFolder, start);
        QCOMPARE(dialog->openedFolder(), QDir::currentPath());
        // `openFolder` reports failure on a missing folder and leaves the opened folder as it was.
        QVERIFY(!dialog->openFolder(s.folder + "/missing"));
        QCOMPARE(dialog->openedFolder(), QDir::currentPath());
    }
}

void ChooserDialogTest::shortcutsDrivesAndNewFolder() {
    Session s;
    const QString home = QDir::homePath();
    auto dialog = s.open(kChooseFolder, s.folder);
    auto* drives = Control<QComboBox>(dialog.get(), "Drive1");
    // Drive1 lists both the root and the scratch home folder that `main` set up.
    QVERIFY(drives->findData(QStringLiteral("/")) >= 0);
    QVERIFY(drives->findData(home) >= 0);

    QTest::mouseClick(Control<QPushButton>(dialog.get(), "cmdDir0"), Qt::LeftButton);
    // `main` created Desktop and Documents under the scratch home, so these two shortcuts open
    // them.
    QCOMPARE(dialog->openedFolder(), home + "/Desktop");
    // After the Desktop shortcut the drive box selects home, the entry whose path holds Desktop.
    QCOMPARE(drives->currentData().toString(), home);
    QTest::mouseClick(Control<QPushButton>(dialog.get(), "cmdDir1"), Qt::LeftButton);
    QCOMPARE(dialog->openedFolder(), home + "/Documents");

    drives->setCurrentIndex(drives->findData(QStringLiteral("/")));
    // Picking the root entry in the box opens "/" directly.
    QCOMPARE(dialog->openedFolder(), QStringLiteral("/"));
    // Documents is opened again so that the new folder is made there.
    QTest::mouseClick(Control<QPushButton>(dialog.get(), "cmdDir1"), Qt::LeftButton);

    // "新建" beside an existing 新建文件夹 makes and opens the next name.
    QVERIFY(QDir(home + "/Documents").mkdir(QStringLiteral("新建文件夹")));
    QTest::mouseClick(Control<QPushButton>(dialog.get(), "cmdDirNew"), Qt::LeftButton);
    // An existing folder with the default name pushes the new one to the next name, which carries
    // a " 2" suffix in brackets.
    const QString made = home + QStringLiteral("/Documents/新建文件夹( 2)");
    QVERIFY(QFileInfo(made).isDir());
    QCOMPARE(dialog->openedFolder(), made);
    QTest::mouseClick(Control<QPushButton>(dialog.get(), "cmdOK"), Qt::LeftButton);
    QCOMPARE(dialog->choice().folder, made);
    // OK on the newly made folder both returns it and saves it as sODIR.
    QCOMPARE(s.savedFolder(), made);
}

void ChooserDialogTest::nothingCutOff() {
    Session s;
    auto dialog = s.open(kChooseWatermark, s.folder);
    dialog->setTransparencyVisible(true);
    dialog->setPrompt(QStringLiteral("请选择文件夹(处理好的文件将被保存到该文件夹)。"));
    QCOMPARE(dialog->objectName(), QStringLiteral("frmDlg"));
    QCOMPARE(dialog->windowTitle(), QStringLiteral("文件夹/文件选择对话框"));
    // The dialog is at least 437 by 313 pixels.
    QVERIFY(dialog->width() >= 437 && dialog->height() >= 313);

    const QList<QWidget*> all = dialog->findChildren<QWidget*>();
    for (QWidget* w : all) {
        // Only named widgets that would be visible in the dialog are measured; unnamed helper
        // widgets and hidden parts are skipped.
        if (w->objectName().isEmpty() || !w->isVisibleTo(dialog.get())) continue;
        const QString name = w->objectName();
        // Each widget's geometry must lie fully inside its parent's rectangle.
        QVERIFY2(w->parentWidget()->rect().contains(w->geometry()), qPrintable(name + " lies outside its parent"));
        const QFontMetrics fm(w->font());
        if (auto* button = qobject_cast<QPushButton*>(w)) {
            // Buttons need 10 pixels beyond their text width and 2 beyond the font's line height.
            QVERIFY2(button->width() >= fm.horizontalAdvance(button->text()) + 10, qPrintable(name));
            QVERIFY2(button->height() >= fm.height() + 2, qPrintable(name));
        } else if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty()) {
            // A label must fit its wrapped text at its current width, and its first
            // space-separated word must fit on one line.
            QVERIFY2(label->heightForWidth(label->width()) <= label->height(), qPrintable(name));
            QVERIFY2(fm.horizontalAdvance(label->text().section(' ', 0, 0)) <= label->width(), qPrintable(name));
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            // A group box needs 12 pixels beyond the width of its title.
            QVERIFY2(fm.horizontalAdvance(group->title()) + 12 <= group->width(), qPrintable(name));
            // Below the title, inside the frame.
            for (QWidget* inside : group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                QVERIFY2(group->contentsRect().contains(inside->geometry()), qPrintable(inside->objectName()));
        }
    }
    // Every object name that the tests look up must exist in the dialog, visible or not.
    const QStringList names = {"cmdDir0", "cmdDir1", "cmdDirNew", "Drive1", "Dir1", "File1", "cmdOK", "cmdCancel",
                               "frmSY", "VScroll1", "txtSYAlpha", "Label2", "Frame1", "Image1", "Label1"};
    for (const QString& name : names) QVERIFY2(dialog->findChild<QWidget*>(name), qPrintable(name));
    QCOMPARE(Control<QLabel>(dialog.get(), "Label2")->text(), QStringLiteral("0-完全透明 100-不透明"));
}

// A deep folder is shown at the list's left edge: the list never scrolls
// sideways, names too long for it are shortened at their end and shown whole
// as the tooltip.
void ChooserDialogTest::deepFolderShowsTheStartOfItsName() {
    Session s;
    const QString deep = s.folder + "/一个很长很长的文件夹名字/second-level-folder-with-a-long-name/c/d/e";
    // `mkpath` makes every level of the deep path, the long names included.
    QVERIFY(QDir().mkpath(deep));
    auto dialog = s.open(kChooseFolder, deep);
    auto* tree = Control<QTreeView>(dialog.get(), "Dir1");
    const QPoint at = FolderRow(*dialog, deep);
    QCOMPARE(tree->horizontalScrollBar()->value(), 0);
    // A maximum of 0 means the tree cannot scroll sideways at all, not just that it happens to sit
    // at the left.
    QCOMPARE(tree->horizontalScrollBar()->maximum(), 0);
    auto* model = static_cast<QFileSystemModel*>(tree->model());
    for (const QString& folder : {deep, s.folder + "/一个很长很长的文件夹名字"}) {
        const QRect row = tree->visualRect(model->index(folder));
        // One pixel of slack is allowed past the viewport's width at the right edge.
        QVERIFY2(row.left() >= 0 && row.right() <= tree->viewport()->width() + 1, qPrintable(folder));
    }
    // The help event is sent straight to the viewport at the row's point, the way hovering there
    // would trigger it.
    QHelpEvent help(QEvent::ToolTip, at, tree->viewport()->mapToGlobal(at));
    QApplication::sendEvent(tree->viewport(), &help);
    // `QTRY_COMPARE` retries until the tooltip is shown with the full path in native separators.
    QTRY_COMPARE(QToolTip::text(), QDir::toNativeSeparators(deep));
}

// Adding a folder's pictures: OK on a folder without any says so, naming the
// folder, and the dialog stays open for another choice. The output folder may
// well be empty.
void ChooserDialogTest::okOnAFolderWithoutPictures_data() {
    QTest::addColumn<bool>("picturesRequired");
    // True when choosing a folder whose pictures are to be added; false when choosing the output
    // folder, which needs no pictures.
    QTest::newRow("adding a folder") << true;
    QTest::newRow("the output folder") << false;
}

void ChooserDialogTest::okOnAFolderWithoutPictures() {
    QFETCH(bool, picturesRequired);
    Session s;
    // None of these counts as a picture in the folder itself: notes.txt and scan.jpeg have
    // suffixes the file list leaves out, and the only real picture lies inside the subfolder
    // inner.jpg.
    Touch(s.folder + "/notes.txt");
    Touch(s.folder + "/scan.jpeg");
    QVERIFY(QDir(s.folder).mkdir("inner.jpg"));
    WritePicture(s.folder + "/inner.jpg/deeper.png", 8, 8, {0, 255, 0});
    auto dialog = s.open(kChooseFolder, s.folder);
    dialog->setFilesEnabled(false);
    dialog->setPicturesRequired(picturesRequired);
    auto* ok = Control<QPushButton>(dialog.get(), "cmdOK");
    QStringList said;
    {
        // Every message box shown while this answerer is alive is answered with Ok; its texts are
        // copied out before the block ends.
        BoxAnswerer answerer(QMessageBox::Ok);
        QTest::mouseClick(ok, Qt::LeftButton);
        said = answerer.texts;
    }
    if (!picturesRequired) {
        QVERIFY(said.isEmpty());
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->choice().folder, s.folder);
        return;
    }
    QCOMPARE(said.size(), 1);
    // The one message names the folder and states that it holds no pictures to add.
    QVERIFY2(said[0].contains(s.folder) && said[0].contains("没有可添加的图片"), qPrintable(said[0]));
    QVERIFY(dialog->isVisible());
    // After the refusal nothing is accepted and sODIR is still unset.
    QVERIFY(!dialog->choice().accepted);
    QCOMPARE(s.savedFolder(), QStringLiteral("<none>"));

    // Once it holds a picture, OK takes it.
    WritePicture(s.folder + "/now.gif", 8, 8, {0, 0, 255});
    BoxAnswerer answerer(QMessageBox::Ok);
    QTest::mouseClick(ok, Qt::LeftButton);
    QVERIFY(answerer.texts.isEmpty());
    QVERIFY(!dialog->isVisible());
    QCOMPARE(dialog->choice().folder, s.folder);
    QCOMPARE(s.savedFolder(), s.folder);
}

// The path box names the folder OK takes: not the drive it lies on, not a
// folder only clicked in the list. A typed path opens its folder.
void ChooserDialogTest::pathBoxShowsTheOpenedFolder() {
    Session s;
    QVERIFY(QDir(s.folder).mkpath("sub/inner"));
    const QString sub = s.folder + "/sub";
    auto dialog = s.open(kChooseFolder, s.folder);
    auto* pathBox = Control<QComboBox>(dialog.get(), "Drive1");
    auto* tree = Control<QTreeView>(dialog.get(), "Dir1");
    auto* label = Control<QLabel>(dialog.get(), "Label1");
    // The path box starts on the start folder itself, not on the drive it lies on.
    QCOMPARE(pathBox->currentText(), s.folder);

    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, FolderRow(*dialog, sub));
    QCOMPARE(tree->currentIndex().data().toString(), QStringLiteral("sub"));
    // A single click in the tree highlights "sub" but changes neither the path box nor the label.
    QCOMPARE(pathBox->currentText(), s.folder);
    QCOMPARE(label->text(), QStringLiteral("您选择的是:") + s.folder);

    DoubleClick(tree->viewport(), FolderRow(*dialog, sub));
    // A double click opens "sub", and the path box and the label follow it.
    QCOMPARE(dialog->openedFolder(), sub);
    QCOMPARE(pathBox->currentText(), sub);
    QCOMPARE(label->text(), QStringLiteral("您选择的是:") + sub);

    // Selecting everything first lets the typed path replace the box's text instead of being added
    // to it.
    auto typeAndEnter = [&](const QString& text) {
        pathBox->lineEdit()->selectAll();
        QTest::keyClicks(pathBox->lineEdit(), text);
        QTest::keyClick(pathBox->lineEdit(), Qt::Key_Return);
    };
    typeAndEnter(sub + "/inner");
    QCOMPARE(dialog->openedFolder(), sub + "/inner");
    QCOMPARE(pathBox->currentText(), sub + "/inner");
    QCOMPARE(label->text(), QStringLiteral("您选择的是:") + sub + "/inner");
    // Entering a typed path opens that folder and does not act as OK.
    QVERIFY(dialog->isVisible());
    // A path that does not exist opens nothing, and the box goes back to the opened folder's path.
    typeAndEnter(s.folder + "/no such folder");
    QCOMPARE(dialog->openedFolder(), sub + "/inner");
    QCOMPARE(pathBox->currentText(), sub + "/inner");

    QTest::mouseClick(Control<QPushButton>(dialog.get(), "cmdOK"), Qt::LeftButton);
    QCOMPARE(dialog->choice().folder, sub + "/inner");
}

// A folder opened by a double click stays where it was, open, with its
// sub-folders under it: the list never moves another folder under the pointer.
void ChooserDialogTest::doubleClickedFolderStaysUnderThePointer() {
    Session s;
    // Forty folders, f00 to f39, each with one child folder, so the list is longer than the view
    // and must scroll.
    for (int i = 0; i < 40; ++i) QVERIFY(QDir(s.folder).mkpath(QString("f%1/inside").arg(i, 2, 10, QChar('0'))));
    auto dialog = s.open(kChooseFolder, s.folder);
    auto* tree = Control<QTreeView>(dialog.get(), "Dir1");
    auto* model = static_cast<QFileSystemModel*>(tree->model());
    // The user scrolls until the last folder is at the bottom of the list;
    // the one near the top is far from the middle, where a folder opened
    // elsewhere is brought.
    QTRY_VERIFY(model->rowCount(model->index(s.folder)) == 40);
    tree->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // Brings f39 to the bottom of the view; `FolderRow` then waits until its place has settled.
    tree->scrollTo(model->index(s.folder + "/f39"), QAbstractItemView::PositionAtBottom);
    (void)FolderRow(*dialog, s.folder + "/f39");
    const int rowHeight = tree->visualRect(model->index(s.folder + "/f39")).height();
    // One and a half row heights down from the top is the middle of the second visible row, a
    // folder far from the list's middle.
    const QModelIndex nearTop = tree->indexAt(QPoint(4, rowHeight + rowHeight / 2));
    const QString target = model->filePath(nearTop);
    // Makes sure the row found is one of the f folders and not the start folder or its parent.
    QVERIFY2(QFileInfo(target).fileName().startsWith('f'), qPrintable(target));
    const QPoint at = FolderRow(*dialog, target);
    const int scrolled = tree->verticalScrollBar()->value();

    DoubleClick(tree->viewport(), at);
    QCOMPARE(dialog->openedFolder(), target);
    // Waits until the model has loaded the single "inside" folder under the target.
    QTRY_VERIFY(model->rowCount(model->index(target)) == 1);
    // Lets queued events, such as a pending scroll, run before the view's position is checked.
    QCoreApplication::processEvents();
    QVERIFY(tree->isExpanded(model->index(target)));
    // The scroll position and the row under the pointer are both unchanged after opening the
    // folder.
    QCOMPARE(tree->verticalScrollBar()->value(), scrolled);
    QCOMPARE(tree->indexAt(at), model->index(target));

    // A single click moves nothing either.
    const QPoint other = at + QPoint(0, 2 * rowHeight);
    // Persistent, so that the index still points to the same row if the model changes its rows
    // during the click.
    const QPersistentModelIndex clicked = tree->indexAt(other);
    QVERIFY(clicked.isValid() && clicked != model->index(target));
    const int before = tree->verticalScrollBar()->value();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, other);
    // A single click leaves the scroll position, the row under the point and the opened folder as
    // they were.
    QCOMPARE(tree->verticalScrollBar()->value(), before);
    QCOMPARE(tree->indexAt(other), QModelIndex(clicked));
    QCOMPARE(dialog->openedFolder(), target);
}

int main(int argc, char** argv) {
    // A scratch home folder, so that the desktop and documents shortcuts and
    // new folders stay inside the test.
    QTemporaryDir home;
    // A scratch home that cannot be made ends the run with exit code 1 before any test runs.
    if (!home.isValid()) return 1;
    const QString homePath = QDir(home.path()).canonicalPath();
    // These variables are set before `QApplication` is built, so home-relative paths and config
    // writes all resolve inside the scratch folder.
    qputenv("HOME", QFile::encodeName(homePath));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(homePath + "/.config"));
    // The Desktop and Documents shortcut tests need these two folders to exist.
    QDir(homePath).mkdir("Desktop");
    QDir(homePath).mkdir("Documents");

    QApplication app(argc, argv);
    // The engine must start before the dialogs are tested; if it fails, the run ends with 1.
    if (!StartEngine(argv[0], 1)) return 1;
    ChooserDialogTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "chooser_dialog_test.moc"
