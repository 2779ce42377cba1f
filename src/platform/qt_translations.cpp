#include "platform/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstring>

namespace zamo {
namespace {

struct MissingText {
    const char* context;
    const char* source;
    const char* chinese;
};

// The file dialog's type column: Qt 6 moved these texts into a context its
// installed translations do not have yet.
constexpr MissingText kMissingTexts[] = {
    {"QAbstractFileIconProvider", "Folder", "文件夹"},
    {"QAbstractFileIconProvider", "File", "文件"},
    {"QAbstractFileIconProvider", "%1 File", "%1 文件"},
    {"QAbstractFileIconProvider", "Drive", "驱动器"},
    {"QAbstractFileIconProvider", "Shortcut", "快捷方式"},
    {"QAbstractFileIconProvider", "Alias", "替身"},
};

// Looked up after Qt's own translations, so a text they do have wins.
class MissingTextTranslator : public QTranslator {
public:
    using QTranslator::QTranslator;
    QString translate(const char* context, const char* source, const char*, int) const override {
        return MissingQtText(context, source);
    }
    bool isEmpty() const override { return false; }
};

}  // namespace

QString MissingQtText(const char* context, const char* source) {
    if (!context || !source) return {};
    for (const MissingText& text : kMissingTexts)
        if (std::strcmp(text.context, context) == 0 && std::strcmp(text.source, source) == 0)
            return QString::fromUtf8(text.chinese);
    return {};
}

bool LoadQtChineseTranslations(QCoreApplication& app) {
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    // Translators installed later are asked first.
    QCoreApplication::installTranslator(new MissingTextTranslator(&app));
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

}  // namespace zamo
