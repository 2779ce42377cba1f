/*
 * Reads and writes the keys of kSettingDefs in one INI file through QSettings, typed by each key's
 * SettingDef. Reads return the default for an absent key and nullopt for stored text that does not
 * convert. Every write goes through write(), which prepares an owner-only folder and file, sets
 * the value under kSettingsGroup, syncs, sets owner-only rights again and then tells the observer.
 * A key missing from the table, or used with the wrong type, is refused.
 */
#include "platform/settings_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>
#include <QVariant>

#include <sys/stat.h>

#include <cerrno>
#include <limits>

namespace zamo {
namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Prefixes the group, so iSize becomes "Options/iSize".
QString GroupKey(std::string_view key) {
    return QString::fromLatin1(kSettingsGroup) + QLatin1Char('/') +
           QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
}

bool HasType(std::string_view key, SettingType type) {
    const SettingDef* def = FindSettingDef(key);
    return def != nullptr && def->type == type;
}

}  // namespace

// Uses the user-scope INI file named by the organisation and application.
SettingsStore::SettingsStore()
    : settings_(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                            QString::fromLatin1(kSettingsOrganisation),
                                            QString::fromLatin1(kSettingsApplication))) {}

// Uses the given INI file instead of the user-scope one.
SettingsStore::SettingsStore(const QString& filePath)
    : settings_(std::make_unique<QSettings>(filePath, QSettings::IniFormat)) {}

SettingsStore::~SettingsStore() = default;

QString SettingsStore::fileName() const { return settings_->fileName(); }

bool SettingsStore::contains(std::string_view key) const {
    return settings_->contains(GroupKey(key));
}

std::optional<QString> SettingsStore::storedText(std::string_view key) const {
    const QVariant value = settings_->value(GroupKey(key));
    // An absent key gives nullopt, which the readers turn into the key's default.
    if (!value.isValid()) return std::nullopt;
    // An INI line edited by hand to hold unquoted commas comes back as a list.
    if (value.typeId() == QMetaType::QStringList) return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

std::optional<int> SettingsStore::ConvertNumber(const QString& text, SettingType type) {
    bool ok = false;
    // The text is parsed in base 10, then range-checked. "300" fails for UInt8 and "40000" for
    // Flag or Int16, and text such as "yes" fails at parsing.
    const qlonglong n = text.toLongLong(&ok, 10);
    if (!ok) return std::nullopt;
    switch (type) {
    case SettingType::UInt8:
        if (n < 0 || n > std::numeric_limits<quint8>::max()) return std::nullopt;
        break;
    case SettingType::Flag:
    case SettingType::Int16:
        if (n < std::numeric_limits<qint16>::min() || n > std::numeric_limits<qint16>::max())
            return std::nullopt;
        break;
    case SettingType::Text:
        // Text keys have no number form.
        return std::nullopt;
    }
    return static_cast<int>(n);
}

std::optional<bool> SettingsStore::readFlag(std::string_view key) const {
    const SettingDef* def = FindSettingDef(key);
    if (def == nullptr || def->type != SettingType::Flag) return std::nullopt;
    const std::optional<QString> text = storedText(key);
    // An absent key gives the default. A present value that does not convert gives nullopt rather
    // than the default, so a caller can tell a bad stored value apart.
    if (!text) return def->defaultNumber != 0;
    const std::optional<int> n = ConvertNumber(*text, SettingType::Flag);
    if (!n) return std::nullopt;
    // Any in-range nonzero value is on, so "-1" and "2" both read true.
    return *n != 0;
}

std::optional<int> SettingsStore::readNumber(std::string_view key) const {
    const SettingDef* def = FindSettingDef(key);
    if (def == nullptr || (def->type != SettingType::Int16 && def->type != SettingType::UInt8))
        return std::nullopt;
    const std::optional<QString> text = storedText(key);
    if (!text) return def->defaultNumber;
    return ConvertNumber(*text, def->type);
}

QString SettingsStore::readText(std::string_view key, const QString& programFolder) const {
    const SettingDef* def = FindSettingDef(key);
    if (def == nullptr || def->type != SettingType::Text) return {};
    // A stored empty string is returned as it is; only an absent key falls back to the default.
    if (std::optional<QString> text = storedText(key)) return *text;
    if (def->defaultIsProgramFolder) return programFolder;
    return QString::fromUtf8(def->defaultText.data(), static_cast<qsizetype>(def->defaultText.size()));
}

bool SettingsStore::writeFlag(std::string_view key, bool on) {
    if (!HasType(key, SettingType::Flag)) return false;
    return write(key, on ? QStringLiteral("1") : QStringLiteral("0"));
}

bool SettingsStore::writeNumber(std::string_view key, int value) {
    const SettingDef* def = FindSettingDef(key);
    if (def == nullptr || (def->type != SettingType::Int16 && def->type != SettingType::UInt8))
        return false;
    const QString text = QString::number(value);
    // The value is checked by converting its own text back. writeNumber with 256 fails for a UInt8
    // key, and nothing is written.
    if (!ConvertNumber(text, def->type)) return false;
    return write(key, text);
}

bool SettingsStore::writeText(std::string_view key, const QString& text) {
    if (!HasType(key, SettingType::Text)) return false;
    return write(key, text);
}

namespace {

// The folders that are missing are made owner-only whatever the umask: the
// folders that exist already keep their rights.
bool MakeOwnerOnlyPath(const QString& folder) {
    const QFileInfo info(folder);
    // An existing folder ends the recursion, so only the missing folders below it are created.
    if (info.isDir()) return true;
    const QString parent = info.absolutePath();
    // Reaching the root, whose parent is itself, without finding a folder fails.
    if (parent == info.absoluteFilePath() || !MakeOwnerOnlyPath(parent)) return false;
    const QByteArray path = QFile::encodeName(info.absoluteFilePath());
    // EEXIST is tolerated; the isDir check below then rejects a path that exists as something
    // other than a folder.
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) return false;
    return QFileInfo(folder).isDir();
}

}  // namespace

// The folder is made and an absent file is created empty with owner-only
// rights before QSettings writes, so the password is never readable by others;
// QSettings replaces the file through QSaveFile, which keeps those rights.
bool SettingsStore::prepareFile() const {
    const QFileInfo info(settings_->fileName());
    if (!MakeOwnerOnlyPath(info.absolutePath())) return false;
    // An existing file keeps its rights here; sync sets them to owner-only after writing.
    if (info.exists()) return true;
    QFile file(info.absoluteFilePath());
    // NewOnly makes the open fail if the file already exists, and kOwnerOnly gives the new file
    // owner-only rights.
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnly);
}

bool SettingsStore::write(std::string_view key, const QString& text) {
    if (!prepareFile()) return false;
    settings_->setValue(GroupKey(key), text);
    // The observer hears of a write only after the value has reached the file.
    if (!sync()) return false;
    if (observer_) observer_(QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())), text);
    return true;
}

bool SettingsStore::sync() {
    settings_->sync();
    // status() reports an access or format error from the sync just done.
    if (settings_->status() != QSettings::NoError) return false;
    const QString path = settings_->fileName();
    if (!QFileInfo::exists(path)) return true;  // nothing written yet
    // Rights are set after every successful sync, so a file that existed with wider rights is
    // narrowed on its first write.
    return QFile::setPermissions(path, kOwnerOnly);
}

// Replaces any earlier observer; an empty one stops the notices.
void SettingsStore::setWriteObserver(WriteObserver observer) { observer_ = std::move(observer); }

}  // namespace zamo
