/*
 * Reads every setting except the FTP ones from the store into the application and job copies at
 * start-up, resetting the copies first. The two helpers assign only when the read succeeds, so a
 * stored text that is not a valid number leaves the reset value, 0 or off.
 */
#include "shell/app_settings.h"

#include <optional>

#include "platform/settings_store.h"

namespace zamo {
namespace {

void ReadFlag(const SettingsStore& store, const char* name, bool& copy) {
    if (const std::optional<bool> v = store.readFlag(name)) copy = *v;
}

void ReadNumber(const SettingsStore& store, const char* name, int& copy) {
    if (const std::optional<int> v = store.readNumber(name)) copy = *v;
}

}  // namespace

void LoadSettings(const SettingsStore& store, const QString& programFolder, AppSettings& app,
                  JobSettings& job) {
    // Only the job fields read below are reset; any other JobSettings fields keep the values they
    // had.
    app = AppSettings{};
    job.watermarkText.clear();
    job.textSize = 0;
    job.fontName.clear();
    job.jpegQuality = 0;
    job.cropToFit = false;
    job.saveErrorLog = false;
    job.xCutMode = 0;
    job.yCutMode = 0;

    ReadFlag(store, key::bNewVer, app.bNewVer);
    ReadFlag(store, key::bShowToday, app.bShowToday);
    app.lastFolder = store.readText(key::sODIR, programFolder);

    job.watermarkText = store.readText(key::sText).toStdString();
    ReadNumber(store, key::iSize, job.textSize);
    job.fontName = store.readText(key::sFont).toStdString();
    // textColor is not read from the store; it is always set to 0 at this point in the order.
    job.textColor = 0;
    ReadNumber(store, key::iJPGQ, job.jpegQuality);
    ReadNumber(store, key::iSlideTime, app.iSlideTime);
    ReadFlag(store, key::bPicJQ, job.cropToFit);
    ReadFlag(store, key::bAutoODir, app.bAutoODir);
    ReadFlag(store, key::bAutoURL, app.bAutoURL);
    ReadFlag(store, key::bShowURL, app.bShowURL);
    ReadFlag(store, key::bShowURLPic, app.bShowURLPic);
    ReadFlag(store, key::bSaveErr, job.saveErrorLog);
    ReadNumber(store, key::iXCutMode, job.xCutMode);
    ReadNumber(store, key::iYCutMode, job.yCutMode);
}

}  // namespace zamo
