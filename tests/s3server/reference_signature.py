#!/usr/bin/python3
"""Prints, per request of a request log, the Authorization header botocore
computes for it: the same method, URL, headers, body and time (the request's
own X-Amz-Date), and the given credentials. botocore signs independently of
the program under test, so equal headers show that the request was signed as
AWS services expect.

reference_signature.py LOG ACCESS_KEY SECRET_KEY REGION [SESSION_TOKEN]
"""
import base64
import json
import sys

from botocore.auth import S3SigV4Auth
from botocore.awsrequest import AWSRequest
from botocore.credentials import Credentials

# Headers a transport adds after signing; botocore never sees them before it signs.
TRANSPORT_HEADERS = {"authorization", "content-length", "accept", "user-agent", "expect", "connection"}


def reference_authorization(entry, credentials, region):
    host = entry["headers"]["host"]
    headers = {name: value for name, value in entry["headers"].items() if name not in TRANSPORT_HEADERS}
    request = AWSRequest(method=entry["method"], url="http://" + host + entry["url"],
                         data=base64.b64decode(entry["body"]), headers=headers)
    auth = S3SigV4Auth(credentials, "s3", region)
    request.context["timestamp"] = entry["headers"]["x-amz-date"]
    # The request's own time instead of the clock's: botocore reads it from the context.
    auth._modify_request_before_signing(request)
    canonical = auth.canonical_request(request)
    string_to_sign = auth.string_to_sign(request, canonical)
    signature = auth.signature(string_to_sign, request)
    signed = auth.signed_headers(auth.headers_to_sign(request))
    return "AWS4-HMAC-SHA256 Credential=%s, SignedHeaders=%s, Signature=%s" % (
        auth.scope(request), signed, signature)


def main():
    log, access_key, secret_key, region = sys.argv[1:5]
    token = sys.argv[5] if len(sys.argv) > 5 else None
    credentials = Credentials(access_key, secret_key, token)
    with open(log, encoding="utf-8") as lines:
        for line in lines:
            print(reference_authorization(json.loads(line), credentials, region))


if __name__ == "__main__":
    main()
