// The text watermark dialog as a user meets it: real widgets on the offscreen
// platform, a real settings file in a scratch folder.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <map>
#include <memory>

#include "platform/settings_keys.h"
#include "platform/settings_store.h"
#include "platform/skins.h"
#include "job/text_watermark_dialog.h"

#include "widget_lookup.h"

using namespace zamo;

namespace {

// A family that is installed besides the default face.
QString InstalledFace() {
    // Opens the text-watermark dialog over a real settings file in a scratch folder and drives it
    // with clicks and key events as a user would, checking captions and layout, how OK validates
    // and stores the sample's text, size and face, the colour controls, Cancel and Esc, the date
    // button and first-click selection. Session owns one opening: a settings store whose observer
    // records each write in order, an owner window whose title and skin the dialog takes up, and
    // the dialog bound to the Session's job and store. MessageCatcher answers the modal boxes OK
    // raises so a click never blocks the test, and samplePaint reads the colours actually painted
    // in the sample.
    const QStringList families = QFontDatabase::families();
    // Known families are tried first so the face is the same on most machines; otherwise any
    // family other than the default will do.
    for (const char* name : {"DejaVu Sans", "DejaVu Serif", "WenQuanYi Micro Hei"}) {
        if (families.contains(QLatin1String(name))) return QLatin1String(name);
    }
    for (const QString& family : families) {
        if (family != TextWatermarkDialog::kDefaultFace) return family;
    }
    // An empty name means only the default face is installed; shownFaceIsStoredPickedFaceIsSampled
    // checks for it.
    return {};
}

// Closes every message box that appears while it lives, recording each one.
class MessageCatcher {
public:
    struct Seen {
        QString title, text;
        QMessageBox::Icon icon;
    };

    MessageCatcher() {
        // A modal box runs its own event loop, which still serves this timer, so boxes are found
        // and accepted while the click that raised them is still in progress.
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(w);
                // Only visible boxes are taken, so a box already accepted is not recorded again.
                if (!box || !box->isVisible()) continue;
                seen.push_back({box->windowTitle(), box->text(), box->icon()});
                box->accept();
            }
        });
        // Polling starts at construction, so the catcher must exist before the click that raises a
        // box.
        timer_.start(5);
    }

    std::vector<Seen> seen;

private:
    QTimer timer_;
};

// One opening of the dialog on a job and a settings file, with every write
// the store makes recorded in order.
struct Session {
    // The dialog edits the Session's own copy of the job, so job shows afterwards what OK or
    // Cancel did.
    explicit Session(const JobSettings& start = {}) : job(start) {
        // dir is declared first, so the folder exists before the store opens its file in it and is
        // removed only after the store is gone.
        store = std::make_unique<SettingsStore>(dir.filePath(QStringLiteral("Zamo.ini")));
        // Every write is recorded with its key and text, so tests compare the exact writes OK
        // makes and prove Cancel makes none.
        store->setWriteObserver([this](const QString& key, const QString& text) { writes.append({key, text}); });
        // Message boxes from the dialog take this title, as okRefusesMissingValues checks.
        owner.setWindowTitle(QStringLiteral("Zamo图片批处理1.0版"));
        ApplySkin(&owner, 16);  // the main window's look, whose style sheet reaches the dialog
        // The owner becomes the dialog's parent; dialog is declared after owner, so it is
        // destroyed first and the owner never deletes it under the unique_ptr.
        dialog = std::make_unique<TextWatermarkDialog>(job, *store, &owner);
        dialog->show();
        // Clicks and viewport grabs need the window on screen, so the run stops if it is never
        // exposed.
        if (!QTest::qWaitForWindowExposed(dialog.get())) qFatal("the dialog was not shown");
    }

