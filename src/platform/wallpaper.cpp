/*
 * Builds the external program calls that set the desktop wallpaper on GNOME, KDE Plasma and XFCE
 * or through the desktop portal, and runs them through a runner the caller supplies. SetWallpaper
 * picks the calls for the given desktop, runs them with RunAll, and falls back to the portal call
 * when that fails. XFCE first needs one listing call, whose output names the per-monitor
 * properties to write. The quoting helpers turn the file's URI into a GVariant or JavaScript
 * string literal, so that it stays one value inside the argument. Because the runner is a
 * parameter, the calls can be checked without starting any program.
 */
#include "platform/wallpaper.h"

#include <QProcess>
#include <QUrl>

namespace zamo {

namespace {

QString FileUri(const QString& file) { return QString::fromUtf8(QUrl::fromLocalFile(file).toEncoded()); }

// A string literal for a JavaScript program.
QString ScriptString(const QString& text) {
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        if (c == u'"' || c == u'\\') {
            out += u'\\';
            out += c;
        } else if (c.unicode() < 0x20 || c == QChar(0x2028) || c == QChar(0x2029)) {
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        } else {
            out += c;
        }
    }
    return out + u'"';
}

// The return after each switch gives a value for any enum value outside the three named cases;
// centre is that fallback.
const char* GnomeOption(WallpaperStyle style) {
    switch (style) {
        case WallpaperStyle::Tile: return "wallpaper";
        case WallpaperStyle::Stretch: return "stretched";
        case WallpaperStyle::Centre: return "centered";
    }
    return "centered";
}

// Plasma's image wallpaper fill modes: 0 stretch, 3 tile, 6 centre unscaled.
int KdeFillMode(WallpaperStyle style) {
    switch (style) {
        case WallpaperStyle::Tile: return 3;
        case WallpaperStyle::Stretch: return 0;
        case WallpaperStyle::Centre: return 6;
    }
    return 6;
}

// xfdesktop's image styles: 1 centred, 2 tiled, 3 stretched.
int XfceImageStyle(WallpaperStyle style) {
    switch (style) {
        case WallpaperStyle::Tile: return 2;
        case WallpaperStyle::Stretch: return 3;
        case WallpaperStyle::Centre: return 1;
    }
    return 1;
}

const QString kXfceChannel = QStringLiteral("xfce4-desktop");

// An empty list counts as failure. Otherwise the calls run in order, and the first failing call
// that is not optional stops the rest and fails the whole request. A failing optional call is
// passed over, e.g. picture-uri-dark on a GNOME without a dark style.
bool RunAll(const std::vector<ProgramCall>& calls, const ProgramRunner& run) {
    if (calls.empty()) return false;
    for (const ProgramCall& call : calls)
        if (!run(call).ok && !call.optional) return false;
    return true;
}

}  // namespace

// Wraps the text in single quotes and puts a backslash before each quote and backslash; e.g. it's
// becomes 'it\'s', and an empty text gives ''.
QString GVariantString(const QString& text) {
    QString out = QStringLiteral("'");
    for (const QChar c : text) {
        if (c == u'\'' || c == u'\\') out += u'\\';
        out += c;
    }
    return out + u'\'';
}

Desktop DesktopFromName(const QString& xdgCurrentDesktop) {
    // Entries are checked in list order, ignoring case, and the first known one wins; e.g.
    // ubuntu:GNOME gives Gnome. Unknown names are passed over, and an empty variable gives Other.
    for (const QString& name : xdgCurrentDesktop.split(u':', Qt::SkipEmptyParts)) {
        const QString n = name.trimmed().toUpper();
        if (n == QLatin1String("GNOME") || n == QLatin1String("UNITY") || n == QLatin1String("BUDGIE")) return Desktop::Gnome;
        if (n == QLatin1String("KDE")) return Desktop::Kde;
        if (n == QLatin1String("XFCE")) return Desktop::Xfce;
    }
    return Desktop::Other;
}

ProgramResult RunProgram(const ProgramCall& call) {
    QProcess process;
    // Standard output is kept apart from error output, so error messages never mix into the output
    // that the XFCE listing is parsed from.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(call.program, call.arguments);
    if (!process.waitForStarted(5000)) return {};
    // With standard input closed, a program that reads input sees end of file instead of waiting
    // until the timeout.
    process.closeWriteChannel();
    // A program still running after ten seconds is killed and counted as failed; a program that
    // never starts returns the default result, with ok false.
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(1000);
        return {};
    }
    ProgramResult result;
    result.ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    result.output = QString::fromUtf8(process.readAllStandardOutput());
    return result;
}

