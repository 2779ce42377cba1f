/*
 * Tests the viewer's decode-ahead cache at a capacity of four. Table rows store paths one by one,
 * each with the shown and the wanted path, and then check which of a to e remain. A second test
 * walks one picture through NeedsDecode, DecodeStarted, DecodeEnded and Store, which lets only one
 * decode of a picture run at a time.
 */
#include <QTest>

#include "viewer/decode_ahead_cache.h"

using namespace zamo;

// The cache as the viewer drives it: stores with the shown and the wanted
// picture, then which pictures it still holds.
class DecodeAheadCacheTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void storesLetGoOfAllButTheShownAndTheWanted_data() {
        // split(':') keeps empty fields, so "a::a" gives the path a, an empty shown path and the
        // wanted path a.
        QTest::addColumn<QStringList>("stored");  // in order; each "path:shown:wanted"
        QTest::addColumn<QStringList>("held");
        QTest::newRow("under capacity keeps all") << QStringList{"a::a", "b:a:", "c:a:"} << QStringList{"a", "b", "c"};
        // The fifth store overflows the capacity of 4. Only the shown a and the newly stored e
        // stay.
        QTest::newRow("full: shown and next stay")
            << QStringList{"a::a", "b:a:", "c:a:", "d:a:", "e:a:"} << QStringList{"a", "e"};
        QTest::newRow("full: the wanted stays too")
            << QStringList{"a::", "b::", "c::", "d:a:c", "e:a:c"} << QStringList{"a", "c", "e"};
        // With nothing shown or wanted, overflowing keeps only the path just stored.
        QTest::newRow("full with nothing shown empties first")
            << QStringList{"a::", "b::", "c::", "d::", "e::"} << QStringList{"e"};
        QTest::newRow("a stored path replaces its picture") << QStringList{"a::", "a::"} << QStringList{"a"};
    }
    void storesLetGoOfAllButTheShownAndTheWanted() {
        QFETCH(QStringList, stored);
        QFETCH(QStringList, held);
        DecodeAheadCache cache(4);
        for (const QString& step : stored) {
            const QStringList parts = step.split(':');
            // The null QImage is enough here, because these rows check only which paths are held.
            cache.Store(parts[0], {QSize(1, 1), QImage()}, parts[1], parts[2]);
        }
        for (const QString& path : {"a", "b", "c", "d", "e"}) QCOMPARE(cache.contains(path), held.contains(path));
        // The size must equal the held count, so storing the same path twice (row "a stored path
        // replaces its picture") counts once.
        QCOMPARE(cache.size(), int(held.size()));
    }

    void aPictureIsDecodedOnceAtATime() {
        DecodeAheadCache cache(4);
        QVERIFY(cache.NeedsDecode("a"));
        cache.DecodeStarted("a");
        QVERIFY(!cache.NeedsDecode("a"));
        // A decode that failed: asked for again later.
        cache.DecodeEnded("a");
        QVERIFY(cache.NeedsDecode("a"));
        cache.DecodeStarted("a");
        cache.DecodeEnded("a");
        // The natural size (30 x 20) is stored apart from the decoded image (3 x 2). Find returns
        // both unchanged.
        cache.Store("a", {QSize(30, 20), QImage(3, 2, QImage::Format_RGB32)}, {}, {});
        QVERIFY(!cache.NeedsDecode("a"));
        QVERIFY(cache.Find("a"));
        QCOMPARE(cache.Find("a")->natural, QSize(30, 20));
        QCOMPARE(cache.Find("a")->image.size(), QSize(3, 2));
        QVERIFY(!cache.Find("b"));
    }
};

QTEST_GUILESS_MAIN(DecodeAheadCacheTest)
#include "decode_ahead_cache_test.moc"
