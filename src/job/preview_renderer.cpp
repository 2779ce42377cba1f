/*
 * Runs one worker thread that takes the newest waiting request under the mutex, renders it with
 * its own decode cache, and posts the result to the object's thread. There it is emitted only if
 * its number is still the latest. Request overwrites any waiting request and bumps the number, so
 * requests in between are never rendered. When measuring is asked for, the worker then encodes
 * within the budget and stops once a newer request or shutdown appears.
 */
#include "job/preview_renderer.h"

#include <QMetaObject>

namespace zamo {

PreviewRenderer::PreviewRenderer(QObject* parent) : QObject(parent) {
    // Registering the two types lets them travel through queued signals.
    qRegisterMetaType<PreviewPicture>();
    qRegisterMetaType<EncodedSize>();
    worker_ = std::thread([this] { Work(); });
}

PreviewRenderer::~PreviewRenderer() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
        // Any waiting request is dropped so the worker exits instead of rendering it.
        pending_.reset();
    }
    wake_.notify_one();
    // join waits for any render or measurement in progress to finish.
    worker_.join();
}

quint64 PreviewRenderer::Request(const JobSettings& job, const std::string& path, bool measure) {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_.emplace(Pending{job, path, measure});
    wake_.notify_one();
    // The number is bumped under the same lock as the store, so the worker reads the matching
    // number when it takes the request. Three requests before pickup, for example, leave latest_
    // at 3 and only the third job waiting.
    return ++latest_;
}

quint64 PreviewRenderer::latest() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return latest_;
}

void PreviewRenderer::Work() {
    for (;;) {
        Pending request;
        quint64 number = 0;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // The predicate covers spurious wakeups, and also a notify sent before the wait began.
            wake_.wait(lock, [this] { return quit_ || pending_.has_value(); });
            if (quit_) return;
            request = std::move(*pending_);
            pending_.reset();
            number = latest_;
        }

        PreviewPicture picture;
        picture.request = number;
        picture.path = request.path;
        ++renders_;
        Result<PreviewRender> render = PreviewRender::Make(request.job, request.path, &decoded_);
        if (render) {
            picture.pixels = render.value().pixels();
            picture.layerErrors = render.value().layerErrors();
        } else {
            picture.error = render.error();
        }
        // Delivered only if no newer request came in meanwhile.
        QMetaObject::invokeMethod(this, [this, picture = std::move(picture)] {
            if (picture.request == latest()) Q_EMIT rendered(picture);
        }, Qt::QueuedConnection);
        // Measuring comes after the picture is posted, so the picture shows without waiting for
        // the encode.
        if (request.measure && render && !Superseded()) Measure(number, request.job, render.value());
    }
}

bool PreviewRenderer::Superseded() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return quit_ || pending_.has_value();
}

// The file a run would write for this picture, within the job's budget.
void PreviewRenderer::Measure(quint64 number, const JobSettings& job, const PreviewRender& render) {
    EncodedSize size;
    size.maxKB = job.maxKB;
    size.format = job.outputFormat;
    // A newer request makes this figure worthless: the search stops at its next encoding.
    Result<BudgetedEncoding> encoding = render.Encode(job, [this] { return Superseded(); });
    // This is checked again after encoding, because the search may have stopped early and left
    // partial figures.
    if (Superseded()) return;
    if (!encoding) {
        size.error = encoding.error().description;
    } else {
        size.fits = encoding.value().fits();
        size.bytes = encoding.value().bytes.size();
        size.quality = encoding.value().quality;
        size.smallestBytes = encoding.value().smallestBytes;
    }
    QMetaObject::invokeMethod(this, [this, number, size = std::move(size)] {
        if (number == latest()) Q_EMIT measured(number, size);
    }, Qt::QueuedConnection);
}

}  // namespace zamo
