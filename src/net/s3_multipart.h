#pragma once
// A large object sent in parts: initiate, one PUT per part, complete; on any
// failure the upload is aborted, so the service keeps no parts to bill.

#include <string>
#include <vector>

#include "net/ftp_transfer.h"
#include "net/s3_request.h"

namespace zamo {

// Sends `bytes` as `key` in parts of account.partBytes; the reply of the
// step that failed, or of the completion. After a failure `partial` tells
// whether the abort removed the parts sent.
S3Reply S3MultipartPut(S3Connection& connection, const S3Account& account, const std::string& key,
                       const std::string& bytes, const std::vector<std::string>& objectHeaders, PartialFile& partial);

// The body of CompleteMultipartUpload for the parts' ETags in order.
std::string CompleteMultipartXml(const std::vector<std::string>& etags);

}  // namespace zamo
