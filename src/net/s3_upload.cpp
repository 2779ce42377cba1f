/*
 * Uploads one local file to the bucket. It builds a time-stamped key, checks it and reads the
 * whole file into memory. The file then goes up as one signed PUT or, at or above
 * account.multipartBytes, through the multipart path, and the reply becomes an UploadResult. Both
 * kinds of upload carry the same object headers.
 */
#include <ctime>
#include <fstream>
#include <iterator>

#include "net/ftp_account.h"
#include "net/s3_multipart.h"
#include "net/s3_request.h"
#include "net/s3_transfer.h"

namespace zamo {
namespace {

// The headers that describe the object, sent with its PUT or its initiation.
std::vector<std::string> ObjectHeaders(const S3Account& account, const std::string& fileName) {
    // The content type comes from the file name's extension; ACL and Cache-Control are added only
    // when the account sets them.
    std::vector<std::string> headers{"Content-Type: " + ContentTypeOf(fileName)};
    if (!account.acl.empty()) headers.push_back("x-amz-acl: " + account.acl);
    if (!account.cacheControl.empty()) headers.push_back("Cache-Control: " + account.cacheControl);
    return headers;
}

bool ReadWholeFile(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    // Running into the end of the file is expected; only a hard read error counts as failure.
    return !in.bad();
}

}  // namespace

UploadResult S3Upload(const S3Account& account, const std::string& localPath, const std::string& fileName,
                      const FtpOptions& options) {
    UploadResult result;
    // One prefix for the key and the web address, even across a second change.
    const std::string key = S3Key(account, TimeStampPrefix(std::time(nullptr)) + fileName);
    result.remoteName = key;
    // A refused key ends the upload before any connection is made, with remoteName already set.
    if (auto error = S3KeyError(key)) {
        result.status = UploadStatus::TransferFailed;
        result.detail = *error;
        return result;
    }
    std::string bytes;
    if (!ReadWholeFile(localPath, bytes)) {
        result.status = UploadStatus::TransferFailed;
        result.detail = "cannot read " + localPath;
        return result;
    }
    S3Connection connection(account, options);
    if (!connection) {
        result.status = UploadStatus::NoHandle;
        result.detail = "libcurl could not make a handle";
        return result;
    }
    const std::vector<std::string> headers = ObjectHeaders(account, fileName);
    // The threshold is inclusive: with multipartBytes of 8 MiB, a file of exactly 8 MiB goes up in
    // parts.
    const S3Reply reply = std::int64_t(bytes.size()) >= account.multipartBytes
                              ? S3MultipartPut(connection, account, key, bytes, headers, result.partial)
                              : connection.Send({"PUT", S3ObjectUrl(account, key), bytes, headers});
    if (!reply.Ok()) {
        // A transport error or a 403 refusal counts as no connection; any other HTTP error, such
        // as 404, counts as a failed transfer.
        result.status =
            reply.code != CURLE_OK || reply.Refused() ? UploadStatus::NoConnection : UploadStatus::TransferFailed;
        result.detail = reply.error;
        result.loginRefused = reply.Refused();
        result.connectionFailed = reply.ConnectionFailed();
        return result;
    }
    result.status = UploadStatus::Uploaded;
    result.webAddress = S3PublicAddress(account, key);
    return result;
}

}  // namespace zamo
