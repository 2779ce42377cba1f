// The settings store on real INI files in scratch folders, and the start-up
// reading of every setting into its copy.

#include <QDir>
#include <QFile>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <memory>
#include <optional>

#include "shell/app_settings.h"
#include "platform/settings_keys.h"
#include "platform/settings_store.h"

using namespace zamo;

namespace {

// The folder passed to every text read and to LoadSettings; the table below expects it back as the
// default of sODIR, so changing it means changing that row too.
const QString kProgramFolder = QStringLiteral("/opt/zamo");

// Every key with the value an empty store yields, as the text it would be written as.
struct ExpectedDefault {
    // The name as it stands in the INI file, and the name FindSettingDef is asked for.
    const char* key;
    SettingType type;
    // The text ReadAsText renders: "1" or "0" for a flag, plain decimal for a number, the text
    // itself for a text key.
    const char* value;
};
// One row per key: keyTableHoldsExactlyTheTwentyKeys compares this list with kSettingDefs both
// ways, and emptyStoreYieldsDefaults makes one data row from each entry, so a key added to the
// store needs a row here with its default.
const ExpectedDefault kExpectedDefaults[] = {
    {"bNewVer", SettingType::Flag, "1"},       {"bShowToday", SettingType::Flag, "1"},
    {"sODIR", SettingType::Text, "/opt/zamo"}, {"sText", SettingType::Text, ""},
    {"iSize", SettingType::Int16, "9"},        {"sFont", SettingType::Text, "宋体"},
    {"iJPGQ", SettingType::UInt8, "80"},       {"iSlideTime", SettingType::Int16, "3"},
    {"bPicJQ", SettingType::Flag, "1"},        {"bAutoODir", SettingType::Flag, "1"},
    {"bAutoURL", SettingType::Flag, "1"},      {"bShowURL", SettingType::Flag, "1"},
    {"bShowURLPic", SettingType::Flag, "1"},   {"bSaveErr", SettingType::Flag, "0"},
    {"iXCutMode", SettingType::Int16, "1"},    {"iYCutMode", SettingType::Int16, "0"},
    {"FtpName", SettingType::Text, ""},        {"FtpUser", SettingType::Text, ""},
    {"FtpPSW", SettingType::Text, ""},         {"FtpDir", SettingType::Text, ""},
};

// What a read of `key` gives, as text; nullopt when the read fails.
std::optional<QString> ReadAsText(const SettingsStore& store, const char* key) {
    // The definition is dereferenced without a null check, so `key` must be in kSettingDefs; the
    // keys given here come from kExpectedDefaults or from rows built on its keys.
    switch (FindSettingDef(key)->type) {
    case SettingType::Flag:
        // True is rendered "1" and false "0", the same texts as the table, so a stored "2" that
        // reads as on comes out as "1".
        if (auto v = store.readFlag(key)) return *v ? QStringLiteral("1") : QStringLiteral("0");
        return std::nullopt;
    case SettingType::Int16:
    case SettingType::UInt8:
        // Both widths share readNumber, and the range check happens in the store; here the value
        // is only printed in decimal, so a stored "012" comes out as "12".
        if (auto v = store.readNumber(key)) return QString::number(*v);
        return std::nullopt;
    case SettingType::Text:
        return store.readText(key, kProgramFolder);
    }
    // Reached only if the type matches none of the cases above.
    return std::nullopt;
}

// A failed QVERIFY here only returns from this helper; the failure is recorded and the calling
// test goes on to fail on the missing content.
void WriteFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The bytes go to disk unchanged, so a test can store text that is no number, or raw UTF-8,
    // exactly as a hand-edited file would hold it.
    file.write(content);
}

// The lines of the file as they are on disk.
QStringList FileLines(const QString& path) {
    QFile file(path);
    // A missing or unreadable file gives an empty list, which the caller's comparison then
    // reports.
    if (!file.open(QIODevice::ReadOnly)) return {};
    // SkipEmptyParts drops the empty piece after the final newline and any blank line between
    // groups, so only lines with content are compared.
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Returns the rights of `path` as a number, e.g. 0600 for a file its owner alone may read and
// write, or -1 when stat fails.
int ModeBits(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return -1;
    // The mask 07777 drops the file-type bits of st_mode, so a folder and a file compare against
    // the same kind of number, such as 0700.
    return static_cast<int>(st.st_mode & 07777);
}

}  // namespace

