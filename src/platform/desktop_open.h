#pragma once
// Opening things with the user's own programs: web pages in the browser,
// local pages and text files in their viewers, folders in the file manager.
// Nothing waits for the started program; a failure only returns false.

#include <QString>

namespace zamo {

bool OpenWebPage(const QString& url);   // an address or a local file path
bool OpenFolder(const QString& folder);
bool OpenTextFile(const QString& path);  // in the user's text editor

}  // namespace zamo
