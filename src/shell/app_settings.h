#pragma once
// The in-memory copies of the settings that are not fields of the job, and the
// start-up reading of every setting into its copy.

#include <QString>

#include "engine/job_settings.h"

namespace zamo {

class SettingsStore;

// Each member is the copy of the key of the same name.
struct AppSettings {
    bool bNewVer = false;
    bool bShowToday = false;
    int iSlideTime = 0;  // seconds between slideshow pictures
    bool bAutoODir = false;
    bool bAutoURL = false;
    bool bShowURL = false;
    bool bShowURLPic = false;
    // sODIR's copy: the folder the picture and folder choosers open at.
    QString lastFolder;

    bool operator==(const AppSettings&) const = default;
};

// The start-up reading. The copies start from 0 / empty, as in a process that
// has just begun, and each key is then read once with its default, in this
// order: bNewVer, bShowToday, sODIR (into app.lastFolder), sText, iSize,
// sFont, then job.textColor is set to black, then iJPGQ, iSlideTime, bPicJQ,
// bAutoODir, bAutoURL, bShowURL, bShowURLPic, bSaveErr, iXCutMode, iYCutMode.
// A key whose text is not a number of its width leaves its copy at 0 / off.
// The FTP keys are read by the upload settings, not here.
void LoadSettings(const SettingsStore& store, const QString& programFolder, AppSettings& app,
                  JobSettings& job);

}  // namespace zamo
