#pragma once
// Qt's own Chinese texts for the standard dialogs and buttons ("确定",
// "取消", "保存"...): the interface is Chinese whatever the system locale.

class QCoreApplication;

namespace zamo {

// Installs qtbase_zh_CN from Qt's translations folder; false when it is missing.
bool LoadQtChineseTranslations(QCoreApplication& app);

}  // namespace zamo
