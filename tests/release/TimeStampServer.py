# A time-stamp server (RFC 3161 over HTTP) on this machine, for the checks of
# a time-stamped signature: openssl answers each request with the test time-
# stamp certificate. Writes the port it listens on into PORT-FILE.
#   python3 TimeStampServer.py CERTIFICATES-FOLDER PORT-FILE
import http.server
import os
import subprocess
import sys
import tempfile

folder, port_file = sys.argv[1], sys.argv[2]


class Answer(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        query = self.rfile.read(int(self.headers['Content-Length']))
        with tempfile.TemporaryDirectory() as work:
            with open(os.path.join(work, 'query'), 'wb') as f:
                f.write(query)
            reply = os.path.join(work, 'reply')
            made = subprocess.run(['openssl', 'ts', '-reply', '-config', 'ca.cnf', '-section', 'tsa',
                                   '-queryfile', os.path.join(work, 'query'), '-out', reply],
                                  cwd=folder, capture_output=True)
            if made.returncode != 0:
                sys.stderr.write(made.stderr.decode())
                self.send_error(500)
                return
            with open(reply, 'rb') as f:
                answer = f.read()
        self.send_response(200)
        self.send_header('Content-Type', 'application/timestamp-reply')
        self.send_header('Content-Length', str(len(answer)))
        self.end_headers()
        self.wfile.write(answer)


server = http.server.HTTPServer(('127.0.0.1', 0), Answer)
with open(port_file + '.new', 'w') as f:
    f.write(str(server.server_address[1]))
os.replace(port_file + '.new', port_file)
server.serve_forever()
