"""A local SMTP server for the tests: listens on 127.0.0.1 on a free port,
prints the port, stores each message as <n>.eml in a folder, and stops when
its standard input closes.

Arguments: folder [user password] [certificate key]
With a user, the login is required; with a certificate, STARTTLS is too.
Recipients at the domain odmowa.example are refused."""
import asyncio
import os
import socket
import ssl
import sys

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

folder = sys.argv[1]
user = sys.argv[2] if len(sys.argv) > 3 and sys.argv[2] != "-" else ""
password = sys.argv[3] if len(sys.argv) > 3 else ""
cert = sys.argv[4] if len(sys.argv) > 5 else ""
key = sys.argv[5] if len(sys.argv) > 5 else ""


class Handler:
    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.endswith("@odmowa.example"):
            return "550 5.1.1 Adresat nieznany"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        count = len([n for n in os.listdir(folder) if n.endswith(".eml")])
        path = os.path.join(folder, "%d.eml" % (count + 1))
        with open(path + ".tmp", "wb") as out:
            out.write(envelope.original_content or envelope.content)
        os.rename(path + ".tmp", path)
        return "250 Message accepted"


def authenticator(server, session, envelope, mechanism, auth_data):
    ok = (isinstance(auth_data, LoginPassword) and auth_data.login.decode() == user
          and auth_data.password.decode() == password)
    # Not handled here: the server answers a failed login with 535 itself.
    return AuthResult(success=ok, handled=False)


async def main():
    context = None
    if cert:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(cert, key)
    sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    sock.bind(("127.0.0.1", 0))
    loop = asyncio.get_running_loop()

    def factory():
        return SMTP(Handler(), hostname="localhost", tls_context=context, require_starttls=bool(context),
                    authenticator=authenticator if user else None, auth_required=bool(user),
                    auth_require_tls=bool(context))

    server = await loop.create_server(factory, sock=sock)
    print(sock.getsockname()[1], flush=True)
    await loop.run_in_executor(None, sys.stdin.read)
    server.close()


asyncio.run(main())