    QLineEdit* box(const char* name) const { return Control<QLineEdit>(dialog.get(), name); }
    QComboBox* list(const char* name) const { return Control<QComboBox>(dialog.get(), name); }
    QPlainTextEdit* sample() const { return Control<QPlainTextEdit>(dialog.get(), "txtPre"); }
    // The sample as painted: its backdrop is the colour most of its pixels
    // have, its text the colour farthest from the backdrop (the glyphs' inner
    // pixels; their edges blend into the backdrop).
    std::pair<QColor, QColor> samplePaint() const {
        // grab paints the viewport as the user sees it, style sheet and backdrop included.
        const QImage image = sample()->viewport()->grab().toImage();
        std::map<QRgb, int> counts;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y) | 0xFF000000u];
        // The count starts at -1 so the first colour always replaces it.
        std::pair<QRgb, int> most{0, -1};
        for (const auto& [rgb, n] : counts)
            if (n > most.second) most = {rgb, n};
        const QColor backdrop(most.first);
        // Distance is the sum of the channel differences: pure black against a white backdrop
        // scores 765, the largest possible.
        auto distance = [&](const QColor& c) {
            return std::abs(c.red() - backdrop.red()) + std::abs(c.green() - backdrop.green()) +
                   std::abs(c.blue() - backdrop.blue());
        };
        QColor text = backdrop;
        // Ties keep the colour found first in the map's order.
        for (const auto& [rgb, n] : counts)
            if (distance(QColor(rgb)) > distance(text)) text = QColor(rgb);
        return {text, backdrop};
    }
    QColor sampleColour() const { return samplePaint().first; }
    QColor sampleBackdrop() const { return samplePaint().second; }
    void click(const char* button) const {
        QTest::mouseClick(Control<QAbstractButton>(dialog.get(), button), Qt::LeftButton);
    }
    // Types into a box as a user does: the first click selects the content,
    // so the typing replaces it.
    void type(const char* name, const QString& text) const {
        QLineEdit* b = box(name);
        // The dialog must select the whole content on the first click; otherwise the typing would
        // append, so the run stops.
        QTest::mouseClick(b, Qt::LeftButton);
        QCoreApplication::processEvents();
        if (b->selectedText() != b->text()) qFatal("the first click into %s did not select it", name);
        // Delete clears the selection, since an empty text sends no keys below.
        if (text.isEmpty()) QTest::keyClick(b, Qt::Key_Delete);
        // One key event per character, carrying the character as its text
        // (keyClicks takes Latin-1 only).
        for (const QChar ch : text) {
            QTest::sendKeyEvent(QTest::Press, b, Qt::Key_unknown, QString(ch), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, b, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        }
    }
    // Picks entry `index` of a list with the keyboard, as a user does.
    void pick(const char* name, int index) const {
        QComboBox* l = list(name);
        // Keys make the list react as to a user's pick, which for the face list differs from a
        // change made in code.
        l->setFocus();
        // Home starts from entry 0 whatever is shown, so index presses of Down reach entry index.
        QTest::keyClick(l, Qt::Key_Home);
        for (int i = 0; i < index; ++i) QTest::keyClick(l, Qt::Key_Down);
        // A list that skips or refuses entries stops the run rather than testing the wrong entry.
        if (l->currentIndex() != index) qFatal("could not pick entry %d of %s", index, name);
    }
    QStringList writtenKeys() const {
        // Only the keys in write order, for tests that ignore the texts.
        QStringList keys;
        for (const auto& w : writes) keys.append(w.first);
        return keys;
    }

    // Members are destroyed in reverse: dialog, owner, writes, store, job, and the folder last.
    QTemporaryDir dir;
    JobSettings job;
    std::unique_ptr<SettingsStore> store;
    QList<QPair<QString, QString>> writes;
    QWidget owner;
    std::unique_ptr<TextWatermarkDialog> dialog;
};

// A job from an earlier visit; its colour 0x123456 is not shown on opening, where the sample
// paints black.
JobSettings StoredJob() {
    JobSettings job;
    job.watermarkText = "旧水印";
    job.textSize = 12;
    job.fontName = "宋体";
    job.textColor = 0x123456;
    return job;
}

}  // namespace

class TextWatermarkDialogTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void opensWithTheDesignAndTheJob_data();
    void opensWithTheDesignAndTheJob();
    void nothingIsCutOff();
    void okRefusesMissingValues_data();
    void okRefusesMissingValues();
    void okStoresTheSample_data();
    void okStoresTheSample();
    void untouchedDialogStoresTheDesignText();
    void colours_data();
    void colours();
    void colourIsNotRestoredOnReopening();
    void colourListNamesTheColourInUse();
    void shownFaceIsStoredPickedFaceIsSampled();
    void cancelAndEscape_data();
    void cancelAndEscape();
    void dateReplacesTheText();
    void firstClickSelectsAll_data();
    void firstClickSelectsAll();
};

// Each row gives the job's text, face and size and what the text box, face list and sample must
// show.
void TextWatermarkDialogTest::opensWithTheDesignAndTheJob_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("face");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("shownText");
    QTest::addColumn<QString>("shownFace");
    QTest::addColumn<QString>("sampleText");

    const QString face = InstalledFace();
    const QString design = QStringLiteral("Zamo图片批处理");
    // A fresh job shows the design text; the sample holds it with a trailing line break that the
    // box does not show.
    QTest::newRow("fresh job") << QString() << QString() << 9 << design << TextWatermarkDialog::kDefaultFace
                               << design + QLatin1Char('\n');
    QTest::newRow("stored text, face and size")
        << QStringLiteral("新品上市") << face << 14 << QStringLiteral("新品上市") << face << QStringLiteral("新品上市");
    // A face that is not installed falls back to kDefaultFace in both the list and the sample,
    // while the text still comes from the job.
    QTest::newRow("face not installed") << QStringLiteral("包邮") << QStringLiteral("No Such Face 123") << 20
                                        << QStringLiteral("包邮") << TextWatermarkDialog::kDefaultFace
                                        << QStringLiteral("包邮");
}

void TextWatermarkDialogTest::opensWithTheDesignAndTheJob() {
    QFETCH(QString, text);
    QFETCH(QString, face);
    QFETCH(int, size);
    QFETCH(QString, shownText);
    QFETCH(QString, shownFace);
    QFETCH(QString, sampleText);

    JobSettings job;
    job.watermarkText = text.toStdString();
    job.fontName = face.toStdString();
    job.textSize = size;
    job.textColor = 0x00FF00;  // an earlier visit's colour is not restored
    Session s(job);
    QWidget* d = s.dialog.get();

    // These object names are what Control looks every widget up by.
    QCOMPARE(d->objectName(), QStringLiteral("frmTxtSet"));
    QCOMPARE(d->windowTitle(), QStringLiteral("设置文本水印"));
    QVERIFY(d->isModal());
    const QList<QPair<const char*, QString>> captions = {
        {"cmdToday", "日期"}, {"chkUser", "自定义颜色"}, {"cmdOK", "确定"}, {"cmdNO", "取消"}};
    for (const auto& [name, caption] : captions) QCOMPARE(Control<QAbstractButton>(d, name)->text(), caption);
    QCOMPARE(Control<QGroupBox>(d, "Frame1")->title(), QStringLiteral("参数设置"));
    QCOMPARE(Control<QGroupBox>(d, "Frame2")->title(), QStringLiteral(" 预览 "));
    QStringList labels;
    for (QLabel* label : d->findChildren<QLabel*>()) labels.append(label->text());
    for (const char* caption : {"请根据您的需要设置文字水印的参数。", "文字:", "字体:", "大小:", "颜色:"}) {
        QVERIFY2(labels.contains(QString::fromUtf8(caption)), caption);
    }

    // Box and sample start from the job; the sample's point size is the job's size as a real
    // number.
    QCOMPARE(s.box("txtText")->text(), shownText);
    QCOMPARE(s.sample()->toPlainText(), sampleText);
    QCOMPARE(s.box("txtSize")->text(), QString::number(size));
    QCOMPARE(s.sample()->font().pointSizeF(), double(size));
    QCOMPARE(s.list("cmbFont")->currentText(), shownFace);
    QCOMPARE(s.sample()->font().family(), shownFace);
    QVERIFY(s.list("cmbFont")->findText(TextWatermarkDialog::kDefaultFace) >= 0);
    // The face list holds exactly FaceNames(), the default face among them.
    QCOMPARE(s.list("cmbFont")->count(), TextWatermarkDialog::FaceNames().size());

    QStringList colours;
    for (int i = 0; i < s.list("cmbColor")->count(); ++i) colours.append(s.list("cmbColor")->itemText(i));
    // Six preset colours with black first; the list opens on entry 0 and the sample paints black.
    QCOMPARE(colours, (QStringList{"黑色", "白色", "红色", "黄色", "蓝色", "绿色"}));
    QCOMPARE(s.list("cmbColor")->currentIndex(), 0);
    QCOMPARE(s.sampleColour(), QColor(Qt::black));
    QVERIFY(!Control<QCheckBox>(d, "chkUser")->isChecked());
    // Custom colour is off, so the component boxes show 0 and are disabled.
    for (const char* name : {"txtR", "txtG", "txtB"}) {
        QCOMPARE(s.box(name)->text(), QStringLiteral("0"));
        QVERIFY(!s.box(name)->isEnabled());
    }
    // Opening alone writes nothing to the settings file.
    QVERIFY(s.writes.isEmpty());
}

