#pragma once
// The pages the window opens: all of them are local pages in the program
// folder's web/ folder, so nothing reaches the network on its own.

#include <QString>

namespace zamo {

enum class WebPage { Welcome, Toolbox, Home, Forum, Download, Promotions, MoreBorders, MatrixHelp, UploadHelp, SpaceAd };

// Full path of the page under `programFolder`.
QString WebPagePath(const QString& programFolder, WebPage page);

}  // namespace zamo
