/*
 * Converts between a line box's text and one job field through the field table's reader and
 * writer, and decides what text the field refuses does to the job.
 */
#include "job/field_box.h"

namespace zamo {

QString OutOfRangeTip(JobKey key, const QString& text) {
    const std::optional<double> number = ReadJobNumber(text.trimmed().toStdString());
    if (!number || InFieldRange(key, *number)) return {};
    return QString::fromStdString(OutOfRangeMessage(JobFieldFor(key)));
}

QString ApplyBoxText(JobKey key, RefusedText refused, const QString& text, JobSettings& job) {
    const std::string typed = text.trimmed().toStdString();
    // No message from SetJobField means the text was taken; refused text only changes the job when
    // refused asks for a zero.
    if (!SetJobField(job, key, typed)) return {};
    const bool number = ReadJobNumber(typed).has_value();
    if (refused == RefusedText::Zero || (refused == RefusedText::ZeroUnlessNumber && !number))
        JobFieldFor(key).parse("0", job);
    return OutOfRangeTip(key, text);
}

bool BoxShowsField(JobKey key, const QString& text, const JobSettings& job) {
    JobSettings typed = job;
    // Text the field refuses never counts as showing the value; taken text counts when it formats
    // the same, as "35." and "35" do.
    if (SetJobField(typed, key, text.trimmed().toStdString())) return false;
    const JobField& field = JobFieldFor(key);
    return field.format(typed) == field.format(job);
}

QString FieldBoxText(JobKey key, const JobSettings& job) {
    return QString::fromStdString(JobFieldFor(key).format(job));
}

}  // namespace zamo
