"""A pyftpdlib server on 127.0.0.1 for the network tests.

Prints the port it listens on as its first line, then serves until killed.
"""
import argparse
import logging
import os
import subprocess

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, TLS_DTPHandler, TLS_FTPHandler
from pyftpdlib.log import config_logging
from pyftpdlib.servers import FTPServer

STALL_AFTER = 64 * 1024


class UploadStall:
    """Takes the first bytes of an upload, then stops reading for good."""

    def handle_read_event(self):
        super().handle_read_event()
        if self.tot_bytes_received >= STALL_AFTER:
            self.del_channel()


class UploadDrop:
    """Takes the first bytes of an upload, then drops the data connection as
    a broken line would, keeping the part that arrived."""

    def handle_read_event(self):
        super().handle_read_event()
        if self.tot_bytes_received >= STALL_AFTER and not self._closed:
            self._resp = ("426 Connection closed; transfer aborted.", logging.debug)
            self.close()


class DownloadStall:
    """Sends the first bytes of a download, then nothing more."""

    def initiate_send(self):
        super().initiate_send()
        self.del_channel()


class HandshakingTlsDTP(TLS_DTPHandler):
    """pyftpdlib closes a data connection that turns readable before its
    transfer command; a client starting TLS on connect does just that."""

    def readable(self):
        return self._ssl_accepting or super().readable()


def make_certificate(folder):
    cert = os.path.join(folder, "cert.pem")
    key = os.path.join(folder, "key.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                    "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                    "-keyout", key, "-out", cert],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return cert, key


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--user", action="append", default=[], help="name:password")
    parser.add_argument("--perm", action="append", default=[],
                        help="name:permissions in pyftpdlib's letters, for a user with less than full rights")
    parser.add_argument("--tls", metavar="CERTDIR")
    parser.add_argument("--stall", choices=["uploads", "downloads"])
    parser.add_argument("--drop-uploads", action="store_true")
    parser.add_argument("--no-mlsd", action="store_true")
    parser.add_argument("--log", metavar="FILE", help="every command the server gets, one a line")
    args = parser.parse_args()

    authorizer = DummyAuthorizer()
    rights = dict(entry.split(":", 1) for entry in args.perm)
    for user in args.user:
        name, password = user.split(":", 1)
        authorizer.add_user(name, password, args.root, perm=rights.get(name, "elradfmwMT"))

    base = TLS_FTPHandler if args.tls else FTPHandler
    handler = type("TestHandler", (base,), {"proto_cmds": dict(base.proto_cmds)})
    handler.authorizer = authorizer
    if args.tls:
        handler.certfile, handler.keyfile = make_certificate(args.tls)
        handler.dtp_handler = HandshakingTlsDTP
        handler.tls_control_required = True
        handler.tls_data_required = True
    if args.no_mlsd:
        del handler.proto_cmds["MLSD"]
    if args.stall:
        stall = UploadStall if args.stall == "uploads" else DownloadStall
        handler.dtp_handler = type("StallingDTP", (stall, handler.dtp_handler), {})
        # sendfile() would move the whole file past the stall.
        handler.use_sendfile = False

    if args.drop_uploads:
        handler.dtp_handler = type("DroppingDTP", (UploadDrop, handler.dtp_handler), {})

    config_logging(level=logging.WARNING)
    if args.log:
        # Commands are logged as they arrive, before the server answers them.
        logger = logging.getLogger("pyftpdlib")
        for stream in logger.handlers:
            stream.setLevel(logging.WARNING)
        commands = logging.FileHandler(args.log)
        commands.setLevel(logging.DEBUG)
        logger.addHandler(commands)
        logger.setLevel(logging.DEBUG)
    server = FTPServer(("127.0.0.1", 0), handler)
    # The socket listens already: a client may connect as soon as the port is out.
    print(server.address[1], flush=True)
    server.serve_forever(handle_exit=False)


if __name__ == "__main__":
    main()
