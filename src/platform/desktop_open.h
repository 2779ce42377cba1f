#pragma once
// Opening things with the user's own programs: web pages in the browser,
// local pages and text files in their viewers, folders in the file manager.
// Nothing waits for the started program. Where the caller wants to know, the
// outcome reaches `done` once the desktop's opener has answered, unless
// `context` is gone by then.

#include <QString>

#include <functional>

class QObject;

namespace zamo {

enum class OpenResult {
    Opened,
    Missing,   // the file or folder is not there
    NoOpener,  // the desktop has no opener, or it could not open the target
};
using OpenDone = std::function<void(OpenResult)>;

void OpenWebPage(const QString& url, QObject* context = nullptr, OpenDone done = {});  // an address or a local file
void OpenFolder(const QString& folder, QObject* context = nullptr, OpenDone done = {});
void OpenTextFile(const QString& path, QObject* context = nullptr, OpenDone done = {});  // in the user's text editor

}  // namespace zamo
