#pragma once
// Where the main window's regions go for a given window size. The rules are
// kept in twips (15 twips = 1 pixel) as the window was designed in them.

#include <QRect>
#include <QSize>

#include "platform/twips.h"

namespace zamo {


// Fixed parts of the design, in twips.
struct DesignGeometry {
    int clientWidth = 10875;
    int bandHeight = 1530;
    // The band's panels, left to right. The size panel is 240 wider than the
    // first drawing's 1410, so that its list shows a whole entry when closed;
    // the panels after it sit 240 further right.
    int panel1Width = 2325;
    int panel2Left = 2312, panel2Width = 1650;
    int panel3Left = 3949, panel3Width = 2715;
    int panel4Left = 6651, panel4Width = 2640;
    int panel5Left = 9275, panel5Width = 1620;
    int panel6Left = 10860;
    int frame1Left = 0, frame1Top = 1485, frame1Width = 2325;
    int frame2Left = 2325, frame2Top = 1485;
    // The part of the width beyond the design's that widens the list column.
    double listShareOfExtraWidth = 1.0 / 3.0;
    int tipHeight = 255;
    int promoWidth = 1800;
    int frame3Width = 1500;
    int frame4Width = 5400, frame4Height = 420;
    int targetBarHeight = 390;  // the strip under the preview while the job has output targets
    // The window frame around the client area (borders, caption, menu bar).
    int frameExtraWidth = 240, frameExtraHeight = 870;
};

struct MainLayout {
    bool statusPanelVisible = true;  // also decides whether the web panel may show
    QRect statusPanel, frame1, frame2, tipLine, promoLink, list, preview, rightBar, topBar, webPanel, noteBox;
    QRect targetBar;  // empty without the strip
};

// `client` is the main window's client size in pixels; rectangles are in
// pixels, the list and preview ones relative to their frames. A window wider
// than the design widens the list column by a share of the extra width and
// the preview by the rest. With
// `targetBar` the preview leaves room under it for the output targets' strip.
MainLayout ComputeMainLayout(QSize client, const DesignGeometry& g = {}, bool targetBar = false);

}  // namespace zamo
