// The options dialog as a user meets it: real widgets on the offscreen
// platform, a real settings file in a scratch folder.

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "shell/app_settings.h"
#include "shell/options_dialog.h"
#include "platform/settings_store.h"

#include "widget_lookup.h"

using namespace zamo;

namespace {

// Object names of the eight check boxes; the tests loop over them to check each sits inside
// Frame1, to check the first-run state, and to click every box.
const char* const kCheckBoxes[] = {"chkJQ",      "chkAutoODir", "chkAutoURL", "chkShowURL", "chkShowURLPic",
                                   "chkSaveErr", "chkNewVer",   "chkShowToday"};

// The twelve keys of the dialog in the order OK writes them.
const QStringList kSavedKeys = {"iJPGQ",     "iSlideTime", "bAutoODir",  "bAutoURL",
                                "bShowURL",  "bShowURLPic", "bSaveErr",  "bPicJQ",
                                "bShowToday", "bNewVer",   "iXCutMode", "iYCutMode"};

// The [Options] lines of the file as they lie on disk; any other line is
// recorded under its own text so that a comparison shows it.
QMap<QString, QString> OptionsOnDisk(const QString& path) {
    // A QMap keeps its keys sorted, so comparing two of these maps ignores the order of the lines
    // in the file; if a key appears twice, only its last value is kept.
    QMap<QString, QString> lines;
    QFile file(path);
    // A file that cannot be opened, such as one never written, gives an empty map rather than a
    // failure, so the caller's comparison reports every key that is missing.
    if (!file.open(QIODevice::ReadOnly)) return lines;
    // SkipEmptyParts drops the empty piece after the final newline and any blank lines, so neither
    // of them shows up as a stray key.
    const QStringList all = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& line : all) {
        // The section header is the only line that is dropped; any other line without '=', such as
        // another header, is kept under the marker value.
        if (line == QLatin1String("[Options]")) continue;
        // The line is split at the first '=', so "a=b=c" gives key "a" with value "b=c".
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0) lines.insert(line, QStringLiteral("<not a key>"));
        else lines.insert(line.left(eq), line.mid(eq + 1));
    }
    // Returns the map built from the file's lines.
    return lines;
}

// One process start: a settings file (absent when `ini` is empty), the copies
// read from it, and a dialog opened on them.
struct Session {
    // The file is written before the store is built, so the store and LoadSettings see its
    // contents; with the default empty `ini` no file exists, which is the first-run case.
    explicit Session(const QByteArray& ini = {}) {
        // The members, including the scratch folder, are built before this body runs, so dir
        // already exists here; the folder and file are deleted when the Session goes.
        path = dir.filePath(QStringLiteral("Zamo.ini"));
        if (!ini.isEmpty()) {
            QFile file(path);
            // A failed open skips the write, and the Session goes on as if no file were given.
            if (file.open(QIODevice::WriteOnly)) file.write(ini);
        }
        // The store lives on the heap with a stable address, because each dialog from open() keeps
        // a reference to it.
        store = std::make_unique<SettingsStore>(path);
        // Fills app and job from the store; the OK test expects app.lastFolder to end up equal to
        // this folder's path.
        LoadSettings(*store, dir.path(), app, job);
    }
    // Each call builds a new dialog on the same store and copies, so a test can close one dialog
    // and reopen another to see what the first left behind.
    std::unique_ptr<OptionsDialog> open() {
        auto dialog = std::make_unique<OptionsDialog>(*store, app, job);
        // show() rather than exec() keeps the test in control, so it can click and then check
        // isVisible() and result() after the dialog closes itself.
        dialog->show();
        return dialog;
    }

    // The scratch folder that holds the settings file; it is declared first so it exists before
    // the lines that use it.
    QTemporaryDir dir;
    // The full path of the settings file inside dir.
    QString path;
    // Owned by the Session; the dialogs write through it when OK is pressed.
    std::unique_ptr<SettingsStore> store;
    // The copies the dialog reads when it opens and overwrites on OK; tests set them directly
    // before open() to feed odd values.
    AppSettings app;
    JobSettings job;
};

