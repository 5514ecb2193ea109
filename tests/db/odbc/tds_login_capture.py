"""A stand-in SQL Server on 127.0.0.1 that takes one TDS login and reports what the client sent.

Prints the port it listens on, answers the pre-login (no encryption), decodes the LOGIN7 record and prints
its fields as JSON, then closes the connection so that the client's open fails.
"""
import json
import socket
import struct
import sys


def read_packet(connection):
    header = b""
    while len(header) < 8:
        chunk = connection.recv(8 - len(header))
        if not chunk:
            raise EOFError
        header += chunk
    kind, _status, length = struct.unpack(">BBH", header[:4])
    body = b""
    while len(body) < length - 8:
        chunk = connection.recv(length - 8 - len(body))
        if not chunk:
            raise EOFError
        body += chunk
    return kind, body


def prelogin_answer():
    # VERSION (6 bytes) and ENCRYPTION = ENCRYPT_NOT_SUP, then the terminator.
    options = struct.pack(">BHH", 0, 11, 6) + struct.pack(">BHH", 1, 17, 1) + b"\xff"
    data = options + bytes([16, 0, 0, 0, 0, 0]) + b"\x02"
    return struct.pack(">BBHHBB", 4, 1, 8 + len(data), 0, 1, 0) + data


def text(body, at):
    offset, length = struct.unpack("<HH", body[at:at + 4])
    return body[offset:offset + 2 * length]


def password(raw):
    plain = bytes((((b ^ 0xA5) << 4) & 0xF0) | ((b ^ 0xA5) >> 4) for b in raw)
    return plain.decode("utf-16-le")


def main():
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.bind(("127.0.0.1", 0))
    server.listen(1)
    server.settimeout(20)
    print(server.getsockname()[1], flush=True)
    connection, _ = server.accept()
    connection.settimeout(20)
    fields = {}
    try:
        while True:
            kind, body = read_packet(connection)
            if kind == 0x12:
                connection.sendall(prelogin_answer())
            elif kind == 0x10:
                fields = {
                    "user": text(body, 40).decode("utf-16-le"),
                    "password": password(text(body, 44)),
                    "app": text(body, 48).decode("utf-16-le"),
                    "server": text(body, 52).decode("utf-16-le"),
                    "database": text(body, 68).decode("utf-16-le"),
                }
                break
    except EOFError:
        pass
    connection.close()
    print(json.dumps(fields), flush=True)


if __name__ == "__main__":
    sys.exit(main())
