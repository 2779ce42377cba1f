// The wallpaper setter: GNOME for real through gsettings on its keyfile
// backend in a scratch configuration folder; KDE, XFCE and the portal as the
// calls they make.

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "platform/wallpaper.h"

using namespace zamo;

namespace {

// Reads a key back through gsettings; its answer is a GVariant string.
QString GsettingsGet(const QString& key) {
    // Runs gsettings get on the GNOME background schema; under the keyfile backend set in
    // initTestCase, it reads the scratch configuration.
    const ProgramResult r =
        RunProgram({QStringLiteral("gsettings"), {QStringLiteral("get"), QStringLiteral("org.gnome.desktop.background"), key}});
    // No expected value matches this marker, so a failed read fails the comparison instead of
    // passing as an empty string.
    if (!r.ok) return QStringLiteral("<failed>");
    QString text = r.output.trimmed();
    // Text shorter than two characters cannot be a quoted string, so it is returned as it stands.
    if (text.size() < 2) return text;
    // Drops the surrounding quotes: 'wallpaper' becomes wallpaper.
    text = text.mid(1, text.size() - 2);
    QString plain;
    for (int i = 0; i < text.size(); ++i) {
        // A backslash escapes the next character: it\'s becomes it's, and a doubled backslash
        // becomes one.
        if (text[i] == u'\\' && i + 1 < text.size()) ++i;
        plain += text[i];
    }
    return plain;
}

// Records every call and answers from a table of programs that fail.
struct Recorder {
    // Every call in the order it was made, for comparing program names.
    std::vector<ProgramCall> calls;
    // Calls to these programs report failure; calls to any other program succeed.
    QStringList failing;
    // Output given to any call with a -l argument, standing for xfconf-query's property listing;
    // it is empty unless set.
    QString listing;
    ProgramRunner runner() {
        // The lambda captures this, so the Recorder must outlive every use of the runner it
        // returns.
        return [this](const ProgramCall& call) {
            calls.push_back(call);
            ProgramResult r;
            r.ok = !failing.contains(call.program);
            if (call.arguments.contains(QStringLiteral("-l"))) r.output = listing;
            return r;
        };
    }
};

}  // namespace

class WallpaperTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        // The scratch folder must exist before it becomes XDG_CONFIG_HOME.
        QVERIFY(config_.isValid());
        // The keyfile backend stores settings in a file under XDG_CONFIG_HOME, so the real desktop
        // settings stay untouched and the file can be checked.
        qputenv("GSETTINGS_BACKEND", "keyfile");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config_.path()));
    }

    void gnomeForReal_data() {
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("options");
        // Styles 0 to 2 are tile, stretch and centre, each paired with its GNOME picture-options
        // value.
        QTest::newRow("平铺") << 0 << "wallpaper";
        QTest::newRow("拉伸") << 1 << "stretched";
        QTest::newRow("居中") << 2 << "centered";
    }
    void gnomeForReal() {
        QFETCH(int, style);
        QFETCH(QString, options);
        // The name holds an apostrophe, double quotes and spaces to exercise quoting through
        // gsettings. The file itself is never created.
        const QString file = QDir(config_.path()).filePath(QStringLiteral("it's a \"picture\" %1.png").arg(style));
        QVERIFY(SetWallpaper(file, WallpaperStyle(style), Desktop::Gnome));
        // The light and the dark picture URIs must both point to the file, decoded back from their
        // file URLs.
        QCOMPARE(QUrl(GsettingsGet(QStringLiteral("picture-uri"))).toLocalFile(), file);
        QCOMPARE(QUrl(GsettingsGet(QStringLiteral("picture-uri-dark"))).toLocalFile(), file);
        QCOMPARE(GsettingsGet(QStringLiteral("picture-options")), options);
        // The keyfile's presence shows that the writes went through the keyfile backend into the
        // scratch folder.
        QVERIFY(QFile::exists(QDir(config_.path()).filePath(QStringLiteral("glib-2.0/settings/keyfile"))));
    }

    void desktopNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("desktop");
        QTest::newRow("GNOME") << "GNOME" << int(Desktop::Gnome);
        // A colon-separated list that includes GNOME still counts as GNOME.
        QTest::newRow("ubuntu:GNOME") << "ubuntu:GNOME" << int(Desktop::Gnome);
        QTest::newRow("KDE") << "KDE" << int(Desktop::Kde);
        QTest::newRow("XFCE") << "XFCE" << int(Desktop::Xfce);
        QTest::newRow("sway") << "sway" << int(Desktop::Other);
        // An empty name falls to Other.
        QTest::newRow("unset") << "" << int(Desktop::Other);
    }
    void desktopNames() {
        QFETCH(QString, name);
        QFETCH(int, desktop);
        QCOMPARE(int(DesktopFromName(name)), desktop);
    }

    void kdeCall_data() {
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("fillMode");
        // KDE's fill modes: tile is 3, stretch is 0 and centre is 6.
        QTest::newRow("平铺") << 0 << "writeConfig(\"FillMode\", 3)";
        QTest::newRow("拉伸") << 1 << "writeConfig(\"FillMode\", 0)";
        QTest::newRow("居中") << 2 << "writeConfig(\"FillMode\", 6)";
    }
    void kdeCall() {
        QFETCH(int, style);
        QFETCH(QString, fillMode);
        // The path holds spaces, double quotes and an apostrophe to exercise the encoding of the
        // file URL inside the script.
        const ProgramCall call = KdeWallpaperCall(QStringLiteral("/home/u/my \"best\" pic's.jpg"), WallpaperStyle(style));
        QCOMPARE(call.program, QStringLiteral("dbus-send"));
        QCOMPARE(call.arguments.mid(0, 5),
                 (QStringList{"--session", "--type=method_call", "--dest=org.kde.plasmashell", "/PlasmaShell",
                              "org.kde.PlasmaShell.evaluateScript"}));
        // The script is the sixth and last argument, after the five D-Bus addressing arguments.
        QCOMPARE(call.arguments.size(), 6);
        const QString script = call.arguments[5];
        QVERIFY(script.startsWith(QStringLiteral("string:var all = desktops();")));
        // Spaces and double quotes are percent-encoded in the URL and the apostrophe is kept, so
        // the script's double-quoted string stays intact.
        QVERIFY2(script.contains(QStringLiteral("writeConfig(\"Image\", \"file:///home/u/my%20%22best%22%20pic's.jpg\")")),
                 qPrintable(script));
        QVERIFY(script.contains(fillMode));
    }

    void xfceCalls() {
        // Stands for the output of xfconf-query -l: properties of two monitors and one unrelated
        // property that must be ignored.
        const QString listing = QStringLiteral(
            "/backdrop/screen0/monitorHDMI-1/workspace0/last-image\n"
            "/backdrop/screen0/monitorHDMI-1/workspace0/image-style\n"
            "/backdrop/screen0/monitoreDP-1/workspace0/last-image\n"
            "/desktop-icons/style\n");
        const QString file = QStringLiteral("/home/u/a b'c.jpg");
        const auto calls = XfceWallpaperCalls(listing, file, WallpaperStyle::Stretch);
        const QString q = QStringLiteral("xfconf-query");
        // Each monitor with a last-image property gets a string picture and an int style, even
        // where no image-style property is listed. The -n flag creates properties that are
        // missing, and stretch is XFCE style 3.
        const std::vector<ProgramCall> expected = {
            {q, {"-c", "xfce4-desktop", "-p", "/backdrop/screen0/monitorHDMI-1/workspace0/last-image", "-n", "-t", "string", "-s", file}},
            {q, {"-c", "xfce4-desktop", "-p", "/backdrop/screen0/monitorHDMI-1/workspace0/image-style", "-n", "-t", "int", "-s", "3"}},
            {q, {"-c", "xfce4-desktop", "-p", "/backdrop/screen0/monitoreDP-1/workspace0/last-image", "-n", "-t", "string", "-s", file}},
            {q, {"-c", "xfce4-desktop", "-p", "/backdrop/screen0/monitoreDP-1/workspace0/image-style", "-n", "-t", "int", "-s", "3"}},
        };
        QVERIFY(calls == expected);
        // Nothing listed yet: the first monitor's picture is created.
        const auto fresh = XfceWallpaperCalls(QString(), file, WallpaperStyle::Tile);
        QCOMPARE(int(fresh.size()), 2);
        QCOMPARE(fresh[0].arguments[3], QStringLiteral("/backdrop/screen0/monitor0/workspace0/last-image"));
        QCOMPARE(fresh[1].arguments.last(), QStringLiteral("2"));
    }

    // Which programs run, in order, and the answer, as the desktop and the
    // failing programs vary.
    void requests_data() {
        QTest::addColumn<int>("desktop");
        QTest::addColumn<QStringList>("failing");
        QTest::addColumn<QStringList>("programs");
        QTest::addColumn<bool>("done");
        // On GNOME with gsettings working: three gsettings calls and no portal.
        QTest::newRow("GNOME") << int(Desktop::Gnome) << QStringList{} << QStringList{"gsettings", "gsettings", "gsettings"} << true;
        QTest::newRow("GNOME without gsettings: portal")
            << int(Desktop::Gnome) << QStringList{"gsettings"} << QStringList{"gsettings", "gdbus"} << true;
        QTest::newRow("KDE") << int(Desktop::Kde) << QStringList{} << QStringList{"dbus-send"} << true;
        // On XFCE, one listing query, then with the Recorder's empty listing the two calls for the
        // first monitor.
        QTest::newRow("XFCE") << int(Desktop::Xfce) << QStringList{}
                              << QStringList{"xfconf-query", "xfconf-query", "xfconf-query"} << true;
        QTest::newRow("XFCE without xfconf: portal")
            << int(Desktop::Xfce) << QStringList{"xfconf-query"} << QStringList{"xfconf-query", "gdbus"} << true;
        QTest::newRow("other desktop") << int(Desktop::Other) << QStringList{} << QStringList{"gdbus"} << true;
        // When both the desktop's own program and the portal fail, SetWallpaper returns false
        // after trying each of them once.
        QTest::newRow("nothing works") << int(Desktop::Kde) << QStringList{"dbus-send", "gdbus"}
                                       << QStringList{"dbus-send", "gdbus"} << false;
    }
    void requests() {
        QFETCH(int, desktop);
        QFETCH(QStringList, failing);
        QFETCH(QStringList, programs);
        QFETCH(bool, done);
        Recorder recorder;
        recorder.failing = failing;
        // Centre style on a path that need not exist; only the calls made and the result matter
        // here.
        QCOMPARE(SetWallpaper(QStringLiteral("/p/a.png"), WallpaperStyle::Centre, Desktop(desktop), recorder.runner()), done);
        QStringList ran;
        for (const ProgramCall& call : recorder.calls) ran << call.program;
        QCOMPARE(ran, programs);
    }

    void portalCall() {
        const ProgramCall call = PortalWallpaperCall(QStringLiteral("/p/it's.png"));
        QCOMPARE(call.program, QStringLiteral("gdbus"));
        // From index 8 on come the portal's parent window, file URL and options; inside the
        // single-quoted GVariant string the apostrophe is escaped with a backslash.
        QCOMPARE(call.arguments.mid(8),
                 (QStringList{"''", "'file:///p/it\\'s.png'", "{'show-preview': <false>, 'set-on': <'background'>}"}));
    }

private:
    // Removed with the test object, and the keyfile goes with it.
    QTemporaryDir config_;
};

QTEST_GUILESS_MAIN(WallpaperTest)
#include "wallpaper_test.moc"
