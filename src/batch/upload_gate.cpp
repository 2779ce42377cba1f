/*
 * Lets uploads through one at a time until one succeeds, then up to kConnections at once. A
 * refused login, or kFailuresInARow connection failures in a row, stops all further uploads. Enter
 * and Leave share one mutex, and every Leave wakes all waiters to check again.
 */
#include "batch/upload_gate.h"

namespace zamo {

std::optional<std::string> UploadGate::Enter() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return stopped_ || inFlight_ < (serverTookOne_ ? kConnections : 1); });
    if (stopped_) return stopped_;
    ++inFlight_;
    return std::nullopt;
}

void UploadGate::Leave(const UploadResult& result) {
    std::lock_guard lock(mutex_);
    --inFlight_;
    if (result.status == UploadStatus::Uploaded) {
        serverTookOne_ = true;
        failuresInARow_ = 0;
    } else if (result.loginRefused) {
        stopped_ = "服务器拒绝了登录(用户名或密码错误)";
    } else if (result.connectionFailed) {
        if (++failuresInARow_ >= kFailuresInARow && !stopped_)
            stopped_ = "已连续" + std::to_string(kFailuresInARow) + "张图片无法连接服务器";
    } else {
        // A failure of any other kind ends a run of connection failures.
        failuresInARow_ = 0;
    }
    changed_.notify_all();
}

}  // namespace zamo
