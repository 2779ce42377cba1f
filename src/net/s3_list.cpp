/*
 * Lists and deletes objects of an S3 bucket over an S3Connection. S3List sends ListObjectsV2 GET
 * requests (list-type=2) and follows continuation tokens page by page. It merges each page's
 * objects and common prefixes, as read by ParseS3ListPage, and maps a failed reply to an
 * FtpFailure.
 */
#include "net/s3_request.h"
#include "net/s3_transfer.h"

namespace zamo {

S3ListPage ParseS3ListPage(const std::string& xml) {
    S3ListPage page;
    std::size_t at = 0;
    while (true) {
        const std::string contents = XmlElementText(xml, "Contents", &at);
        // An empty result ends the scan, so a Contents element with no text also stops it.
        if (contents.empty()) break;
        S3Object object{XmlElementText(contents, "Key"), 0};
        try {
            // A Size that is not a number, or is too large for stoll, is recorded as 0 bytes.
            object.bytes = std::stoll(XmlElementText(contents, "Size"));
        } catch (const std::exception&) {
            object.bytes = 0;
        }
        page.objects.push_back(std::move(object));
    }
    at = 0;
    while (true) {
        const std::string common = XmlElementText(xml, "CommonPrefixes", &at);
        if (common.empty()) break;
        page.folders.push_back(XmlElementText(common, "Prefix"));
    }
    // A token is kept only when IsTruncated reads exactly "true". Otherwise nextToken stays empty
    // and the loop ends.
    if (XmlElementText(xml, "IsTruncated") == "true") page.nextToken = XmlElementText(xml, "NextContinuationToken");
    return page;
}

std::optional<S3ListPage> S3List(const S3Account& account, const std::string& prefix, const std::string& delimiter,
                                 const FtpOptions& options, FtpFailure* why) {
    // Network is set first, so a connection that fails to open reports Network.
    if (why) *why = FtpFailure::Network;
    S3Connection connection(account, options);
    if (!connection) return std::nullopt;
    S3ListPage all;
    std::string token;
    do {
        std::vector<std::pair<std::string, std::string>> query{{"list-type", "2"}, {"prefix", prefix}};
        if (!delimiter.empty()) query.emplace_back("delimiter", delimiter);
        if (!token.empty()) query.emplace_back("continuation-token", token);
        // Every page is a separate GET on the same connection, carrying the previous page's token.
        const S3Reply reply = connection.Send({"GET", S3BucketUrl(account) + "?" + S3Query(query), "", {}});
        if (!reply.Ok()) {
            // A refusal maps to LoginRefused and 404 maps to MissingPath. Pages merged before the
            // failure are dropped.
            if (why)
                *why = reply.Refused()       ? FtpFailure::LoginRefused
                       : reply.status == 404 ? FtpFailure::MissingPath
                                             : FtpFailure::Network;
            return std::nullopt;
        }
        S3ListPage page = ParseS3ListPage(reply.body);
        all.objects.insert(all.objects.end(), page.objects.begin(), page.objects.end());
        all.folders.insert(all.folders.end(), page.folders.begin(), page.folders.end());
        // A token that does not change would repeat the same page for ever.
        if (page.nextToken == token) break;
        token = page.nextToken;
    } while (!token.empty());
    if (why) *why = FtpFailure::None;
    return all;
}

bool S3Delete(const S3Account& account, const std::string& key, const FtpOptions& options) {
    // A key that S3KeyError rejects is never sent, and gives false just like a failed delete.
    if (S3KeyError(key)) return false;
    S3Connection connection(account, options);
    return connection && connection.Send({"DELETE", S3ObjectUrl(account, key), "", {}}).Ok();
}

}  // namespace zamo
