#pragma once
// Every key of the settings store, with its type and its default: the one
// place where key names and defaults are written down (a default the job
// shares is the job's start value). All keys lie in the group kSettingsGroup;
// no other key is read or written.

#include <array>
#include <string_view>

#include "engine/job_start_values.h"

namespace zamo {

inline constexpr char kSettingsOrganisation[] = "Zamo";
inline constexpr char kSettingsApplication[] = "Zamo";
inline constexpr char kSettingsGroup[] = "Options";

namespace key {
inline constexpr char bNewVer[] = "bNewVer";
inline constexpr char bShowToday[] = "bShowToday";
inline constexpr char sODIR[] = "sODIR";
inline constexpr char sText[] = "sText";
inline constexpr char iSize[] = "iSize";
inline constexpr char sFont[] = "sFont";
inline constexpr char iJPGQ[] = "iJPGQ";
inline constexpr char iSlideTime[] = "iSlideTime";
inline constexpr char bPicJQ[] = "bPicJQ";
inline constexpr char bAutoODir[] = "bAutoODir";
inline constexpr char bAutoURL[] = "bAutoURL";
inline constexpr char bShowURL[] = "bShowURL";
inline constexpr char bShowURLPic[] = "bShowURLPic";
inline constexpr char bSaveErr[] = "bSaveErr";
inline constexpr char iXCutMode[] = "iXCutMode";
inline constexpr char iYCutMode[] = "iYCutMode";
inline constexpr char FtpName[] = "FtpName";
inline constexpr char FtpUser[] = "FtpUser";
inline constexpr char FtpPSW[] = "FtpPSW";
inline constexpr char FtpDir[] = "FtpDir";
}  // namespace key

// How a key's text is converted when it is read.
enum class SettingType {
    Flag,   // "0" off, anything else that is a 16-bit number on
    Int16,  // -32768..32767
    UInt8,  // 0..255
    Text,   // taken as it is; a read never fails
};

struct SettingDef {
    std::string_view key;
    SettingType type;
    int defaultNumber;             // Flag, Int16 and UInt8 keys
    std::string_view defaultText;  // Text keys, UTF-8
    bool defaultIsProgramFolder;   // the default is the program folder (sODIR)
};

inline constexpr std::array<SettingDef, 20> kSettingDefs = {{
    {key::bNewVer, SettingType::Flag, 1, "", false},
    {key::bShowToday, SettingType::Flag, 1, "", false},
    {key::sODIR, SettingType::Text, 0, "", true},
    {key::sText, SettingType::Text, 0, "", false},
    {key::iSize, SettingType::Int16, start::kTextSize, "", false},
    {key::sFont, SettingType::Text, 0, start::kFontName, false},
    {key::iJPGQ, SettingType::UInt8, start::kJpegQuality, "", false},
    {key::iSlideTime, SettingType::Int16, 3, "", false},
    {key::bPicJQ, SettingType::Flag, start::kCropToFit, "", false},
    {key::bAutoODir, SettingType::Flag, 1, "", false},
    {key::bAutoURL, SettingType::Flag, 1, "", false},
    {key::bShowURL, SettingType::Flag, 1, "", false},
    {key::bShowURLPic, SettingType::Flag, 1, "", false},
    {key::bSaveErr, SettingType::Flag, 0, "", false},
    {key::iXCutMode, SettingType::Int16, start::kXCutMode, "", false},
    {key::iYCutMode, SettingType::Int16, start::kYCutMode, "", false},
    {key::FtpName, SettingType::Text, 0, "", false},
    {key::FtpUser, SettingType::Text, 0, "", false},
    {key::FtpPSW, SettingType::Text, 0, "", false},
    {key::FtpDir, SettingType::Text, 0, "", false},
}};

// The entry of `name`, or nullptr for a name that is not a key.
constexpr const SettingDef* FindSettingDef(std::string_view name) {
    for (const SettingDef& def : kSettingDefs) {
        if (def.key == name) return &def;
    }
    return nullptr;
}

}  // namespace zamo
