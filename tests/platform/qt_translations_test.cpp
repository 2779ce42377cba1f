/*
 * Checks that once LoadQtChineseTranslations has run, Qt's message boxes and non-native file
 * dialogs show Chinese button texts. It also checks that UseInterfaceLocale makes the save
 * dialog's file list show folder types and dates in Chinese. MissingQtText supplies a string under
 * the QAbstractFileIconProvider context and gives an empty string for QFileDialog. initTestCase
 * loads the translations once, before every other test, and each later test depends on that load.
 */
#include <QAbstractProxyModel>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "platform/file_dialog.h"
#include "platform/qt_translations.h"

using namespace zamo;

// Qt's standard dialogs speak Chinese once its own translations are loaded,
// whatever the system locale, and write dates the Chinese way.
class QtTranslationsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every later test reads translated texts, so a failed load stops the suite here.
    void initTestCase() { QVERIFY(LoadQtChineseTranslations(*QCoreApplication::instance())); }

    void messageBoxButtons() {
        QMessageBox box(QMessageBox::Question, "Zamo", "?", QMessageBox::Ok | QMessageBox::Cancel);
        QCOMPARE(box.button(QMessageBox::Ok)->text(), QString("确定"));
        QCOMPARE(box.button(QMessageBox::Cancel)->text(), QString("取消"));
        QMessageBox yesNo(QMessageBox::Question, "Zamo", "?", QMessageBox::Yes | QMessageBox::No);
        // The ampersand is stripped before comparing, so only the visible text with its (Y) hint
        // counts.
        QCOMPARE(yesNo.button(QMessageBox::Yes)->text().remove('&'), QString("是(Y)"));
    }

    void saveFileDialogButtons() {
        QFileDialog dialog(nullptr, "保存任务...");
        // Only Qt's own dialog has a QDialogButtonBox child to inspect; a native dialog would not
        // have one.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        const auto* buttons = dialog.findChild<QDialogButtonBox*>();
        QVERIFY(buttons != nullptr);
        QCOMPARE(buttons->button(QDialogButtonBox::Save)->text().remove('&'), QString("保存(S)"));
        QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), QString("取消"));
    }

    // The save dialog's list: a folder's type and a file's date in Chinese,
    // whatever the system's locale.
    void saveFileDialogListIsChinese() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("任务"));
        QFile file(dir.filePath("a.ini"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // The default locale must already be Chinese here, and the name of the third month serves
        // as the probe.
        QCOMPARE(QLocale().monthName(3), QString("三月"));
        QFileDialog dialog(nullptr, "保存任务...", dir.path());
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        UseInterfaceLocale(dialog);
        auto* files = dialog.findChild<QFileSystemModel*>();
        QVERIFY(files != nullptr);
        // QFileSystemModel fills itself in the background, so the test waits until both entries
        // have appeared.
        QTRY_VERIFY(files->index(dir.filePath("a.ini")).isValid() && files->index(dir.filePath("任务")).isValid());
        // What the dialog's list shows: its model as the dialog's proxy gives it.
        const QAbstractProxyModel* shown = dialog.proxyModel();
        QVERIFY(shown != nullptr);
        const QModelIndex folder = shown->mapFromSource(files->index(dir.filePath("任务")));
        // Column 2 of QFileSystemModel is the type and column 3 the date modified; both are read
        // through the proxy, as the list shows them.
        QCOMPARE(shown->data(folder.siblingAtColumn(2)).toString(), QString("文件夹"));
        const QString date =
            shown->data(shown->mapFromSource(files->index(dir.filePath("a.ini"))).siblingAtColumn(3)).toString();
        // Any Latin letter would mean that an English month name or an AM/PM marker leaked into
        // the date.
        QVERIFY2(!date.isEmpty() && !date.contains(QRegularExpression("[A-Za-z]")), qPrintable(date));
        // The folder type's text is supplied under the icon provider's context only; asking under
        // QFileDialog gives nothing.
        QCOMPARE(MissingQtText("QAbstractFileIconProvider", "Folder"), QString("文件夹"));
        QCOMPARE(MissingQtText("QFileDialog", "Folder"), QString());
    }
};

QTEST_MAIN(QtTranslationsTest)
#include "qt_translations_test.moc"
