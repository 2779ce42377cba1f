#include "job/preview_renderer.h"

#include <QMetaObject>

#include "batch/picture_pipeline.h"

namespace zamo {

PreviewRenderer::PreviewRenderer(QObject* parent) : QObject(parent) {
    qRegisterMetaType<PreviewPicture>();
    worker_ = std::thread([this] { Work(); });
}

PreviewRenderer::~PreviewRenderer() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
        pending_.reset();
    }
    wake_.notify_one();
    worker_.join();
}

quint64 PreviewRenderer::Request(const JobSettings& job, const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_.emplace(job, path);
    wake_.notify_one();
    return ++latest_;
}

quint64 PreviewRenderer::latest() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return latest_;
}

void PreviewRenderer::Work() {
    for (;;) {
        std::pair<JobSettings, std::string> request;
        quint64 number = 0;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return quit_ || pending_.has_value(); });
            if (quit_) return;
            request = std::move(*pending_);
            pending_.reset();
            number = latest_;
        }

        PreviewPicture picture;
        picture.request = number;
        picture.path = request.second;
        ++renders_;
        // Nothing may leave a worker: an allocation that fails is this picture's error.
        try {
            Result<Rendered> result = RenderPicture(request.first, request.second, &decoded_);
            if (!result) {
                picture.error = result.error();
            } else {
                const vips::VImage& canvas = result.value().canvas;
                std::size_t size = 0;
                void* bytes = canvas.write_to_memory(&size);
                picture.width = canvas.width();
                picture.height = canvas.height();
                picture.rgb.assign(static_cast<std::uint8_t*>(bytes), static_cast<std::uint8_t*>(bytes) + size);
                g_free(bytes);
                picture.layerErrors = result.value().layerErrors;
            }
        } catch (const std::exception&) {
            // vips::VError is one of these; its message stays in the library until cleared.
            vips_error_clear();
            picture = PreviewPicture();
            picture.request = number;
            picture.path = request.second;
            picture.error = EngineError{FailedStep::Draw, kOutOfMemory, "预览无法生成"};
        }
        // Delivered only if no newer request came in meanwhile.
        QMetaObject::invokeMethod(this, [this, picture = std::move(picture)] {
            if (picture.request == latest()) Q_EMIT rendered(picture);
        }, Qt::QueuedConnection);
    }
}

}  // namespace zamo
