#pragma once
// A line box bound to one field of the job table, both ways. Typed text is
// read by the field's own reader, so a box takes exactly the texts a job file
// takes and holds only values a job file stores; a job changed elsewhere shows
// in the box as the field writes it.

#include <QString>

#include "batch/job_fields.h"
#include "engine/job_settings.h"

namespace zamo {

// What text the field refuses does to the job.
enum class RefusedText {
    Keep,              // the field keeps its value
    Zero,              // the field becomes 0, which the run refuses (an unset size)
    ZeroUnlessNumber,  // text that is no number gives 0; a refused number keeps the value
};

// The tip line's message for a box whose text is a number outside the range
// of the field `key`; empty for text in range or text that is no number.
QString OutOfRangeTip(JobKey key, const QString& text);

// Box -> job: reads the box's `text` (blanks around it allowed) into `job`'s
// field `key`. Returns the tip line's message for a number outside the field's
// range, empty otherwise.
QString ApplyBoxText(JobKey key, RefusedText refused, const QString& text, JobSettings& job);

// Job -> box: whether the box's text already means the job's value of `key`
// (so "35." or " 35" being typed is left alone).
bool BoxShowsField(JobKey key, const QString& text, const JobSettings& job);

// The text a box shows for the job's value of `key`.
QString FieldBoxText(JobKey key, const JobSettings& job);

}  // namespace zamo