// Each slot is a Qt Test case; init runs before each of them and before every data row, so no case
// sees a file left by another.
class SettingsStoreTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A fresh folder for every test and every row.
    void init() {
        // Replacing the pointer deletes the previous QTemporaryDir, which removes its folder and
        // files, before a new empty folder is made.
        dirHolder_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dirHolder_->isValid());
    }

    // Sets would hide a repeated key, so the count of 20 is checked besides the equality, and the
    // type of each key is checked too.
    void keyTableHoldsExactlyTheTwentyKeys() {
        QSet<QString> inTable;
        for (const SettingDef& def : kSettingDefs)
            inTable.insert(QString::fromUtf8(def.key.data(), def.key.size()));
        QSet<QString> expected;
        for (const ExpectedDefault& e : kExpectedDefaults) {
            expected.insert(QString::fromUtf8(e.key));
            QVERIFY2(FindSettingDef(e.key) != nullptr, e.key);
            QVERIFY2(FindSettingDef(e.key)->type == e.type, e.key);
        }
        QCOMPARE(inTable, expected);
        QCOMPARE(inTable.size(), 20);
        // A name outside the table must give nullptr rather than some other definition.
        QVERIFY(FindSettingDef("iQuality") == nullptr);
    }

    void emptyStoreYieldsDefaults_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        // The row is named by the key, so a failing row says which default is wrong.
        for (const ExpectedDefault& e : kExpectedDefaults)
            QTest::newRow(e.key) << QString::fromUtf8(e.key) << QString::fromUtf8(e.value);
    }
    void emptyStoreYieldsDefaults() {
        QFETCH(QString, key);
        QFETCH(QString, expected);
        // The folder is new and empty, so no file exists here and every read has to fall back to
        // its default.
        const QString path = dir().filePath(QStringLiteral("Zamo.ini"));
        const SettingsStore store(path);
        const std::optional<QString> got = ReadAsText(store, key.toUtf8().constData());
        QVERIFY(got.has_value());
        QCOMPARE(*got, expected);
        QVERIFY(!QFile::exists(path));  // reading never creates the file
    }

    // The default stands only for an absent key; a stored text that is not a
    // number of the key's width fails the read.
    void storedTextIsConvertedWithinTheKeysWidth_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("expected");  // null: the read fails
        // A default-constructed QString is null; expected.isNull() below picks out the rows built
        // from it as reads that must fail.
        const QString fails;
        QTest::newRow("quality 300") << "iJPGQ" << QByteArray("300") << fails;
        QTest::newRow("quality -1") << "iJPGQ" << QByteArray("-1") << fails;
        // 256 is one past the top of UInt8 and fails while 255 passes; the rows below draw the
        // same edge for Int16 at 32767 and -32768.
        QTest::newRow("quality 256") << "iJPGQ" << QByteArray("256") << fails;
        QTest::newRow("quality 255") << "iJPGQ" << QByteArray("255") << "255";
        QTest::newRow("quality 0") << "iJPGQ" << QByteArray("0") << "0";
        QTest::newRow("quality 100") << "iJPGQ" << QByteArray("100") << "100";
        QTest::newRow("size abc") << "iSize" << QByteArray("abc") << fails;
        QTest::newRow("size 70000") << "iSize" << QByteArray("70000") << fails;
        QTest::newRow("size 32768") << "iSize" << QByteArray("32768") << fails;
        QTest::newRow("size 32767") << "iSize" << QByteArray("32767") << "32767";
        QTest::newRow("size -32768") << "iSize" << QByteArray("-32768") << "-32768";
        QTest::newRow("size -32769") << "iSize" << QByteArray("-32769") << fails;
        QTest::newRow("size empty") << "iSize" << QByteArray("") << fails;
        QTest::newRow("size 3.5") << "iSize" << QByteArray("3.5") << fails;
        // A leading zero is read as decimal, not octal: "012" gives 12.
        QTest::newRow("size 012") << "iSize" << QByteArray("012") << "12";
        QTest::newRow("slide 45") << "iSlideTime" << QByteArray("45") << "45";
        QTest::newRow("cut mode 7") << "iXCutMode" << QByteArray("7") << "7";
        QTest::newRow("flag 0") << "bNewVer" << QByteArray("0") << "0";
        // A flag is read as a number: 2 counts as on, while text and a number as large as 99999
        // fail.
        QTest::newRow("flag 2") << "bSaveErr" << QByteArray("2") << "1";
        QTest::newRow("flag text") << "bPicJQ" << QByteArray("yes") << fails;
        QTest::newRow("flag 99999") << "bAutoURL" << QByteArray("99999") << fails;
        // A text key takes stored digits as text, with no width check.
        QTest::newRow("text number") << "sText" << QByteArray("300") << "300";
        QTest::newRow("text empty") << "sFont" << QByteArray("") << "";
        QTest::newRow("folder") << "sODIR" << QByteArray("/home/u/pics") << "/home/u/pics";
    }
    void storedTextIsConvertedWithinTheKeysWidth() {
        QFETCH(QString, key);
        QFETCH(QByteArray, stored);
        QFETCH(QString, expected);
        const QString path = dir().filePath(QStringLiteral("Zamo.ini"));
        // One [Options] line holding only this key; the contains check proves the key is present,
        // so a failed read is a conversion failure and not an absent key falling back to its
        // default.
        WriteFile(path, "[Options]\n" + key.toUtf8() + "=" + stored + "\n");
        const SettingsStore store(path);
        QVERIFY(store.contains(key.toUtf8().constData()));
        const std::optional<QString> got = ReadAsText(store, key.toUtf8().constData());
        if (expected.isNull()) {
            // On an unexpected success the message shows what was read.
            QVERIFY2(!got.has_value(), qPrintable(got.value_or(QString())));
        } else {
            QVERIFY(got.has_value());
            QCOMPARE(*got, expected);
        }
    }

    void writesNumbersAndFlagsAsPlainDecimalText() {
        const QString path = dir().filePath(QStringLiteral("Zamo.ini"));
        SettingsStore store(path);
        QVERIFY(store.writeNumber(key::iJPGQ, 100));
        QVERIFY(store.writeNumber(key::iSlideTime, 7));
        QVERIFY(store.writeNumber(key::iXCutMode, 0));
        QVERIFY(store.writeNumber(key::iSize, -12));
        QVERIFY(store.writeFlag(key::bPicJQ, true));
        QVERIFY(store.writeFlag(key::bSaveErr, false));
        // The expected lines follow key order, uppercase before lowercase, not the order of the
        // writes above; numbers and flags appear as bare decimal text.
        QVERIFY(store.writeText(key::FtpPSW, QStringLiteral("pw 01")));

        // On disk at once, while the store is still open.
        QCOMPARE(FileLines(path),
                 (QStringList{"[Options]", "FtpPSW=pw 01", "bPicJQ=1", "bSaveErr=0", "iJPGQ=100",
                              "iSize=-12", "iSlideTime=7", "iXCutMode=0"}));
    }

    // 300 and -1 lie outside UInt8, 40000 outside Int16; the other calls use the wrong kind for
    // the key or a key outside the table, and each must be refused.
    void refusesKeysOutsideTheTableAndValuesOutsideTheWidth() {
        const QString path = dir().filePath(QStringLiteral("Zamo.ini"));
        SettingsStore store(path);
        QVERIFY(!store.writeNumber(key::iJPGQ, 300));
        QVERIFY(!store.writeNumber(key::iJPGQ, -1));
        QVERIFY(!store.writeNumber(key::iSize, 40000));
        QVERIFY(!store.writeNumber(key::sText, 5));
        QVERIFY(!store.writeFlag(key::iJPGQ, true));
        QVERIFY(!store.writeText(key::bNewVer, QStringLiteral("1")));
        QVERIFY(!store.writeText("Extra", QStringLiteral("x")));
        // No write was accepted, so the file must never have been made.
        QVERIFY(!QFile::exists(path));
    }

    // Each row holds characters an INI file could read differently from how they were written:
    // commas, a leading @, quotes, a semicolon, backslashes, a line break, blanks at both ends,
    // and nothing at all.
    void textsComeBackExactlyAsWritten_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("chinese") << QStringLiteral("宋体");
        QTest::newRow("commas") << QStringLiteral("a, b,c");
        QTest::newRow("at sign") << QStringLiteral("@Invalid()");
        QTest::newRow("quotes and semicolon") << QStringLiteral("\"x\"; y=z");
        QTest::newRow("backslashes") << QStringLiteral("C:\\pics\\新建\\");
        QTest::newRow("two lines") << QStringLiteral("第一行\r\n第二行");
        QTest::newRow("blanks around") << QStringLiteral("  x  ");
        QTest::newRow("empty") << QString();
    }
    void textsComeBackExactlyAsWritten() {
        QFETCH(QString, text);
        const QString path = dir().filePath(QStringLiteral("Zamo.ini"));
        {
            // The store is closed at the end of this block, so the text has to come back from disk
            // through a new store and not from the first one's memory.
            SettingsStore store(path);
            QVERIFY(store.writeText(key::sText, text));
        }
        const SettingsStore reopened(path);
        QVERIFY(reopened.contains(key::sText));
        QCOMPARE(reopened.readText(key::sText), text);
    }

    void fileIsOwnerOnlyAndItsFolderIsMade() {
        // Neither folder level exists yet; the first write has to create both.
        const QString path = dir().filePath(QStringLiteral("a/b/Zamo.ini"));
        SettingsStore store(path);
        // With a mask of 0 the modes checked below come from the store itself and not from the
        // process mask; the old mask is restored at once so later cases run under it.
        const mode_t oldMask = ::umask(0);
        const bool written = store.writeText(key::FtpPSW, QStringLiteral("secret"));
        ::umask(oldMask);
        QVERIFY(written);
        QVERIFY(QFileInfo(path).isFile());
        QCOMPARE(ModeBits(dir().filePath(QStringLiteral("a"))), 0700);
        QCOMPARE(ModeBits(dir().filePath(QStringLiteral("a/b"))), 0700);
        QCOMPARE(ModeBits(path), 0600);
        // The second write must leave 0600 on the new file too.
        QVERIFY(store.writeText(key::FtpUser, QStringLiteral("me")));  // the file is replaced
        QCOMPARE(ModeBits(path), 0600);
    }

    void openRightsOfAnOlderFileAreNarrowed() {
        const QString path = dir().filePath(QStringLiteral("Zamo.ini"));
        WriteFile(path, "[Options]\nFtpPSW=old\n");
        // The older file is readable by others; one write of an unrelated flag must narrow it to
        // 0600 and keep the FtpPSW value it held.
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0644) == 0);
        SettingsStore store(path);
        QVERIFY(store.writeFlag(key::bNewVer, false));
        QCOMPARE(ModeBits(path), 0600);
        QCOMPARE(store.readText(key::FtpPSW), QStringLiteral("old"));
    }

    void writeObserverSeesEachWriteInOrder() {
        SettingsStore store(dir().filePath(QStringLiteral("Zamo.ini")));
        QStringList seen;
        // The observer receives the key and the value as the text written for it.
        store.setWriteObserver([&](const QString& k, const QString& v) { seen << k + "=" + v; });
        store.writeNumber(key::iYCutMode, 2);
        store.writeNumber(key::iJPGQ, 999);  // refused: not reported
        store.writeFlag(key::bShowURL, false);
        // Entries come in the order of accepted writes, the flag false as "0".
        QCOMPARE(seen, (QStringList{"iYCutMode=2", "bShowURL=0"}));
    }

    void defaultStoreIsThePerUserIniFile() {
        // Test mode points QStandardPaths at test locations, so the user's real settings are not
        // touched; only the end of the path is checked, since its front depends on the platform.
        QStandardPaths::setTestModeEnabled(true);
        const SettingsStore store;
        QVERIFY2(store.fileName().endsWith(QStringLiteral("/Zamo/Zamo.ini")), qPrintable(store.fileName()));
    }

    void firstRunLoadsEveryDefault() {
        const SettingsStore store(dir().filePath(QStringLiteral("Zamo.ini")));
        AppSettings app;
        JobSettings job;
        // Filled with other values first: after loading, textColor and watermarkText come back 0
        // and empty, saveErrorLog takes the store's off, and renamePrefix, which is not a stored
        // key, keeps "Keep_".
        job.textColor = 0x123456;
        job.watermarkText = "old";
        job.renamePrefix = "Keep_";
        job.saveErrorLog = true;  // the store's default replaces it
        LoadSettings(store, kProgramFolder, app, job);

        // Fields not named here take their default member initializers.
        const AppSettings expectedApp{.bNewVer = true,
                                      .bShowToday = true,
                                      .iSlideTime = 3,
                                      .bAutoODir = true,
                                      .bAutoURL = true,
                                      .bShowURL = true,
                                      .bShowURLPic = true,
                                      .lastFolder = kProgramFolder};
        QVERIFY(app == expectedApp);
        QCOMPARE(job.saveErrorLog, false);
        QCOMPARE(QString::fromStdString(job.watermarkText), QString());
        QCOMPARE(job.textSize, 9);
        QCOMPARE(QString::fromStdString(job.fontName), QStringLiteral("宋体"));
        QCOMPARE(job.textColor, 0u);
        QCOMPARE(job.jpegQuality, 80);
        // Follows bPicJQ, whose default is "1".
        QCOMPARE(job.cropToFit, true);
        QCOMPARE(job.xCutMode, 1);
        QCOMPARE(job.yCutMode, 0);
        QCOMPARE(QString::fromStdString(job.renamePrefix), QStringLiteral("Keep_"));
    }

    // A failed read leaves the copy as a process starts it: 0, off, even though
    // the job record came in holding other values.
    void badStoredNumbersLeaveTheirCopiesAtZero() {
        const QString path = dir().filePath(QStringLiteral("Zamo.ini"));
        // Bad values for bNewVer, iSize, iJPGQ, iSlideTime, bPicJQ, bShowURL and iXCutMode sit
        // beside valid ones, so failed and successful reads are checked in one load.
        WriteFile(path,
                  "[Options]\n"
                  "bNewVer=oops\nbShowToday=0\nsODIR=/data/in\nsText=\xe6\xb0\xb4\xe5\x8d\xb0\n"
                  "iSize=70000\nsFont=\xe9\xbb\x91\xe4\xbd\x93\niJPGQ=300\niSlideTime=abc\n"
                  "bPicJQ=x\nbAutoODir=0\nbAutoURL=1\nbShowURL=-\nbShowURLPic=1\nbSaveErr=1\n"
                  "iXCutMode=1.5\niYCutMode=2\n");
        const SettingsStore store(path);
        AppSettings app;
        // Non-zero on purpose, so the zeros expected after loading show that the failed reads
        // reset them.
        app.bNewVer = true;
        app.iSlideTime = 5;
        JobSettings job;  // jpegQuality 80, textSize 9, cropToFit on, xCutMode 1
        LoadSettings(store, kProgramFolder, app, job);

        const AppSettings expectedApp{.bNewVer = false,
                                      .bShowToday = false,
                                      .iSlideTime = 0,
                                      .bAutoODir = false,
                                      .bAutoURL = true,
                                      .bShowURL = false,
                                      .bShowURLPic = true,
                                      .lastFolder = QStringLiteral("/data/in")};
        QVERIFY(app == expectedApp);
        QCOMPARE(job.saveErrorLog, true);
        // 300 is beyond UInt8 and 70000 beyond Int16, so both give 0, not the defaults 80 and 9; a
        // default only stands in for an absent key.
        QCOMPARE(job.jpegQuality, 0);
        QCOMPARE(job.textSize, 0);
        QCOMPARE(job.cropToFit, false);
        // "1.5" is no integer, so the read fails and the copy is 0, although the record came in
        // holding 1.
        QCOMPARE(job.xCutMode, 0);
        QCOMPARE(job.yCutMode, 2);
        QCOMPARE(QString::fromStdString(job.watermarkText), QStringLiteral("水印"));
        QCOMPARE(QString::fromStdString(job.fontName), QStringLiteral("黑体"));
    }

private:
    // Dereferences the holder, which init fills before every case.
    QTemporaryDir& dir() { return *dirHolder_; }
    std::unique_ptr<QTemporaryDir> dirHolder_;
};

// Runs the cases under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(SettingsStoreTest)
#include "settings_store_test.moc"
