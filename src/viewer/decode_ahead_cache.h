#pragma once
// The viewer's pictures decoded at screen size: the one on screen, the one the
// screen waits for and the next one, decoded ahead. A plain class: the viewer
// asks it what to decode and hands it what came back.

#include <QHash>
#include <QSet>
#include <QString>

#include "viewer/decoded_picture.h"

namespace zamo {

class DecodeAheadCache {
public:
    // Storing into a cache of `capacity` pictures first lets go of all but two.
    explicit DecodeAheadCache(int capacity) : capacity_(capacity) {}

    const ViewerPicture* Find(const QString& path) const;
    bool contains(const QString& path) const { return pictures_.contains(path); }
    int size() const { return int(pictures_.size()); }

    // Whether `path` still has to be decoded: neither held nor on its way.
    bool NeedsDecode(const QString& path) const { return !pictures_.contains(path) && !decoding_.contains(path); }
    void DecodeStarted(const QString& path) { decoding_.insert(path); }
    // The decode ended, whether or not it gave a picture.
    void DecodeEnded(const QString& path) { decoding_.remove(path); }

    // Keeps `picture`. A full cache first lets go of everything but the
    // pictures `shown` and `wanted`.
    void Store(const QString& path, const ViewerPicture& picture, const QString& shown, const QString& wanted);

private:
    int capacity_;
    QHash<QString, ViewerPicture> pictures_;
    QSet<QString> decoding_;
};

}  // namespace zamo
