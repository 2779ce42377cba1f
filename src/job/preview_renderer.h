#pragma once
// Renders the selected picture through the job on a worker thread for the
// live preview. Requests may come faster than pictures render: only the
// newest waiting request is kept, and results of requests that were
// superseded are never delivered, so the preview always ends on the picture
// last asked for and the window never waits.

#include <QObject>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/decode_cache.h"
#include "engine/engine_error.h"
#include "engine/job_settings.h"
#include "engine/preview_render.h"
#include "engine/rgba_pixels.h"
#include "job/output_target_rules.h"

namespace zamo {

// A rendered picture: 8-bit RGB rows, top first, no padding.
struct PreviewPicture {
    quint64 request = 0;
    std::string path;
    RgbaPixels pixels;
    std::optional<EngineError> error;      // the picture could not be made
    std::vector<EngineError> layerErrors;  // border or watermark left out
};

class PreviewRenderer : public QObject {
    Q_OBJECT
public:
    explicit PreviewRenderer(QObject* parent = nullptr);
    ~PreviewRenderer() override;

    // Queues a render and returns its number; an older waiting request is dropped.
    // With `measure`, the file a run would write is made after the picture is
    // delivered, unless a newer request is waiting by then.
    quint64 Request(const JobSettings& job, const std::string& path, bool measure = false);

    // The number of the newest request; results for older ones are not delivered.
    quint64 latest() const;
    // How many renders the worker has begun.
    quint64 renders() const { return renders_; }

Q_SIGNALS:
    // Delivered on the receiver's thread, only for the newest request.
    void rendered(const zamo::PreviewPicture& picture);
    // The size of the file for the newest request, after its picture.
    void measured(quint64 request, const zamo::EncodedSize& size);

private:
    void Work();
    bool Superseded() const;
    void Measure(quint64 number, const JobSettings& job, const PreviewRender& render);

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    struct Pending {
        JobSettings job;
        std::string path;
        bool measure = false;
    };
    std::optional<Pending> pending_;
    quint64 latest_ = 0;
    std::atomic<quint64> renders_{0};
    bool quit_ = false;
    RenderCaches decoded_;  // the worker's own: pictures rendered again are not decoded again
    std::thread worker_;
};

}  // namespace zamo

Q_DECLARE_METATYPE(zamo::PreviewPicture)
Q_DECLARE_METATYPE(zamo::EncodedSize)
