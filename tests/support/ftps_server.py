"""A local FTPS server for the tests (pyftpdlib with TLS, Debian's
python3-pyftpdlib, run under /usr/bin/python3).

Serves one user on one folder over explicit TLS on 127.0.0.1 and a free
port, which it writes to --port-file once it listens. Every file command is
appended to --log ("RETR name", "STOR name", "RNFR name", "RNTO name",
"DELE name", "CWD folder"). --die-on-download N / --die-on-upload N end the
whole server, as a machine that goes away would, once one transfer in that
direction has moved more than N bytes. It ends by itself after --lifetime
seconds, so a test that dies cannot leave it behind.
"""
import argparse
import os
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import TLS_DTPHandler, TLS_FTPHandler
from pyftpdlib.servers import FTPServer

parser = argparse.ArgumentParser()
parser.add_argument("--root", required=True)
parser.add_argument("--cert", required=True)
parser.add_argument("--key", required=True)
parser.add_argument("--user", required=True)
parser.add_argument("--password", required=True)
parser.add_argument("--port-file", required=True)
parser.add_argument("--log", required=True)
parser.add_argument("--die-on-download", type=int, default=0)
parser.add_argument("--die-on-upload", type=int, default=0)
parser.add_argument("--lifetime", type=int, default=300)
args = parser.parse_args()


def log(line):
    with open(args.log, "a", encoding="utf-8") as out:
        out.write(line + "\n")


class Transfer(TLS_DTPHandler):
    # A client may secure the data connection before it names the transfer
    # (curl does); the base would take that early traffic for a hang-up.
    def readable(self):
        if not self.receive and not self._initialized:
            return self._ssl_accepting
        return super().readable()

    def handle_read_event(self):
        super().handle_read_event()
        if args.die_on_upload and self.tot_bytes_received > args.die_on_upload:
            os._exit(3)

    def send(self, data):
        sent = super().send(data)
        if args.die_on_download and self.tot_bytes_sent > args.die_on_download:
            os._exit(3)
        return sent


class Commands(TLS_FTPHandler):
    certfile = args.cert
    keyfile = args.key
    tls_control_required = True
    tls_data_required = True
    dtp_handler = Transfer
    use_sendfile = False
    passive_ports = None
    auth_failed_timeout = 0

    def pre_process_command(self, line, cmd, arg):
        if cmd in ("RETR", "STOR", "RNFR", "RNTO", "DELE", "CWD"):
            log(cmd + " " + (arg or ""))
        super().pre_process_command(line, cmd, arg)


authorizer = DummyAuthorizer()
authorizer.add_user(args.user, args.password, args.root, perm="elradfmwMT")
Commands.authorizer = authorizer
server = FTPServer(("127.0.0.1", 0), Commands)
threading.Timer(args.lifetime, lambda: os._exit(4)).start()
with open(args.port_file + ".tmp", "w") as out:
    out.write(str(server.address[1]))
os.rename(args.port_file + ".tmp", args.port_file)
server.serve_forever()
