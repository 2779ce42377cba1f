#pragma once
// The window's job and its one writer. Every control, dialog and command that
// changes a setting asks the model; the model announces what changed, so the
// preview, the panels' controls and the labels follow without being called by
// hand, and a run takes the model's snapshot.

#include <QObject>

#include <functional>

#include "engine/job_settings.h"

namespace zamo {

// What a change touched; the preview renders again for all but the output ones.
enum class JobChange {
    Size,       // size preset, width, height, fit
    Border,
    Text,       // the text watermark
    Image,      // the image watermark
    Placement,  // watermark places and the start point
    Effects,    // rotation, colours, blur
    Output,     // folder, format, names, upload: nothing the preview shows
    Targets,    // the output targets: the preview may show one of them
    All,        // a whole job replaced
};

// Whether a change alters what the preview shows.
bool ChangesPicture(JobChange change);

class JobModel : public QObject {
    Q_OBJECT
public:
    explicit JobModel(QObject* parent = nullptr);

    const JobSettings& job() const { return job_; }

    // Applies `edit` to the job; announces `what` when anything changed.
    void Edit(JobChange what, const std::function<void(JobSettings&)>& edit);
    // Takes a whole job (a loaded job file, a dialog's result).
    void Replace(const JobSettings& job, JobChange what = JobChange::All);

Q_SIGNALS:
    void changed(zamo::JobChange what);

private:
    JobSettings job_;
};

}  // namespace zamo
