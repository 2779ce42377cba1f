#include "batch/upload_page.h"

namespace zamo {
namespace {

constexpr const char* kPageHeader =
    "<font color=red>【Zamo网络图片使用指南】<br>下面这些图片已经传输到了网络空间。复制您需要的图片,"
    "直接粘贴到网站的编辑框里即可使用。<br>如果网站不支持直接粘贴,请选择插入图片,选择对应的图片地址即可。"
    "</font><br><hr><br>";

// The address as text of the page, in an attribute or between tags: a file
// name such as "<img src=x onerror=…>.jpg" stays a name and never becomes markup.
std::string HtmlEscaped(const std::string& address) {
    std::string text;
    for (char c : address) {
        switch (c) {
            case '&': text += "&amp;"; break;
            case '<': text += "&lt;"; break;
            case '>': text += "&gt;"; break;
            case '"': text += "&quot;"; break;
            case '\'': text += "&#39;"; break;
            default: text += c;
        }
    }
    return text;
}

}  // namespace

std::string UploadPageText(const std::vector<PageEntry>& entries, const std::vector<std::string>& notes,
                           UploadPageOptions options) {
    std::string text = std::string("\xEF\xBB\xBF") + kPageHeader + "\r\n";
    for (const PageEntry& entry : entries) {
        const std::string address = HtmlEscaped(entry.webAddress);
        if (entry.webAddress.empty()) continue;
        if (options.showPictures) text += "<br><img src=\"" + address + "\"></img><br>\r\n";
        const std::string target = entry.label.empty() ? std::string() : "[" + HtmlEscaped(entry.label) + "] ";
        if (options.showAddresses) text += "【图片地址】 " + target + "<font color=blue>" + address + "</font><br>\r\n";
        // Notes are the user's own markup and take effect on the page.
        const std::size_t i = std::size_t(entry.position);
        text += "<font color=black>" + (i < notes.size() ? notes[i] : std::string()) + "</font><br><br>\r\n";
    }
    return text;
}

}  // namespace zamo