// Every caption fits its control in the font in use.
void TextWatermarkDialogTest::nothingIsCutOff() {
    Session s(StoredJob());
    for (QWidget* w : s.dialog->findChildren<QWidget*>()) {
        // Only labels, buttons and lists carry captions that can be cut off.
        if (!qobject_cast<QLabel*>(w) && !qobject_cast<QAbstractButton*>(w) && !qobject_cast<QComboBox*>(w)) continue;
        if (!w->isVisible()) continue;
        // A combo's sizeHint grows to its longest entry, which for the face list can be far wider
        // than the dialog, so only its minimum size is required.
        const QSize need = qobject_cast<QComboBox*>(w) ? w->minimumSizeHint() : w->sizeHint();
        QVERIFY2(w->width() >= need.width() && w->height() >= need.height(),
                 qPrintable(w->objectName() + QLatin1Char(' ') + w->property("text").toString()));
        // Each control must also lie wholly inside the dialog.
        QVERIFY2(s.dialog->rect().contains(QRect(w->mapTo(s.dialog.get(), QPoint(0, 0)), w->size())),
                 qPrintable(w->objectName()));
    }
    // The sample must be at least 60 pixels tall.
    QVERIFY(s.sample()->height() >= 60);
}

void TextWatermarkDialogTest::okRefusesMissingValues_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focused");
    // Text is checked before size, so with both empty the text message comes and focus goes to the
    // text box.
    QTest::newRow("no text") << QString() << QStringLiteral("9") << QStringLiteral("文字不能为空！")
                             << QStringLiteral("txtText");
    QTest::newRow("no size") << QStringLiteral("新品") << QString() << QStringLiteral("文字大小不能为空！")
                             << QStringLiteral("txtSize");
    QTest::newRow("neither: text first") << QString() << QString() << QStringLiteral("文字不能为空！")
                                         << QStringLiteral("txtText");
}

