#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a desktop needs from it: the
# programs, the language file, the user's guide, the menu entry, the icons, the file types and the description
# (validated by the freedesktop tools), and that the installed program makes the user's own
# workspace on its first start.
set -euo pipefail
build="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null

expect() {
    for f in "$@"; do
        if [ ! -f "$prefix/$f" ]; then
            echo "missing after install: $f" >&2
            exit 1
        fi
    done
}
expect bin/qarna bin/qarna-cli share/qarna/English.ini share/applications/qarna.desktop \
    share/mime/packages/qarna.xml share/metainfo/org.qarna.Qarna.metainfo.xml \
    share/icons/hicolor/scalable/apps/qarna.svg \
    share/qarna/manual/zh/index.md share/qarna/manual/en/index.md \
    share/qarna/manual/images/fabric-design.png share/qarna/manual/images/en/fabric-design.png
for size in 16 24 32 48 64 128 256; do
    expect "share/icons/hicolor/${size}x${size}/apps/qarna.png"
done

desktop-file-validate "$prefix/share/applications/qarna.desktop"
appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/org.qarna.Qarna.metainfo.xml" >/dev/null
grep -q 'glob pattern="\*.fab"' "$prefix/share/mime/packages/qarna.xml"
grep -q 'glob pattern="\*.wea"' "$prefix/share/mime/packages/qarna.xml"
grep -q '^MimeType=application/x-qarna-fabric;application/x-qarna-weave;' \
    "$prefix/share/applications/qarna.desktop"

# The first start of the installed program, with no workspace given, makes the user's own.
export XDG_DATA_HOME="$prefix/data"
unset QARNA_HOME
QT_QPA_PLATFORM=offscreen "$prefix/bin/qarna" --screenshot "$prefix/first.png" 2>"$prefix/err.txt" || {
    cat "$prefix/err.txt" >&2
    exit 1
}
test -f "$prefix/data/qarna/db/db1.mdb" || { echo "no workspace in \$XDG_DATA_HOME/qarna" >&2; exit 1; }
test -f "$prefix/first.png"
echo "install tree and first start are fine"
