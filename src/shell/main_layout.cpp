#include "shell/main_layout.h"

#include <algorithm>

namespace zamo {
namespace {

QRect PxRect(double left, double top, double width, double height) {
    return QRect(Px(left), Px(top), Px(width), Px(height));
}

}  // namespace

MainLayout ComputeMainLayout(QSize client, const DesignGeometry& g, bool targetBar) {
    // Outer window size, as the resize rules measure it.
    const double W = client.width() * kTwipsPerPixel + g.frameExtraWidth;
    const double H = client.height() * kTwipsPerPixel + g.frameExtraHeight;
    MainLayout l;

    const double statusWidth = W - g.panel5Width - g.panel5Left - 280;
    l.statusPanelVisible = statusWidth >= 200;
    l.statusPanel = PxRect(g.panel6Left, 0, statusWidth, g.bandHeight);

    // Wider than designed, the list column takes its share of the extra width
    // so that long paths show; up to the design width it is as designed.
    const double extraWidth = std::max(0.0, W - g.clientWidth - g.frameExtraWidth);
    const double listGrowth = extraWidth * g.listShareOfExtraWidth;
    const double frame1Width = g.frame1Width + listGrowth;
    const double frame2Left = g.frame2Left + listGrowth;

    const double frameHeight = H - g.frame1Top - g.tipHeight - 1000;
    l.frame1 = PxRect(g.frame1Left, g.frame1Top, frame1Width, frameHeight);
    const double frame2Width = W - frame2Left - 300;
    l.frame2 = PxRect(frame2Left, g.frame2Top, frame2Width, frameHeight);

    const double tipTop = H - g.tipHeight - 900;
    l.tipLine = PxRect(0, tipTop, W - g.promoWidth - 600, g.tipHeight);
    l.promoLink = PxRect(W - g.promoWidth - 300, tipTop, g.promoWidth, g.tipHeight);

    const double listHeight = frameHeight - 300;
    l.list = PxRect(60, 200, frame1Width - 120, listHeight);
    const double previewWidth = frame2Width - 200;
    // The strip takes the bottom of the preview's place, the same width.
    const double previewHeight = targetBar ? listHeight - g.targetBarHeight : listHeight;
    l.preview = PxRect(100, 200, previewWidth, previewHeight);
    if (targetBar) {
        l.targetBar = PxRect(100, 200 + previewHeight + 30, previewWidth, g.targetBarHeight - 30);
        // Ends where the preview without the strip would, whatever the rounding to pixels.
        l.targetBar.setBottom(PxRect(100, 200, previewWidth, listHeight).bottom());
    }

    l.rightBar = PxRect(previewWidth - g.frame3Width - 15, -90, g.frame3Width, previewHeight + 65);
    l.topBar = PxRect((previewWidth - g.frame4Width) / 2, -90, g.frame4Width, g.frame4Height);
    // Over the whole preview box and inside it: a page reaching past the box's
    // edges would lose its right margin and scroll bar.
    l.webPanel = PxRect(0, 0, previewWidth, previewHeight);
    l.noteBox = PxRect(200, previewHeight - 600, previewWidth - 400, 330);
    return l;
}

}  // namespace zamo
