"""An SFTP server on paramiko for the network tests: password logins, one
folder on disk as every user's home.

Prints the port it listens on as its first line, then serves until killed.
"""
import argparse
import errno
import logging
import os
import socket
import threading

import paramiko
from paramiko import SFTPAttributes, SFTPHandle, SFTPServer, SFTPServerInterface
from paramiko.sftp import SFTP_OK


class Login(paramiko.ServerInterface):
    def __init__(self, users):
        self.users = users

    def get_allowed_auths(self, username):
        return "password"

    def check_auth_password(self, username, password):
        ok = self.users.get(username) == password
        return paramiko.AUTH_SUCCESSFUL if ok else paramiko.AUTH_FAILED

    def check_channel_request(self, kind, chanid):
        ok = kind == "session"
        return paramiko.OPEN_SUCCEEDED if ok else paramiko.OPEN_FAILED_ADMINISTRATIVELY_PROHIBITED


class Handle(SFTPHandle):
    def stat(self):
        try:
            return SFTPAttributes.from_stat(os.fstat(self.readfile.fileno()))
        except OSError as e:
            return SFTPServer.convert_errno(e.errno)

    def chattr(self, attr):
        return SFTP_OK


def reported(call):
    """OSErrors become SFTP status codes instead of ending the session."""

    def wrapper(self, *args):
        try:
            return call(self, *args)
        except OSError as e:
            return SFTPServer.convert_errno(e.errno)

    return wrapper


class Folder(SFTPServerInterface):
    """The client's "/" is ROOT; no path leads out of it."""

    ROOT = ""

    def local(self, path):
        inside = os.path.normpath("/" + path).lstrip("/")
        full = os.path.realpath(os.path.join(self.ROOT, inside))
        if os.path.commonpath([full, self.ROOT]) != self.ROOT:
            raise PermissionError(errno.EACCES, path)
        return full

    @reported
    def open(self, path, flags, attr):
        fd = os.open(self.local(path), flags, 0o644)
        if flags & os.O_WRONLY:
            mode = "ab" if flags & os.O_APPEND else "wb"
        elif flags & os.O_RDWR:
            mode = "a+b" if flags & os.O_APPEND else "r+b"
        else:
            mode = "rb"
        handle = Handle(flags)
        handle.readfile = handle.writefile = os.fdopen(fd, mode)
        return handle

    @reported
    def list_folder(self, path):
        folder = self.local(path)
        return [SFTPAttributes.from_stat(os.lstat(os.path.join(folder, name)), name) for name in os.listdir(folder)]

    @reported
    def stat(self, path):
        return SFTPAttributes.from_stat(os.stat(self.local(path)))

    @reported
    def lstat(self, path):
        return SFTPAttributes.from_stat(os.lstat(self.local(path)))

    @reported
    def remove(self, path):
        os.remove(self.local(path))
        return SFTP_OK

    @reported
    def rename(self, oldpath, newpath):
        os.rename(self.local(oldpath), self.local(newpath))
        return SFTP_OK

    @reported
    def mkdir(self, path, attr):
        os.mkdir(self.local(path))
        return SFTP_OK

    @reported
    def rmdir(self, path):
        os.rmdir(self.local(path))
        return SFTP_OK

    @reported
    def chattr(self, path, attr):
        self.local(path)
        return SFTP_OK


def serve(connection, key, users):
    transport = paramiko.Transport(connection)
    transport.add_server_key(key)
    transport.set_subsystem_handler("sftp", SFTPServer, Folder)
    try:
        transport.start_server(server=Login(users))
        # The SFTP subsystem runs on the transport's own thread until the client leaves.
        transport.join()
    except (paramiko.SSHException, EOFError, OSError):
        pass
    finally:
        transport.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--user", action="append", default=[], help="name:password")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--public-key", help="where the throw-away host key's known_hosts form goes")
    args = parser.parse_args()

    Folder.ROOT = os.path.realpath(args.root)
    users = dict(user.split(":", 1) for user in args.user)
    key = paramiko.RSAKey.generate(2048)
    if args.public_key:
        with open(args.public_key, "w") as out:
            out.write(f"{key.get_name()} {key.get_base64()}\n")
    logging.disable(logging.CRITICAL)

    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    # A restarted server takes its predecessor's port at once.
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", args.port))
    listener.listen(16)
    print(listener.getsockname()[1], flush=True)
    while True:
        connection, _ = listener.accept()
        threading.Thread(target=serve, args=(connection, key, users), daemon=True).start()


if __name__ == "__main__":
    main()
