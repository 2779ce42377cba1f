#pragma once
// Making a picture the desktop wallpaper of the running desktop: GNOME through
// gsettings, KDE Plasma through its shell's scripting interface on D-Bus,
// XFCE through xfconf-query, any other desktop through the desktop portal.
// Every program is started with an argument list, never through a shell.

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace zamo {

enum class WallpaperStyle { Tile = 0, Stretch = 1, Centre = 2 };

enum class Desktop { Gnome, Kde, Xfce, Other };

// The desktop named by XDG_CURRENT_DESKTOP (a colon-separated list).
Desktop DesktopFromName(const QString& xdgCurrentDesktop);

// One program run: the program, its arguments, and whether a failure of this
// one call still lets the request succeed (a key older desktops lack).
struct ProgramCall {
    QString program;
    QStringList arguments;
    bool optional = false;
    bool operator==(const ProgramCall&) const = default;
};

struct ProgramResult {
    bool ok = false;    // started, ended normally with exit code 0
    QString output;     // what it wrote to standard output
};

using ProgramRunner = std::function<ProgramResult(const ProgramCall&)>;

// Runs the program and waits for it (a few seconds at most).
ProgramResult RunProgram(const ProgramCall& call);

// The calls for each desktop. `file` is an absolute path.
std::vector<ProgramCall> GnomeWallpaperCalls(const QString& file, WallpaperStyle style);
ProgramCall KdeWallpaperCall(const QString& file, WallpaperStyle style);
// XFCE keeps one picture per monitor and workspace: the listing of its
// desktop settings names them; with none listed the first monitor's is made.
ProgramCall XfceListCall();
std::vector<ProgramCall> XfceWallpaperCalls(const QString& listing, const QString& file, WallpaperStyle style);
ProgramCall PortalWallpaperCall(const QString& file);

// Sets the wallpaper on `desktop`, falling back to the portal; false when
// nothing worked.
bool SetWallpaper(const QString& file, WallpaperStyle style, Desktop desktop,
                  const ProgramRunner& run = RunProgram);

// The text of a string in GVariant's text form, quoted.
QString GVariantString(const QString& text);

}  // namespace zamo
