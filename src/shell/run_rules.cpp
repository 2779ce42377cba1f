#include "run_rules.h"

namespace zamo {

StartRefusal CheckRunStart(const StartState& s) {
    if (s.pictures == 0) return StartRefusal::EmptyList;
    // Only the custom size is checked here, and only for the exact text "0".
    if (s.sizeMode == s.sizeModeCount - 1 && (s.heightText == QLatin1String("0") || s.widthText == QLatin1String("0")))
        return StartRefusal::ZeroSize;
    if (s.outputFolder.isEmpty()) return StartRefusal::NoOutputFolder;
    if (s.upload && (s.server.isEmpty() || s.server == QLatin1String("ftp://"))) return StartRefusal::NoServer;
    return StartRefusal::None;
}

QString RefusalMessage(StartRefusal refusal) {
    switch (refusal) {
        case StartRefusal::EmptyList: return QStringLiteral("没有添加要处理的图片！");
        case StartRefusal::ZeroSize: return QStringLiteral("图片尺寸不能为0！");
        case StartRefusal::NoOutputFolder: return QStringLiteral("请设置图片输出文件夹！");
        case StartRefusal::NoServer: return QStringLiteral("网络参数还没设置或设置错误！");
        case StartRefusal::None: break;
    }
    return {};
}

bool ShouldAskToMinimise(int pictures, bool upload) { return pictures > 100 || upload; }

QString ClosingMessage(bool uploaded, bool warnAboutErrors) {
    QString text = uploaded ? QStringLiteral("【提示】处理完毕！图片已保存到输出文件夹并上传到网络。")
                            : QStringLiteral("【提示】处理完毕！图片已保存到输出文件夹。");
    if (warnAboutErrors) text += QStringLiteral("请注意,在图片处理或上传过程中发生错误。");
    return text;
}

QString ProgressCaption(int done, int total) {
    return QStringLiteral("进度:%1/%2").arg(done).arg(total);
}

}  // namespace zamo
