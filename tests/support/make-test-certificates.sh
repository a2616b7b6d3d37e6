#!/bin/sh
# Makes the loopback test servers' certificates in DIR (once; later calls find
# them): a test CA (ca.pem), a server certificate for 127.0.0.1 and localhost
# signed by it (server.pem, server.key), and a second, self-signed server
# certificate nobody trusts (untrusted.pem, untrusted.key). Nothing of it is
# committed: the keys live in the build tree only.
set -eu
dir=$1
[ -f "$dir/ca.pem" ] && [ -f "$dir/untrusted.key" ] && exit 0
parent=$(dirname "$dir")
mkdir -p "$parent"
work=$(mktemp -d "$parent/.certs.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
quiet() { "$@" >/dev/null 2>&1 || { echo "openssl failed: $*" >&2; exit 1; }; }
quiet openssl req -x509 -newkey rsa:2048 -nodes -days 30 -subj "/CN=Quarven Test CA" \
    -keyout ca.key -out ca.pem -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=keyCertSign,cRLSign"
quiet openssl req -newkey rsa:2048 -nodes -subj "/CN=127.0.0.1" -keyout server.key -out server.csr
printf 'subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n' > server.ext
quiet openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 30 -extfile server.ext \
    -out server.pem
quiet openssl req -x509 -newkey rsa:2048 -nodes -days 30 -subj "/CN=127.0.0.1" -keyout untrusted.key \
    -out untrusted.pem -addext "subjectAltName=IP:127.0.0.1,DNS:localhost"
rm -f ca.key server.csr server.ext ca.srl
# Another run may have finished first: its set stays, this one goes.
mv -T "$work" "$dir" 2>/dev/null || true
[ -f "$dir/ca.pem" ]