// Clicks the indicator, as a user does: a box stretched by the layout does
// not react to clicks in the blank beyond its caption.
void Click(QAbstractButton* button) {
    // QTest clicks at a widget's centre by default; for a check or radio box that is stretched
    // wide, that point can fall in the blank area, so these boxes are clicked 8 px in, at
    // mid-height, where the indicator sits.
    const QPoint at = qobject_cast<QPushButton*>(button) != nullptr ? button->rect().center()
                                                                   : QPoint(8, button->height() / 2);
    QTest::mouseClick(button, Qt::LeftButton, {}, at);
}

}  // namespace

// Each slot builds its own Session and dialog, so no settings, file or widget state carries from
// one test to the next.
class OptionsDialogTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // One row per control, named after it: the object name to find and the exact text it must
    // show.
    void controlsCarryTheirNamesAndCaptions_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        // Eighteen rows: two captions, the chkJQ box, six radio options, the seven other check
        // boxes and the two push buttons.
        const char* rows[][2] = {
            {"Label1", "输出JPG图片质量(0-100,图片质量越好所占空间越大):"},
            {"Label2", "幻灯片播放时图片切换时间间隔(1-30秒):"},
            {"chkJQ", "图片缩放不合比例时剪切图片(不选则拉伸图片)。"},
            {"Option1", "左优先"}, {"Option2", "中间优先"}, {"Option3", "右优先"},
            {"Option4", "上优先"}, {"Option5", "中间优先"}, {"Option6", "下优先"},
            {"chkAutoODir", "处理结束后自动打开输出目录查看处理好的图片。"},
            {"chkAutoURL", "上传结束后自动打开PicURL.htm查看上传好的图片。"},
            {"chkShowURL", "PicURL.htm输出网络图片地址。"},
            {"chkShowURLPic", "PicURL.htm输出并显示网络图片。"},
            {"chkSaveErr", "输出错误记录。"},
            {"chkNewVer", "软件启动时自动检测新版本。"},
            {"chkShowToday", "软件启动时显示广告。"},
            {"cmdOK", "确定"}, {"cmdNO", "取消"},
        };
        // Names are ASCII, so Latin-1 is enough; the captions are UTF-8 literals, so this source
        // file has to stay UTF-8 for them to compare equal.
        for (const auto& row : rows) QTest::newRow(row[0]) << QString::fromLatin1(row[0]) << QString::fromUtf8(row[1]);
    }
    void controlsCarryTheirNamesAndCaptions() {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        Session s;
        auto dialog = s.open();
        // findChild searches the whole tree, so controls nested inside group boxes are found too.
        QWidget* w = dialog->findChild<QWidget*>(name);
        QVERIFY2(w != nullptr, qPrintable(name));
        // Only labels and buttons carry a caption here; a control that turns into any other widget
        // type fails the row.
        if (auto* label = qobject_cast<QLabel*>(w)) QCOMPARE(label->text(), caption);
        else if (auto* button = qobject_cast<QAbstractButton*>(w)) QCOMPARE(button->text(), caption);
        else QFAIL("neither a label nor a button");
    }

    // Checks the dialog's frame, its group boxes and the ranges of the two scroll bars.
    void dialogFrameAndGroups() {
        Session s;
        auto dialog = s.open();
        // The object name, the title and modality belong to the dialog itself.
        QCOMPARE(dialog->objectName(), QStringLiteral("frmOption"));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("选项"));
        QVERIFY(dialog->isModal());
        auto* frame1 = Control<QGroupBox>(dialog.get(), "Frame1");
        QCOMPARE(frame1->title(), QStringLiteral("根据你的需要设置下列参数"));
        // Because cmdOK is the default button, Return accepts the dialog; enterPressesOk relies on
        // this.
        QVERIFY(Control<QPushButton>(dialog.get(), "cmdOK")->isDefault());
        for (const char* name : kCheckBoxes) QVERIFY(frame1->isAncestorOf(Control<QWidget>(dialog.get(), name)));
        // The push buttons sit outside the group, so the check box loop above cannot pass just
        // because everything is inside Frame1.
        QVERIFY(!frame1->isAncestorOf(Control<QWidget>(dialog.get(), "cmdOK")));

        auto* hsQuality = Control<QScrollBar>(dialog.get(), "hsOpt_0");
        auto* hsSlide = Control<QScrollBar>(dialog.get(), "hsOpt_1");
        QCOMPARE(hsQuality->orientation(), Qt::Horizontal);
        // Both bars start at 1, not 0, so a copy of 0 lies outside the range; the tests for
        // out-of-range copies and for a stored quality of 300 depend on this.
        QCOMPARE(hsQuality->minimum(), 1);
        QCOMPARE(hsQuality->maximum(), 100);
        QCOMPARE(hsSlide->minimum(), 1);
        QCOMPARE(hsSlide->maximum(), 30);

        // Option1..3 and Option4..6 are two groups: choosing in one leaves the other.
        auto* frame2 = Control<QWidget>(dialog.get(), "Frame2");
        // Qt's auto-exclusive radio buttons only exclude siblings with the same parent, so placing
        // Option4..6 under Frame2 is what splits them from Option1..3.
        for (const char* name : {"Option4", "Option5", "Option6"})
            QVERIFY(frame2->isAncestorOf(Control<QWidget>(dialog.get(), name)));
        // From the defaults Option2 and Option4, these clicks must each move only the choice
        // within their own group.
        Click(Control<QRadioButton>(dialog.get(), "Option3"));
        Click(Control<QRadioButton>(dialog.get(), "Option6"));
        QVERIFY(Control<QRadioButton>(dialog.get(), "Option3")->isChecked());
        QVERIFY(Control<QRadioButton>(dialog.get(), "Option6")->isChecked());
        // Option2 and Option4 are the first-run choices; both clearing shows that each click
        // landed in its own group and not the other.
        QVERIFY(!Control<QRadioButton>(dialog.get(), "Option2")->isChecked());
        QVERIFY(!Control<QRadioButton>(dialog.get(), "Option4")->isChecked());
    }

    // An empty store: the copies hold the defaults, and the dialog shows them.
    void firstRunShowsTheDefaults() {
        // No ini is given, so the copies come from the store's defaults.
        Session s;
        auto dialog = s.open();
        // Each bar's value and its number label both read the default: 80 for quality and 3 for
        // the interval.
        QCOMPARE(Control<QScrollBar>(dialog.get(), "hsOpt_0")->value(), 80);
        QCOMPARE(Control<QLabel>(dialog.get(), "lblOpt_0")->text(), QStringLiteral("80"));
        QCOMPARE(Control<QScrollBar>(dialog.get(), "hsOpt_1")->value(), 3);
        QCOMPARE(Control<QLabel>(dialog.get(), "lblOpt_1")->text(), QStringLiteral("3"));
        QVERIFY(Control<QRadioButton>(dialog.get(), "Option2")->isChecked());  // 中间优先
        QVERIFY(Control<QRadioButton>(dialog.get(), "Option4")->isChecked());  // 上优先
        for (const char* name : kCheckBoxes) {
            auto* box = Control<QCheckBox>(dialog.get(), name);
            // On first run every box is checked except chkSaveErr.
            QCOMPARE(box->isChecked(), QByteArray(name) != "chkSaveErr");
            QVERIFY2(box->isEnabled(), name);
        }
        // Opening the dialog and reading from it wrote nothing, so the file is still absent.
        QVERIFY(!QFile::exists(s.path));
    }

    // Copies outside a control's reach leave the design state: quality 80,
    // interval 1, 中间优先 and 上优先.
    void copiesOutsideTheRangesKeepTheDesignValues_data() {
        // The first four columns are the copies fed in; the last four are what the dialog must
        // show for them.
        QTest::addColumn<int>("quality");
        QTest::addColumn<int>("slide");
        QTest::addColumn<int>("xCut");
        QTest::addColumn<int>("yCut");
        QTest::addColumn<int>("shownQuality");
        QTest::addColumn<int>("shownSlide");
        QTest::addColumn<QString>("xOption");
        QTest::addColumn<QString>("yOption");
        // Quality 0 and interval 0 are below 1, and x 3 and y -1 lie outside 0..2, so all four
        // keep their design values; the interval shows 1 here, not the default 3.
        QTest::newRow("all refused") << 0 << 0 << 3 << -1 << 80 << 1 << "Option2" << "Option4";
        // Values just past the maxima of 100 and 30, and cut modes past 2, are refused in the same
        // way.
        QTest::newRow("above the ranges") << 101 << 31 << 7 << 9 << 80 << 1 << "Option2" << "Option4";
        // The x mode maps 0, 1, 2 to Option1, 2, 3, and the y mode maps to Option4, 5, 6; y 0 is
        // Option4, which is also the design choice.
        QTest::newRow("all taken, low ends") << 1 << 1 << 0 << 0 << 1 << 1 << "Option1" << "Option4";
        // The upper ends are accepted: quality 100, interval 30, Option3 and Option6.
        QTest::newRow("all taken, high ends") << 100 << 30 << 2 << 2 << 100 << 30 << "Option3" << "Option6";
        QTest::newRow("middles") << 55 << 12 << 1 << 1 << 55 << 12 << "Option2" << "Option5";
    }
    void copiesOutsideTheRangesKeepTheDesignValues() {
        QFETCH(int, quality);
        QFETCH(int, slide);
        QFETCH(int, xCut);
        QFETCH(int, yCut);
        QFETCH(int, shownQuality);
        QFETCH(int, shownSlide);
        QFETCH(QString, xOption);
        QFETCH(QString, yOption);
        Session s;
        // The copies are set after LoadSettings has run, overriding what it read, and before
        // open() so the dialog starts from them.
        s.job.jpegQuality = quality;
        s.app.iSlideTime = slide;
        s.job.xCutMode = xCut;
        s.job.yCutMode = yCut;
        auto dialog = s.open();
        QCOMPARE(Control<QScrollBar>(dialog.get(), "hsOpt_0")->value(), shownQuality);
        QCOMPARE(Control<QLabel>(dialog.get(), "lblOpt_0")->text(), QString::number(shownQuality));
        QCOMPARE(Control<QScrollBar>(dialog.get(), "hsOpt_1")->value(), shownSlide);
        QCOMPARE(Control<QLabel>(dialog.get(), "lblOpt_1")->text(), QString::number(shownSlide));
        // The expected option names are ASCII, so Latin-1 gives the same bytes.
        QVERIFY(Control<QRadioButton>(dialog.get(), xOption.toLatin1().constData())->isChecked());
        QVERIFY(Control<QRadioButton>(dialog.get(), yOption.toLatin1().constData())->isChecked());
    }

    // Each check box shows its own copy; an off bAutoURL greys the two boxes
    // that depend on it as soon as the dialog opens.
    void checkBoxesFollowTheirCopies() {
        Session s;
        // Designated initializers must follow the order the fields are declared in; fields not
        // named here keep their defaults.
        s.app = AppSettings{.bNewVer = false, .bShowToday = true, .iSlideTime = 3, .bAutoODir = false,
                            .bAutoURL = false, .bShowURL = true, .bShowURLPic = false};
        // chkJQ shows cropToFit and chkSaveErr shows saveErrorLog, as the expected map below
        // confirms.
        s.job.cropToFit = false;
        s.job.saveErrorLog = true;
        auto dialog = s.open();
        // chkShowURL is checked and still greyed below: its value and whether it is enabled are
        // separate things.
        const QMap<QString, bool> expected = {
            {"chkJQ", false},     {"chkAutoODir", false}, {"chkAutoURL", false}, {"chkShowURL", true},
            {"chkShowURLPic", false}, {"chkSaveErr", true}, {"chkNewVer", false}, {"chkShowToday", true}};
        for (auto it = expected.begin(); it != expected.end(); ++it)
            QVERIFY2(Control<QCheckBox>(dialog.get(), it.key().toLatin1().constData())->isChecked() == it.value(),
                     qPrintable(it.key()));
        // bAutoURL being off disables both dependent boxes as soon as the dialog opens, before any
        // click.
        QVERIFY(!Control<QCheckBox>(dialog.get(), "chkShowURL")->isEnabled());
        QVERIFY(!Control<QCheckBox>(dialog.get(), "chkShowURLPic")->isEnabled());
        // Turning chkAutoURL on enables the two boxes again straight away, with no OK needed.
        Click(Control<QCheckBox>(dialog.get(), "chkAutoURL"));
        QVERIFY(Control<QCheckBox>(dialog.get(), "chkShowURL")->isEnabled());
        QVERIFY(Control<QCheckBox>(dialog.get(), "chkShowURLPic")->isEnabled());
    }

    // The label follows a value once it is set, not while the thumb is dragged.
    void valueLabelFollowsTheSetValue() {
        // Traces quality from 80 through 40, 41, 42 and 41 down to 1, checking the label at each
        // step.
        Session s;
        auto dialog = s.open();
        auto* bar = Control<QScrollBar>(dialog.get(), "hsOpt_0");
        auto* label = Control<QLabel>(dialog.get(), "lblOpt_0");
        // With the slider held down, the position moves to 40 while the label must still read 80.
        bar->setSliderDown(true);
        bar->setSliderPosition(40);
        QCOMPARE(label->text(), QStringLiteral("80"));
        // Releasing the slider commits 40 as the value, and only then does the label change.
        bar->setSliderDown(false);
        QCOMPARE(bar->value(), 40);
        QCOMPARE(label->text(), QStringLiteral("40"));
        // The arrow key moves by one step: 40 becomes 41.
        QTest::keyClick(bar, Qt::Key_Right);
        QCOMPARE(bar->value(), 41);
        QCOMPARE(label->text(), QStringLiteral("41"));
        // A click 3 px from the right end hits the bar's right arrow button: 41 becomes 42.
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() - 3, bar->height() / 2));  // right arrow
        QCOMPARE(bar->value(), 42);
        QCOMPARE(label->text(), QStringLiteral("42"));
        // A click at the left end hits the left arrow: 42 goes back to 41.
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(2, bar->height() / 2));  // left arrow
        QCOMPARE(label->text(), QStringLiteral("41"));
        // Home jumps to the minimum, 1.
        QTest::keyClick(bar, Qt::Key_Home);
        QCOMPARE(label->text(), QStringLiteral("1"));
    }

    // Changes every kind of control, presses OK, then checks the writes, the redraw signal, the
    // file and both copies.
    void okSetsTheCopiesAndWritesTheTwelveKeysInOrder() {
        Session s;
        auto dialog = s.open();
        QStringList writes;
        // Records each store write as "key=value" in call order; the file itself cannot show that
        // order, since OptionsOnDisk returns a sorted map.
        s.store->setWriteObserver([&](const QString& k, const QString& v) { writes << k + "=" + v; });
        QStringList writesAtRedraw;
        bool visibleAtRedraw = false;
        // Takes a snapshot of the writes and of visibility when the redraw signal fires, to place
        // that signal after the last write and before the dialog hides.
        connect(dialog.get(), &OptionsDialog::redrawRequested, this, [&] {
            writesAtRedraw = writes;
            visibleAtRedraw = dialog->isVisible();
        });
        QSignalSpy redraws(dialog.get(), &OptionsDialog::redrawRequested);

        // End puts each bar at its maximum, so quality becomes 100 and the interval 30.
        QTest::keyClick(Control<QScrollBar>(dialog.get(), "hsOpt_0"), Qt::Key_End);
        QTest::keyClick(Control<QScrollBar>(dialog.get(), "hsOpt_1"), Qt::Key_End);
        // Each click flips a first-run value: chkAutoODir, chkShowURL, chkJQ and chkNewVer go from
        // on to off, and chkSaveErr from off to on; the untouched boxes stay on.
        for (const char* name : {"chkAutoODir", "chkShowURL", "chkSaveErr", "chkJQ", "chkNewVer"})
            Click(Control<QCheckBox>(dialog.get(), name));
        // Option1 gives x mode 0 and Option6 gives y mode 2.
        Click(Control<QRadioButton>(dialog.get(), "Option1"));
        Click(Control<QRadioButton>(dialog.get(), "Option6"));
        // Editing controls writes nothing; only OK touches the store.
        QVERIFY(writes.isEmpty());
        Click(Control<QPushButton>(dialog.get(), "cmdOK"));

        // This is kSavedKeys in order with the values traced from the clicks above; for example,
        // bPicJQ=0 comes from chkJQ being turned off.
        const QStringList expected = {"iJPGQ=100",  "iSlideTime=30", "bAutoODir=0",  "bAutoURL=1",
                                      "bShowURL=0", "bShowURLPic=1", "bSaveErr=1",   "bPicJQ=0",
                                      "bShowToday=1", "bNewVer=0",   "iXCutMode=0",  "iYCutMode=2"};
        QCOMPARE(writes, expected);
        QCOMPARE(redraws.count(), 1);
        // The snapshot already holds all twelve writes, so the signal is emitted only after the
        // last one.
        QCOMPARE(writesAtRedraw, expected);  // the redraw comes after the last write
        QVERIFY(visibleAtRedraw);            // and before the dialog closes
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QVERIFY(!dialog->isVisible());

        QMap<QString, QString> onDisk;
        // Splitting at the first '=' turns each expected line into the key and value that
        // OptionsOnDisk produces, so the file must hold exactly these twelve keys.
        for (const QString& line : expected) onDisk.insert(line.section('=', 0, 0), line.section('=', 1));
        QCOMPARE(OptionsOnDisk(s.path), onDisk);

        // The expected copy spells out every field, including the folder that LoadSettings set, so
        // a field that changed unexpectedly would fail the comparison.
        const AppSettings expectedApp{.bNewVer = false, .bShowToday = true, .iSlideTime = 30,
                                      .bAutoODir = false, .bAutoURL = true, .bShowURL = false,
                                      .bShowURLPic = true, .lastFolder = s.dir.path()};
        QVERIFY(s.app == expectedApp);
        QCOMPARE(s.job.jpegQuality, 100);
        QCOMPARE(s.job.cropToFit, false);
        QCOMPARE(s.job.saveErrorLog, true);
        QCOMPARE(s.job.xCutMode, 0);
        QCOMPARE(s.job.yCutMode, 2);
    }

    // Return sent to a check box falls through to the dialog's default button, cmdOK.
    void enterPressesOk() {
        Session s;
        auto dialog = s.open();
        QSignalSpy redraws(dialog.get(), &OptionsDialog::redrawRequested);
        QTest::keyClick(Control<QCheckBox>(dialog.get(), "chkJQ"), Qt::Key_Return);
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QCOMPARE(redraws.count(), 1);
        // QMap::keys() comes back sorted, so the expected key list is sorted to match.
        QCOMPARE(OptionsOnDisk(s.path).keys(), [] { QStringList k = kSavedKeys; k.sort(); return k; }());
    }

    // Runs the same test for both ways of cancelling: the cmdNO button and the Escape key.
    void cancelChangesNothing_data() {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("取消") << false;
        QTest::newRow("Esc") << true;
    }
    void cancelChangesNothing() {
        QFETCH(bool, byEscape);
        // The file holds an unrelated key, so the byte comparison below catches any rewrite of the
        // file, even one that kept the same [Options] values.
        Session s("[Options]\nFtpPSW=pw\n");
        const AppSettings appBefore = s.app;
        const JobSettings jobBefore = s.job;
        // The lambda keeps the QFile's scope short and gives the file's bytes before any dialog
        // opens.
        const QByteArray fileBefore = [&] { QFile f(s.path); f.open(QIODevice::ReadOnly); return f.readAll(); }();
        {
            // The dialog is destroyed at the end of this block, before the copies and the file are
            // checked and a new dialog is opened.
            auto dialog = s.open();
            QSignalSpy redraws(dialog.get(), &OptionsDialog::redrawRequested);
            // Home, End, clicking every box and two new options change every control, so any leak
            // of a change would show below.
            QTest::keyClick(Control<QScrollBar>(dialog.get(), "hsOpt_0"), Qt::Key_Home);
            QTest::keyClick(Control<QScrollBar>(dialog.get(), "hsOpt_1"), Qt::Key_End);
            for (const char* name : kCheckBoxes) Click(Control<QCheckBox>(dialog.get(), name));
            Click(Control<QRadioButton>(dialog.get(), "Option3"));
            Click(Control<QRadioButton>(dialog.get(), "Option5"));
            // Escape sent to a QDialog rejects it, just as the cancel button does.
            if (byEscape) QTest::keyClick(dialog.get(), Qt::Key_Escape);
            else Click(Control<QPushButton>(dialog.get(), "cmdNO"));
            QCOMPARE(dialog->result(), int(QDialog::Rejected));
            QVERIFY(!dialog->isVisible());
            // Cancelling does not ask for a redraw.
            QCOMPARE(redraws.count(), 0);
        }
        // The copies compare equal as whole objects, so no single field was changed.
        QVERIFY(s.app == appBefore);
        QVERIFY(s.job == jobBefore);
        QFile f(s.path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), fileBefore);

        // A dialog reopened on the same copies shows the first-run values again: 80, 3, Option2,
        // Option4, chkSaveErr off and chkAutoURL on.
        auto reopened = s.open();
        QCOMPARE(Control<QScrollBar>(reopened.get(), "hsOpt_0")->value(), 80);
        QCOMPARE(Control<QScrollBar>(reopened.get(), "hsOpt_1")->value(), 3);
        QVERIFY(Control<QRadioButton>(reopened.get(), "Option2")->isChecked());
        QVERIFY(Control<QRadioButton>(reopened.get(), "Option4")->isChecked());
        QVERIFY(!Control<QCheckBox>(reopened.get(), "chkSaveErr")->isChecked());
        QVERIFY(Control<QCheckBox>(reopened.get(), "chkAutoURL")->isChecked());
    }

    // Greyed boxes keep their values, and OK saves them all the same.
    void autoUrlOffGreysTheTwoPageBoxesWhichAreStillSaved() {
        // From the first-run state, the test turns chkShowURLPic off and then chkAutoURL off.
        Session s;
        auto dialog = s.open();
        auto* showUrl = Control<QCheckBox>(dialog.get(), "chkShowURL");
        auto* showUrlPic = Control<QCheckBox>(dialog.get(), "chkShowURLPic");
        // chkShowURLPic starts checked, so this click turns it off before chkAutoURL greys it.
        Click(showUrlPic);
        Click(Control<QCheckBox>(dialog.get(), "chkAutoURL"));
        QVERIFY(!showUrl->isEnabled());
        QVERIFY(!showUrlPic->isEnabled());
        // Being greyed does not change a box's value: chkShowURL keeps on and chkShowURLPic keeps
        // off.
        QVERIFY(showUrl->isChecked());
        QVERIFY(!showUrlPic->isChecked());
        Click(Control<QPushButton>(dialog.get(), "cmdOK"));
        const QMap<QString, QString> onDisk = OptionsOnDisk(s.path);
        // The values of the greyed boxes are still written, exactly as they read.
        QCOMPARE(onDisk.value("bAutoURL"), QStringLiteral("0"));
        QCOMPARE(onDisk.value("bShowURL"), QStringLiteral("1"));
        QCOMPARE(onDisk.value("bShowURLPic"), QStringLiteral("0"));
        QCOMPARE(s.app.bShowURL, true);
        QCOMPARE(s.app.bShowURLPic, false);
    }

    // 300 does not fit the quality's 8 bits: the copy starts at 0, the scroll
    // bar refuses 0 and keeps 80, and OK stores 80.
    void storedQuality300BecomesEightyOnOk() {
        // The file holds only this key; every other setting falls back to its default.
        Session s("[Options]\niJPGQ=300\n");
        // The copy already holds 0 before any dialog exists.
        QCOMPARE(s.job.jpegQuality, 0);
        auto dialog = s.open();
        // The bar's minimum is 1, so it shows its design value of 80 for the 0.
        QCOMPARE(Control<QScrollBar>(dialog.get(), "hsOpt_0")->value(), 80);
        QCOMPARE(Control<QLabel>(dialog.get(), "lblOpt_0")->text(), QStringLiteral("80"));
        Click(Control<QPushButton>(dialog.get(), "cmdOK"));
        // OK writes what the bar holds, so both the file and the copy end at 80.
        QCOMPARE(OptionsOnDisk(s.path).value("iJPGQ"), QStringLiteral("80"));
        QCOMPARE(s.job.jpegQuality, 80);
    }

    // Every caption is shown whole inside the dialog, which is at least the
    // design's client area and grows with a larger font.
    void noCaptionIsCut_data() {
        // A pixel size of 0 leaves the application font as it is.
        QTest::addColumn<int>("pixelSize");
        QTest::newRow("default font") << 0;
        QTest::newRow("12 px") << 12;
        QTest::newRow("20 px") << 20;
    }
    void noCaptionIsCut() {
        QFETCH(int, pixelSize);
        // The application font is set before the dialog is built, so its widgets take the larger
        // font when they are created; it is put back right after, so later tests run with the
        // normal font.
        const QFont saved = QApplication::font();
        if (pixelSize > 0) {
            QFont font = saved;
            font.setPixelSize(pixelSize);
            QApplication::setFont(font);
        }
        Session s;
        auto dialog = s.open();
        QApplication::setFont(saved);
        // Waiting until the window is exposed lets the layout give every widget its final geometry
        // before it is measured.
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));

        // The dialog is never smaller than its design client area, whatever the font.
        QVERIFY(dialog->width() >= OptionsDialog::kClientWidth);
        QVERIFY(dialog->height() >= OptionsDialog::kClientHeight);
        const QRect client = dialog->rect();
        QList<QWidget*> shown;
        for (QLabel* w : dialog->findChildren<QLabel*>()) shown << w;
        for (QAbstractButton* w : dialog->findChildren<QAbstractButton*>()) shown << w;
        // The floor of twenty counts two captions, two value labels, eight boxes, six options and
        // two buttons.
        QVERIFY(shown.size() >= 2 + 2 + 8 + 6 + 2);
        for (QWidget* w : shown) {
            const QString what = w->objectName();
            // A width below the size hint would cut the text; the minimum size hint is used for
            // height.
            QVERIFY2(w->width() >= w->sizeHint().width(), qPrintable(what));
            QVERIFY2(w->height() >= w->minimumSizeHint().height(), qPrintable(what));
            // Maps the widget's rectangle into dialog coordinates; that rectangle must lie inside
            // the dialog's own rectangle.
            const QRect inDialog(w->mapTo(dialog.get(), QPoint(0, 0)), w->size());
            QVERIFY2(client.contains(inDialog), qPrintable(what));
        }
        auto* frame1 = Control<QGroupBox>(dialog.get(), "Frame1");
        // The group box title must fit across the box at the current font.
        QVERIFY(frame1->width() >= frame1->fontMetrics().horizontalAdvance(frame1->title()));
        // At 20 px the dialog must grow wider than its design client width.
        if (pixelSize == 20) QVERIFY(dialog->width() > OptionsDialog::kClientWidth);
    }
};

// QTEST_MAIN creates the application object and runs every private slot; the moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(OptionsDialogTest)
#include "options_dialog_test.moc"
