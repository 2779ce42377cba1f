/*
 * Holds the job and routes every change through a copy, announcing a change only when the result
 * differs.
 */
#include "job/job_model.h"

namespace zamo {

bool ChangesPicture(JobChange change) { return change != JobChange::Output; }

JobModel::JobModel(QObject* parent) : QObject(parent) {}

void JobModel::Edit(JobChange what, const std::function<void(JobSettings&)>& edit) {
    JobSettings changed = job_;
    edit(changed);
    Replace(changed, what);
}

void JobModel::Replace(const JobSettings& job, JobChange what) {
    // An edit that leaves the job equal emits nothing, so controls set from a change signal do not
    // start another round.
    if (job == job_) return;
    job_ = job;
    Q_EMIT changed(what);
}

}  // namespace zamo
