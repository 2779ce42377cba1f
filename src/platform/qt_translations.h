#pragma once
// The interface is Chinese whatever the system locale: Qt's own Chinese texts
// for the standard dialogs and buttons ("确定", "取消", "保存"...), the few
// of their texts that Qt's translations leave out (the file dialog's
// "Folder"), and Chinese (China) as the default locale, so that dates and
// month names are written the Chinese way.

#include <QString>

class QCoreApplication;

namespace zamo {

// Makes zh_CN the default locale and installs the texts above; false when
// qtbase_zh_CN is missing from Qt's translations folder.
bool LoadQtChineseTranslations(QCoreApplication& app);

// The Chinese text Qt's translations lack for `source` in `context`; empty
// when this table does not hold it.
QString MissingQtText(const char* context, const char* source);

}  // namespace zamo
