#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "platform/qt_translations.h"

using namespace zamo;

// Qt's standard dialogs speak Chinese once its own translations are loaded,
// whatever the system locale.
class QtTranslationsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QVERIFY(LoadQtChineseTranslations(*QCoreApplication::instance())); }

    void messageBoxButtons() {
        QMessageBox box(QMessageBox::Question, "Zamo", "?", QMessageBox::Ok | QMessageBox::Cancel);
        QCOMPARE(box.button(QMessageBox::Ok)->text(), QString("确定"));
        QCOMPARE(box.button(QMessageBox::Cancel)->text(), QString("取消"));
        QMessageBox yesNo(QMessageBox::Question, "Zamo", "?", QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(yesNo.button(QMessageBox::Yes)->text().remove('&'), QString("是(Y)"));
    }

    void saveFileDialogButtons() {
        QFileDialog dialog(nullptr, "保存任务...");
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        const auto* buttons = dialog.findChild<QDialogButtonBox*>();
        QVERIFY(buttons != nullptr);
        QCOMPARE(buttons->button(QDialogButtonBox::Save)->text().remove('&'), QString("保存(S)"));
        QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), QString("取消"));
    }
};

QTEST_MAIN(QtTranslationsTest)
#include "qt_translations_test.moc"
