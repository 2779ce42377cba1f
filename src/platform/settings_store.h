#pragma once
// The per-user settings store: group "Options" of an INI file kept by
// QSettings, every value held as text. Reads take their type and default from
// kSettingDefs; a numeric read fails (std::nullopt) when the stored text is not
// a number of the key's width, and the caller then keeps its own copy as it
// was. Every write goes to disk at once and leaves the file readable and
// writable by its owner only, since it holds the FTP password.

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/settings_keys.h"

class QSettings;

namespace zamo {

class SettingsStore {
public:
    // <per-user config folder>/Zamo/Zamo.ini
    SettingsStore();
    // An INI file at `filePath`; its folder is made on the first write.
    explicit SettingsStore(const QString& filePath);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    QString fileName() const;

    bool contains(std::string_view key) const;

    // Flag keys: the stored text as a 16-bit number, non-zero meaning on;
    // the default when the key is absent.
    std::optional<bool> readFlag(std::string_view key) const;
    // Int16 and UInt8 keys: the stored text converted within the key's width;
    // the default when the key is absent.
    std::optional<int> readNumber(std::string_view key) const;
    // Text keys: the stored text as it is, even when empty; the default when
    // the key is absent (`programFolder` for sODIR). Never fails; an unknown
    // key or a key of another type gives an empty text.
    QString readText(std::string_view key, const QString& programFolder = {}) const;

    // Flags are written "0" / "1", numbers as decimal text, texts as they are.
    // Each returns false, writing nothing, for a key that is not in
    // kSettingDefs with that type or a number outside the key's width; and
    // false when the file could not be written or protected.
    bool writeFlag(std::string_view key, bool on);
    bool writeNumber(std::string_view key, int value);
    bool writeText(std::string_view key, const QString& text);

    // Pushes pending changes to disk (the writes above already do).
    bool sync();

    // Called after each successful write with the key and the text written.
    using WriteObserver = std::function<void(const QString& key, const QString& text)>;
    void setWriteObserver(WriteObserver observer);

    // The number that `text` holds within the width of `type` (Flag reads as
    // Int16): optional sign, decimal digits, surrounding blanks allowed.
    static std::optional<int> ConvertNumber(const QString& text, SettingType type);

private:
    std::optional<QString> storedText(std::string_view key) const;
    bool write(std::string_view key, const QString& text);
    bool prepareFile() const;

    std::unique_ptr<QSettings> settings_;
    WriteObserver observer_;
};

}  // namespace zamo