void TextWatermarkDialogTest::okRefusesMissingValues() {
    QFETCH(QString, text);
    QFETCH(QString, size);
    QFETCH(QString, message);
    QFETCH(QString, focused);

    const JobSettings start = StoredJob();
    Session s(start);
    // type with an empty text clears the box.
    s.type("txtText", text);
    s.type("txtSize", size);
    // The spy starts after the typing, so any emission it counts comes from OK.
    QSignalSpy sized(s.dialog.get(), &TextWatermarkDialog::textSizeConfirmed);
    {
        MessageCatcher catcher;
        // The catcher accepts the refusal box; the dialog stays open with focus on the empty box,
        // and job, file and signal stay untouched.
        s.click("cmdOK");
        QCOMPARE(catcher.seen.size(), size_t(1));
        QCOMPARE(catcher.seen[0].text, message);
        QCOMPARE(catcher.seen[0].icon, QMessageBox::Critical);
        // Refusals are Critical boxes titled with the owner window's title.
        QCOMPARE(catcher.seen[0].title, s.owner.windowTitle());
    }
    QVERIFY(s.dialog->isVisible());
    QCOMPARE(s.dialog->focusWidget(), s.box(focused.toLatin1().constData()));
    QVERIFY(s.job == start);
    QVERIFY(s.writes.isEmpty());
    QCOMPARE(sized.count(), 0);
}

void TextWatermarkDialogTest::okStoresTheSample_data() {
    QTest::addColumn<QString>("size");
    QTest::addColumn<double>("samplePoints");
    QTest::addColumn<int>("stored");
    // Sizes are rounded half to even when stored: 10.5 to 10, 11.5 to 12, and 12.6 up to 13. A
    // text that is no number, or zero, leaves the sample at the stored 12, which is then stored.
    QTest::newRow("whole") << QStringLiteral("16") << 16.0 << 16;
    QTest::newRow("10.5 to even 10") << QStringLiteral("10.5") << 10.5 << 10;
    QTest::newRow("11.5 to even 12") << QStringLiteral("11.5") << 11.5 << 12;
    QTest::newRow("12.6 up") << QStringLiteral("12.6") << 12.6 << 13;
    QTest::newRow("not a number keeps the sample") << QStringLiteral("大") << 12.0 << 12;
    QTest::newRow("zero keeps the sample") << QStringLiteral("0") << 12.0 << 12;
}

void TextWatermarkDialogTest::okStoresTheSample() {
    QFETCH(QString, size);
    QFETCH(double, samplePoints);
    QFETCH(int, stored);

    const JobSettings start = StoredJob();  // size 12
    Session s(start);
    const QString face = InstalledFace();
    // Picking with keys changes the sample face, and OK stores it.
    s.pick("cmbFont", s.list("cmbFont")->findText(face));
    s.type("txtText", QStringLiteral("新品上市"));
    s.type("txtSize", size);
    s.pick("cmbColor", 2);  // 红色
    // The sample shows the typed size without rounding.
    QCOMPARE(s.sample()->font().pointSizeF(), samplePoints);

    QSignalSpy sized(s.dialog.get(), &TextWatermarkDialog::textSizeConfirmed);
    QSignalSpy off(s.dialog.get(), &TextWatermarkDialog::textWatermarkSwitchedOff);
    s.click("cmdOK");

    // OK accepts and closes the dialog.
    QCOMPARE(s.dialog->result(), int(QDialog::Accepted));
    QVERIFY(!s.dialog->isVisible());
    JobSettings expected = start;
    expected.watermarkText = "新品上市";
    expected.textSize = stored;
    // Red is stored as 0x0000FF: colours keep red in the low byte and blue in the high byte.
    expected.textColor = 0x0000FF;
    expected.fontName = face.toStdString();
    QVERIFY(s.job == expected);

    // OK writes exactly three keys, text, size and face, in that order; the colour goes onto the
    // job but is not written.
    const QList<QPair<QString, QString>> writes = {
        {key::sText, QStringLiteral("新品上市")}, {key::iSize, QString::number(stored)}, {key::sFont, face}};
    QCOMPARE(s.writes, writes);
    QCOMPARE(sized.count(), 1);
    // textSizeConfirmed carries the stored, rounded size as text.
    QCOMPARE(sized.at(0).at(0).toString(), QString::number(stored));
    // OK does not switch the text watermark off.
    QCOMPARE(off.count(), 0);

    // What lies on disk reads back through a fresh store.
    SettingsStore reread(s.store->fileName());
    QCOMPARE(reread.readText(key::sText), QStringLiteral("新品上市"));
    QCOMPARE(reread.readNumber(key::iSize), std::optional<int>(stored));
    QCOMPARE(reread.readText(key::sFont), face);
}

