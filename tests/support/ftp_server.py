"""FTP server for the tests: ftp_server.py ROOT USER [CERTIFICATE KEY].

Reads the password from the first line of standard input, listens on a free port of 127.0.0.1,
prints the port and serves until killed. With a certificate it speaks TLS only (control and data).
"""
import logging
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, TLS_DTPHandler, TLS_FTPHandler
from pyftpdlib.servers import FTPServer


class DataHandler(TLS_DTPHandler):
    """Lets a client finish the data connection's TLS handshake before it sends STOR.

    pyftpdlib closes a data connection that turns readable before its command came, which is what
    the client's early handshake looks like.
    """

    def readable(self):
        if not self.receive and not self._initialized:
            return self._ssl_accepting or self._ssl_want_read
        return super().readable()


def main():
    root, user = sys.argv[1], sys.argv[2]
    password = sys.stdin.readline().rstrip("\n")
    logging.basicConfig(level=logging.WARNING)
    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, root, perm="elradfmwMT")
    if len(sys.argv) > 4:
        handler = TLS_FTPHandler
        handler.certfile = sys.argv[3]
        handler.keyfile = sys.argv[4]
        handler.tls_control_required = True
        handler.tls_data_required = True
        handler.dtp_handler = DataHandler
    else:
        handler = FTPHandler
    handler.authorizer = authorizer
    handler.auth_failed_timeout = 0
    server = FTPServer(("127.0.0.1", 0), handler)
    print(server.socket.getsockname()[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
