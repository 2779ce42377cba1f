#pragma once
// Which uploads of a run go ahead. One at a time until the server has taken
// a picture, so that a wrong password is tried once and not once per
// picture; then a few at once. After a refused login, or once the
// connection has failed for several pictures in a row, no upload starts
// any more and the pictures left get the reason instead.

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>

#include "net/ftp_transfer.h"

namespace zamo {

class UploadGate {
public:
    // Servers often refuse more than a few connections from one address.
    static constexpr int kConnections = 3;
    static constexpr int kFailuresInARow = 3;

    // Waits for a turn; the reason when uploads have stopped (no turn is taken then).
    std::optional<std::string> Enter();
    // Ends the turn with the upload's result.
    void Leave(const UploadResult& result);

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int inFlight_ = 0;
    bool serverTookOne_ = false;
    int failuresInARow_ = 0;
    std::optional<std::string> stopped_;
};

}  // namespace zamo
