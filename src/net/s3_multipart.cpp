/*
 * Uploads one object in parts with S3's multipart protocol over an open connection. It starts the
 * upload to get an UploadId, PUTs each slice of the bytes as a numbered part and keeps its ETag,
 * then POSTs the completion XML that lists those ETags. After any failure it DELETEs the upload,
 * and sets PartialFile to say whether that abort succeeded.
 */
#include "net/s3_multipart.h"

#include <algorithm>

namespace zamo {
namespace {

std::string XmlEscaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace

std::string CompleteMultipartXml(const std::vector<std::string>& etags) {
    std::string xml = "<CompleteMultipartUpload>";
    // Part numbers start at 1 and follow the order of etags, which matches the order the parts
    // were sent.
    for (std::size_t i = 0; i < etags.size(); ++i)
        xml += "<Part><PartNumber>" + std::to_string(i + 1) + "</PartNumber><ETag>" + XmlEscaped(etags[i]) +
               "</ETag></Part>";
    return xml + "</CompleteMultipartUpload>";
}

S3Reply S3MultipartPut(S3Connection& connection, const S3Account& account, const std::string& key,
                       const std::string& bytes, const std::vector<std::string>& objectHeaders, PartialFile& partial) {
    // PartialFile stays None on success and when the start request fails, since no upload exists
    // to remove then.
    partial = PartialFile::None;
    const std::string url = S3ObjectUrl(account, key);
    S3Reply reply = connection.Send({"POST", url + "?" + S3Query({{"uploads", ""}}), "", objectHeaders});
    const std::string uploadId = XmlElementText(reply.body, "UploadId");
    if (!reply.Ok()) return reply;
    // A success with no id cannot be continued. The reply carries the message back, and no abort
    // is sent because there is no id to name.
    if (uploadId.empty()) {
        reply.status = 0;
        reply.error = "服务器没有给出分段上传的编号";
        return reply;
    }
    std::vector<std::string> etags;
    // A part size below 1 becomes 1, so the offset always advances. For 20 MB with 8 MB parts, the
    // parts are 8, 8 and 4 MB, numbered 1 to 3. Empty bytes send no part.
    const std::size_t partBytes = std::size_t(std::max<std::int64_t>(account.partBytes, 1));
    // The loop stops at the first failed part. That failed part's ETag is still pushed, but the
    // completion below is then skipped.
    for (std::size_t offset = 0; offset < bytes.size() && reply.Ok(); offset += partBytes) {
        S3Call part{"PUT",
                    url + "?" + S3Query({{"partNumber", std::to_string(etags.size() + 1)}, {"uploadId", uploadId}}),
                    bytes.substr(offset, partBytes),
                    {}};
        reply = connection.Send(part);
        etags.push_back(reply.etag);
    }
    if (reply.Ok())
        reply = connection.Send({"POST",
                                 url + "?" + S3Query({{"uploadId", uploadId}}),
                                 CompleteMultipartXml(etags),
                                 {"Content-Type: application/xml"}});
    // A completion can fail inside a 200 answer.
    if (reply.Ok() && !XmlElementText(reply.body, "Code").empty()) {
        // Status 500 turns this into a failure, so the abort below runs.
        reply.status = 500;
        reply.error = XmlElementText(reply.body, "Code") + ": " + XmlElementText(reply.body, "Message");
    }
    if (!reply.Ok()) {
        const S3Reply abort = connection.Send({"DELETE", url + "?" + S3Query({{"uploadId", uploadId}}), "", {}});
        // PartialFile records whether the abort removed the parts already sent.
        partial = abort.Ok() ? PartialFile::Removed : PartialFile::Left;
    }
    return reply;
}

}  // namespace zamo
