#!/usr/bin/env bash
# Makes apt able to fetch source packages: a deb-src entry beside each deb entry the machine already has.
# The entries are copied from the machine's own apt configuration, so no mirror is named here.
set -euo pipefail
target=/etc/apt/sources.list.d/seabrisk-deb-src.sources
legacy=/etc/apt/sources.list.d/seabrisk-deb-src.list
if grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  exit 0
fi
tmp=$(mktemp)
# deb822 files: each stanza whose Types has deb, copied with Types: deb-src (comments dropped).
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] || continue
  awk 'BEGIN{RS=""; ORS="\n\n"}
       /(^|\n)Types:[^\n]*deb([ \n]|$)/ {
         out=""; n=split($0, lines, "\n")
         for (i=1;i<=n;i++) { l=lines[i]; if (l ~ /^#/) continue
           if (l ~ /^Types:/) l="Types: deb-src"; out = out l "\n" }
         printf "%s\n", out }' "$f" >> "$tmp"
done
if [ -s "$tmp" ]; then
  install -m 644 "$tmp" "$target"
else
  # One-line format: each "deb" line again as "deb-src".
  grep -hE '^deb ' /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null | sed 's/^deb /deb-src /' > "$tmp" || true
  [ -s "$tmp" ] || { echo "deb-src: no apt source entry to derive from" >&2; rm -f "$tmp"; exit 1; }
  install -m 644 "$tmp" "$legacy"
fi
rm -f "$tmp"
apt-get update -qq