// The sample's own text is what is stored: on a fresh job that is the design
// text with its line break, even though the text box shows it without one.
void TextWatermarkDialogTest::untouchedDialogStoresTheDesignText() {
    // A Session with no job opens on the design text, size 9 and the default face.
    Session s;
    s.click("cmdOK");
    QCOMPARE(s.dialog->result(), int(QDialog::Accepted));
    QCOMPARE(QString::fromStdString(s.job.watermarkText), QStringLiteral("Zamo图片批处理\n"));
    QCOMPARE(s.job.textSize, 9);
    QCOMPARE(QString::fromStdString(s.job.fontName), TextWatermarkDialog::kDefaultFace);
    // Colour 0 is black.
    QCOMPARE(s.job.textColor, 0u);
    QCOMPARE(s.writtenKeys(), (QStringList{key::sText, key::iSize, key::sFont}));
}

void TextWatermarkDialogTest::colours_data() {
    QTest::addColumn<int>("preset");  // picked first; -1 none
    QTest::addColumn<bool>("custom");
    QTest::addColumn<QStringList>("components");
    QTest::addColumn<QColor>("sample");
    QTest::addColumn<uint>("stored");

    const QStringList none;
    // Blue sits in the high byte: yellow (255, 255, 0) stores 0x00FFFF and (10, 128, 255) stores
    // 0xFF800A.
    QTest::newRow("白色") << 1 << false << none << QColor(255, 255, 255) << 0xFFFFFFu;
    QTest::newRow("黄色") << 3 << false << none << QColor(255, 255, 0) << 0x00FFFFu;
    QTest::newRow("蓝色") << 4 << false << none << QColor(0, 0, 255) << 0xFF0000u;
    QTest::newRow("绿色") << 5 << false << none << QColor(0, 255, 0) << 0x00FF00u;
    // Components above 255 are held at 255, so 300, 0, 0 is pure red.
    QTest::newRow("300,0,0 is pure red") << -1 << true << QStringList{"300", "0", "0"} << QColor(255, 0, 0)
                                         << 0x0000FFu;
    QTest::newRow("components over a preset") << 3 << true << QStringList{"10", "128", "255"}
                                              << QColor(10, 128, 255) << 0xFF800Au;
    // Each box typed applies the three boxes at once; a box that holds no
    // usable component leaves the colour the earlier boxes gave.
    QTest::newRow("a negative component keeps the colour")
        << 4 << true << QStringList{"200", "-5", "0"} << QColor(200, 0, 0) << 0x0000C8u;
    // Traced: after 红色, R=0 and G=50 give (0, 50, 0); 蓝 is no number, so the colour stays (0, 50,
    // 0) and stores 0x003200.
    QTest::newRow("a word keeps the colour") << 2 << true << QStringList{"0", "50", "蓝"} << QColor(0, 50, 0)
                                             << 0x003200u;
}

void TextWatermarkDialogTest::colours() {
    QFETCH(int, preset);
    QFETCH(bool, custom);
    QFETCH(QStringList, components);
    QFETCH(QColor, sample);
    QFETCH(uint, stored);

    Session s(StoredJob());
    if (preset >= 0) s.pick("cmbColor", preset);
    if (custom) {
        // Custom colour is switched on by a click before the component boxes are enabled.
        auto* chkUser = Control<QCheckBox>(s.dialog.get(), "chkUser");
        QTest::mouseClick(chkUser, Qt::LeftButton);
        QVERIFY(chkUser->isChecked());
        const char* names[] = {"txtR", "txtG", "txtB"};
        for (int i = 0; i < 3; ++i) {
            QVERIFY(s.box(names[i])->isEnabled());
            // Boxes are typed in R, G, B order, each typing applying all three.
            s.type(names[i], components[i]);
        }
        // The preset list stays usable while custom colour is on.
        QVERIFY(s.list("cmbColor")->isEnabled());
    }
    QCOMPARE(s.sampleColour(), sample);
    // Light text gets a dark backdrop, so that white and yellow stay readable.
    const int luma = (299 * sample.red() + 587 * sample.green() + 114 * sample.blue()) / 1000;
    // Traced: yellow gives (299·255 + 587·255)/1000 = 225, above 140, so its backdrop must be
    // dark; blue gives 114·255/1000 = 29, so its backdrop stays light.
    QCOMPARE(s.sampleBackdrop().lightness() < 128, luma > 140);
    s.click("cmdOK");
    // OK stores the colour the sample shows, and still writes only the three keys.
    QCOMPARE(s.job.textColor, std::uint32_t(stored));
    QCOMPARE(s.writtenKeys(), (QStringList{key::sText, key::iSize, key::sFont}));
}

