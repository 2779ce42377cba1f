/*
 * Holds decoded pictures by path and tracks which paths are being decoded. When full, a store
 * drops everything but the shown and wanted pictures before adding the new one.
 */
#include "viewer/decode_ahead_cache.h"

namespace zamo {

const ViewerPicture* DecodeAheadCache::Find(const QString& path) const {
    const auto it = pictures_.constFind(path);
    // Points into the hash, so it holds only until the cache next changes.
    return it == pictures_.constEnd() ? nullptr : &*it;
}

void DecodeAheadCache::Store(const QString& path, const ViewerPicture& picture, const QString& shown,
                             const QString& wanted) {
    // With capacity 3, holding shown, wanted and one other, storing a fourth keeps shown and
    // wanted and adds it.
    if (pictures_.size() >= capacity_) {
        for (auto it = pictures_.begin(); it != pictures_.end();) {
            if (it.key() != shown && it.key() != wanted)
                it = pictures_.erase(it);
            else
                ++it;
        }
    }
    pictures_.insert(path, picture);
}

}  // namespace zamo