std::vector<ProgramCall> GnomeWallpaperCalls(const QString& file, WallpaperStyle style) {
    const QString gsettings = QStringLiteral("gsettings");
    const QString schema = QStringLiteral("org.gnome.desktop.background");
    // The same quoted URI goes to both picture keys.
    const QString uri = GVariantString(FileUri(file));
    return {
        {gsettings, {QStringLiteral("set"), schema, QStringLiteral("picture-uri"), uri}},
        // Only desktops with a dark style know this key.
        {gsettings, {QStringLiteral("set"), schema, QStringLiteral("picture-uri-dark"), uri}, true},
        {gsettings,
         {QStringLiteral("set"), schema, QStringLiteral("picture-options"),
          GVariantString(QString::fromLatin1(GnomeOption(style)))}},
    };
}

ProgramCall KdeWallpaperCall(const QString& file, WallpaperStyle style) {
    const QString script =
        QStringLiteral(
            "var all = desktops();\n"
            "for (var i = 0; i < all.length; i++) {\n"
            "    var d = all[i];\n"
            "    d.wallpaperPlugin = \"org.kde.image\";\n"
            "    d.currentConfigGroup = [\"Wallpaper\", \"org.kde.image\", \"General\"];\n"
            "    d.writeConfig(\"Image\", %1);\n"
            "    d.writeConfig(\"FillMode\", %2);\n"
            "}\n")
            .arg(ScriptString(FileUri(file)))
            .arg(KdeFillMode(style));
    // The whole script travels as a single string: argument, so its quoting comes from
    // ScriptString and not from a shell. %1 receives the image URI and %2 the fill mode.
    return {QStringLiteral("dbus-send"),
            {QStringLiteral("--session"), QStringLiteral("--type=method_call"),
             QStringLiteral("--dest=org.kde.plasmashell"), QStringLiteral("/PlasmaShell"),
             QStringLiteral("org.kde.PlasmaShell.evaluateScript"), QStringLiteral("string:") + script}};
}

ProgramCall XfceListCall() {
    return {QStringLiteral("xfconf-query"), {QStringLiteral("-c"), kXfceChannel, QStringLiteral("-l")}};
}

std::vector<ProgramCall> XfceWallpaperCalls(const QString& listing, const QString& file, WallpaperStyle style) {
    const QString suffix = QStringLiteral("/last-image");
    QStringList properties;
    // Only properties under /backdrop/ that end in /last-image are kept, one per monitor and
    // workspace; e.g. /backdrop/screen0/monitorHDMI-1/workspace1/last-image.
    for (const QString& line : listing.split(u'\n', Qt::SkipEmptyParts)) {
        const QString property = line.trimmed();
        if (property.startsWith(QLatin1String("/backdrop/")) && property.endsWith(suffix)) properties << property;
    }
    if (properties.isEmpty()) properties << QStringLiteral("/backdrop/screen0/monitor0/workspace0/last-image");
    const QString program = QStringLiteral("xfconf-query");
    std::vector<ProgramCall> calls;
    for (const QString& image : properties) {
        // The matching style property is the image property with /last-image cut off and
        // /image-style added, e.g. .../workspace0/last-image becomes .../workspace0/image-style.
        const QString styleProperty = image.left(image.size() - suffix.size()) + QStringLiteral("/image-style");
        // -n creates the property when it is missing, and -t gives its type, so a property that
        // does not exist yet is still written.
        calls.push_back({program,
                         {QStringLiteral("-c"), kXfceChannel, QStringLiteral("-p"), image, QStringLiteral("-n"),
                          QStringLiteral("-t"), QStringLiteral("string"), QStringLiteral("-s"), file}});
        calls.push_back({program,
                         {QStringLiteral("-c"), kXfceChannel, QStringLiteral("-p"), styleProperty,
                          QStringLiteral("-n"), QStringLiteral("-t"), QStringLiteral("int"), QStringLiteral("-s"),
                          QString::number(XfceImageStyle(style))}});
    }
    return calls;
}

// The first string is an empty parent-window handle; the options ask for no preview and for the
// background only.
ProgramCall PortalWallpaperCall(const QString& file) {
    return {QStringLiteral("gdbus"),
            {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
             QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("--object-path"),
             QStringLiteral("/org/freedesktop/portal/desktop"), QStringLiteral("--method"),
             QStringLiteral("org.freedesktop.portal.Wallpaper.SetWallpaperURI"), GVariantString(QString()),
             GVariantString(FileUri(file)), QStringLiteral("{'show-preview': <false>, 'set-on': <'background'>}")}};
}

bool SetWallpaper(const QString& file, WallpaperStyle style, Desktop desktop, const ProgramRunner& run) {
    bool done = false;
    switch (desktop) {
        case Desktop::Gnome: done = RunAll(GnomeWallpaperCalls(file, style), run); break;
        case Desktop::Kde: done = RunAll({KdeWallpaperCall(file, style)}, run); break;
        case Desktop::Xfce: {
            const ProgramResult listing = run(XfceListCall());
            if (listing.ok) done = RunAll(XfceWallpaperCalls(listing.output, file, style), run);
            break;
        }
        case Desktop::Other: break;
    }
    // The portal is tried only when done is false, that is after a failed desktop-specific attempt
    // or for Other, and its result then decides the answer.
    return done || run(PortalWallpaperCall(file)).ok;
}

}  // namespace zamo