// The list never names a colour the sample does not have: a custom colour
// shows as "自定义", one that an entry gives shows as that entry.
void TextWatermarkDialogTest::colourListNamesTheColourInUse() {
    Session s(StoredJob());
    QComboBox* list = s.list("cmbColor");
    // Starting from red shows that the custom colour replaces a preset.
    s.pick("cmbColor", 2);  // 红色
    s.click("chkUser");
    s.type("txtR", "0");
    s.type("txtG", "200");
    s.type("txtB", "0");
    QCOMPARE(s.sampleColour(), QColor(0, 200, 0));
    // A colour that no entry gives shows 自定义 in the list.
    QCOMPARE(list->currentText(), QString("自定义"));
    // setText updates the colour as typing does; at (255, 255, 0) the list names 黄色 again.
    s.box("txtR")->setText("255");
    s.box("txtG")->setText("255");
    QCOMPARE(list->currentText(), QString("黄色"));
    // Showing 自定义 adds no seventh entry.
    QCOMPARE(list->count(), 6);
    // B=9 makes (255, 255, 9), which no entry gives.
    s.box("txtB")->setText("9");
    QCOMPARE(list->currentText(), QString("自定义"));
    s.pick("cmbColor", 1);  // 白色 takes over from the custom colour
    QCOMPARE(s.sampleColour(), QColor(Qt::white));
    QCOMPARE(list->count(), 6);
    s.click("cmdOK");
    // OK stores the white the last pick gave.
    QCOMPARE(s.job.textColor, 0xFFFFFFu);
}

void TextWatermarkDialogTest::colourIsNotRestoredOnReopening() {
    // The first opening picks 红色 and stores it on the job.
    Session first(StoredJob());
    first.pick("cmbColor", 2);
    first.click("cmdOK");
    QCOMPARE(first.job.textColor, 0x0000FFu);

    // Reopening on that job still paints black and stores 0 unless a colour is picked again.
    Session again(first.job);
    QCOMPARE(again.sampleColour(), QColor(Qt::black));
    again.click("cmdOK");
    QCOMPARE(again.job.textColor, 0u);
}

// Showing a face in the list (as opening does) leaves the sample's face;
// picking one changes it. OK stores the face the list shows either way.
void TextWatermarkDialogTest::shownFaceIsStoredPickedFaceIsSampled() {
    const QString face = InstalledFace();
    QVERIFY(!face.isEmpty());
    {
        Session s(StoredJob());
        // The sample starts on kDefaultFace for the stored job.
        QCOMPARE(s.sample()->font().family(), TextWatermarkDialog::kDefaultFace);
        // setCurrentText changes the list without a user pick, so the sample keeps its face, yet
        // OK stores the face the list shows.
        s.list("cmbFont")->setCurrentText(face);
        QCOMPARE(s.sample()->font().family(), TextWatermarkDialog::kDefaultFace);
        s.click("cmdOK");
        QCOMPARE(QString::fromStdString(s.job.fontName), face);
    }
    {
        Session s(StoredJob());
        // A keyboard pick changes the sample's family while its point size stays at the job's 12.
        s.pick("cmbFont", s.list("cmbFont")->findText(face));
        QCOMPARE(s.sample()->font().family(), face);
        QCOMPARE(s.sample()->font().pointSizeF(), 12.0);  // the size stays
    }
}

