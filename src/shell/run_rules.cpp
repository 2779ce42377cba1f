/*
 * Decides whether a run may start and words the texts around a run. CheckRunStart makes its checks
 * in a fixed order (list, size, output folder, server) and returns the first one that fails, so
 * the user hears of one problem at a time. RefusalMessage turns that refusal into the message box
 * text. ClosingMessage builds the tip line after a run from a RunEnd.
 */
#include "shell/run_rules.h"

#include "batch/job_fields.h"
#include "job/job_panel_rules.h"

namespace zamo {

StartRefusal CheckRunStart(const StartState& s) {
    if (s.pictures == 0) return StartRefusal::EmptyList;
    // Only the custom size is checked here, and only for the exact text "0".
    if (s.sizeMode == s.sizeModeCount - 1 && (s.heightText == QLatin1String("0") || s.widthText == QLatin1String("0")))
        return StartRefusal::ZeroSize;
    // Text that is no size at all would fail every picture: refused before any is touched.
    if (s.widthEditable && !SizeBoxMessage(JobKey::width, s.widthText).isEmpty()) return StartRefusal::InvalidWidth;
    // Width is checked before height, so a form with both wrong reports the width. A box that the
    // preset does not let the user type into is not checked at all.
    if (s.heightEditable && !SizeBoxMessage(JobKey::height, s.heightText).isEmpty()) return StartRefusal::InvalidHeight;
    if (s.outputFolder.isEmpty()) return StartRefusal::NoOutputFolder;
    if (!s.outputFolderTakesFiles) return StartRefusal::UnwritableOutputFolder;
    if (s.upload && (s.server.isEmpty() || s.server == QLatin1String("ftp://"))) return StartRefusal::NoServer;
    return StartRefusal::None;
}

QString RefusalMessage(StartRefusal refusal, const QString& outputFolder) {
    switch (refusal) {
        case StartRefusal::EmptyList: return QStringLiteral("没有添加要处理的图片！");
        case StartRefusal::ZeroSize: return QStringLiteral("图片尺寸不能为0！");
        case StartRefusal::InvalidWidth:
            return QStringLiteral("图片尺寸无效！") + SizeRangeMessage(JobKey::width);
        case StartRefusal::InvalidHeight:
            return QStringLiteral("图片尺寸无效！") + SizeRangeMessage(JobKey::height);
        case StartRefusal::NoOutputFolder: return QStringLiteral("请设置图片输出文件夹！");
        case StartRefusal::UnwritableOutputFolder:
            return QStringLiteral("无法写入输出文件夹:") + outputFolder +
                   QStringLiteral("\r\n文件夹已满或没有写入权限,请重新设置输出文件夹。");
        case StartRefusal::NoServer: return QStringLiteral("网络参数还没设置或设置错误！");
        // None has no message; the empty string returned below stands for it.
        case StartRefusal::None: break;
    }
    return {};
}

// For example, 100 pictures without upload give false, and 101 give true.
bool ShouldAskToMinimise(int pictures, bool upload) { return pictures > 100 || upload; }

QString ClosingMessage(const RunEnd& end) {
    // Counts are given in files when the run was to make more files than there are pictures. For
    // example, total 10 and files 30 makes byFile true, and filesSaved 0 then gives the error
    // line.
    const bool byFile = end.files > end.total;
    QString text;
    // The error line appears only for a non-empty list; an empty list falls through to the success
    // text with no count.
    if ((byFile ? end.filesSaved : end.saved) == 0 && end.total > 0) {
        text = QStringLiteral("【错误提示】处理完毕,但没有图片被保存到输出文件夹。");
    } else {
        text = end.uploaded ? QStringLiteral("【提示】处理完毕！图片已保存到输出文件夹并上传到网络。")
                            : QStringLiteral("【提示】处理完毕！图片已保存到输出文件夹。");
        // A count is added only when the run stopped or saved fewer than it should have; a
        // complete run gets the bare tip.
        if (byFile && (end.stopped || end.filesSaved < end.files))
            text += QStringLiteral("共保存%1个文件(列表中共%2张图片,应保存%3个文件)。")
                        .arg(end.filesSaved)
                        .arg(end.total)
                        .arg(end.files);
        else if (!byFile && (end.stopped || end.saved < end.total))
            text += QStringLiteral("共保存%1张图片(列表中共%2张)。").arg(end.saved).arg(end.total);
    }
    // The error warning is added after either the error line or the success line.
    if (end.warnAboutErrors) text += QStringLiteral("请注意,在图片处理或上传过程中发生错误。");
    return text;
}

// For example, 3 and 20 give "进度:3/20".
QString ProgressCaption(int done, int total) {
    return QStringLiteral("进度:%1/%2").arg(done).arg(total);
}

}  // namespace zamo