void TextWatermarkDialogTest::cancelAndEscape_data() {
    QTest::addColumn<bool>("cancel");
    QTest::newRow("取消") << true;
    QTest::newRow("Esc in the text box") << false;
}

void TextWatermarkDialogTest::cancelAndEscape() {
    QFETCH(bool, cancel);

    const JobSettings start = StoredJob();
    Session s(start);
    s.type("txtText", QStringLiteral("改过的文字"));
    s.type("txtSize", QStringLiteral("30"));
    s.pick("cmbColor", 2);
    QSignalSpy off(s.dialog.get(), &TextWatermarkDialog::textWatermarkSwitchedOff);
    QSignalSpy sized(s.dialog.get(), &TextWatermarkDialog::textSizeConfirmed);

    // Cancel and Esc both reject and hide the dialog, but only Cancel also clears the job's text
    // and emits textWatermarkSwitchedOff.
    if (cancel) s.click("cmdNO");
    else QTest::keyClick(s.box("txtText"), Qt::Key_Escape);

    QVERIFY(!s.dialog->isVisible());
    QCOMPARE(s.dialog->result(), int(QDialog::Rejected));
    JobSettings expected = start;
    if (cancel) expected.watermarkText.clear();  // Cancel switches the text watermark off
    QVERIFY(s.job == expected);
    QCOMPARE(off.count(), cancel ? 1 : 0);
    QCOMPARE(sized.count(), 0);
    QVERIFY(s.writes.isEmpty());
    // Nothing was written, so the settings file was never created.
    QVERIFY(!QFile::exists(s.store->fileName()));
}

void TextWatermarkDialogTest::dateReplacesTheText() {
    Session s(StoredJob());
    const QDate today = QDate::currentDate();
    // Clicking 日期 replaces the stored text.
    s.click("cmdToday");
    // Year, month and day are plain numbers without zero padding, each followed by 年, 月 or 日; the
    // box and the sample both take it.
    const QString expected =
        QStringLiteral("%1年%2月%3日").arg(today.year()).arg(today.month()).arg(today.day());
    QCOMPARE(s.box("txtText")->text(), expected);
    QCOMPARE(s.sample()->toPlainText(), expected);
}

void TextWatermarkDialogTest::firstClickSelectsAll_data() {
    QTest::addColumn<QString>("box");
    // Every text box in the dialog, the three colour components included.
    for (const char* name : {"txtText", "txtSize", "txtR", "txtG", "txtB"}) QTest::newRow(name) << QString(name);
}

void TextWatermarkDialogTest::firstClickSelectsAll() {
    QFETCH(QString, box);
    Session s(StoredJob());
    // Custom colour is switched on first so the component boxes accept clicks.
    QTest::mouseClick(Control<QCheckBox>(s.dialog.get(), "chkUser"), Qt::LeftButton);
    QLineEdit* b = s.box(box.toLatin1().constData());
    // deselect leaves no selection, so any selection afterwards comes from the click.
    b->setText(QStringLiteral("123"));
    b->deselect();

    // The click lands 4 pixels in at mid-height, inside the text area.
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(4, b->height() / 2));
    QCoreApplication::processEvents();
    QCOMPARE(b->selectedText(), QStringLiteral("123"));

    // Later clicks place the caret; they select nothing.
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(4, b->height() / 2));
    QCoreApplication::processEvents();
    QCOMPARE(b->selectedText(), QString());
    // A third click shows that select-all does not come back on alternate clicks.
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(4, b->height() / 2));
    QCoreApplication::processEvents();
    QCOMPARE(b->selectedText(), QString());
}

// QTEST_MAIN creates the QApplication the widgets need, and the moc include below supplies the
// test class's slot table.
QTEST_MAIN(TextWatermarkDialogTest)
#include "text_watermark_dialog_test.moc"
