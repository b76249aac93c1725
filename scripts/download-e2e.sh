#!/bin/sh
# Runs the tablet build's first start as a user would, under Xvfb: an empty storage folder, the
# sample pack packed by osmira-pack and served by nginx on loopback (slowed, so the progress can be
# seen), a click on the download button. Saves the screen before, during (while an archive loads,
# then in its last MB and unpacking) and after the download, as 256-colour PNGs.
#   scripts/download-e2e.sh [BUILD_DIR] [OUT_DIR]
set -eu

BUILD=${1:-build/dev}
OUT=${2:-docs/screenshots/download}
WORK=$(mktemp -d)
DISPLAY_NUMBER=97
while [ -e "/tmp/.X11-unix/X$DISPLAY_NUMBER" ] || [ -e "/tmp/.X$DISPLAY_NUMBER-lock" ]; do
    DISPLAY_NUMBER=$((DISPLAY_NUMBER + 1))
done
mkdir -p "$OUT"

XVFB_PID=""
NGINX_PID=""
APP_PID=""
cleanup() {
    for pid in $APP_PID $NGINX_PID $XVFB_PID; do
        kill "$pid" 2>/dev/null || true
    done
    rm -rf "$WORK"
}
trap cleanup EXIT

"$BUILD/tools/pack/osmira-pack" "$BUILD/content" "$WORK/pack"

PORT=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
cat > "$WORK/nginx.conf" <<CONF
daemon off;
master_process off;
worker_processes 1;
pid $WORK/nginx.pid;
error_log $WORK/error.log;
events { worker_connections 64; }
http {
    access_log off;
    client_body_temp_path $WORK/body;
    proxy_temp_path $WORK/proxy;
    fastcgi_temp_path $WORK/fastcgi;
    uwsgi_temp_path $WORK/uwsgi;
    scgi_temp_path $WORK/scgi;
    types { application/zip zip; }
    limit_rate 300k;
    server { listen 127.0.0.1:$PORT; root $WORK/pack; }
}
CONF
nginx -p "$WORK" -c "$WORK/nginx.conf" -e "$WORK/error.log" &
NGINX_PID=$!

Xvfb ":$DISPLAY_NUMBER" -screen 0 1280x900x24 -nolisten tcp &
XVFB_PID=$!
export DISPLAY=":$DISPLAY_NUMBER"
for _ in $(seq 1 50); do
    xdotool getdisplaygeometry >/dev/null 2>&1 && break
    sleep 0.1
done

export XDG_DATA_HOME="$WORK/data"
STORAGE="$XDG_DATA_HOME/Osmira/Osmira"
"$BUILD/src/osmira" --platform android --setting "content/server=http://127.0.0.1:$PORT/" &
APP_PID=$!

WINDOW=""
for _ in $(seq 1 50); do
    WINDOW=$(xdotool search --name '^Osmira$' 2>/dev/null | head -n 1 || true)
    [ -n "$WINDOW" ] && break
    sleep 0.2
done
[ -n "$WINDOW" ] || { echo "download-e2e: no window" >&2; exit 1; }
sleep 3
import -window "$WINDOW" "$OUT/before.png"

# The download button: 20 px from the left, 250 px below the screen's text block.
xdotool mousemove --window "$WINDOW" 120 519 click 1
sleep 1.2
import -window "$WINDOW" "$OUT/during.png"
sleep 1.8
import -window "$WINDOW" "$OUT/during-unzipping.png"

for _ in $(seq 1 600); do
    [ -f "$STORAGE/animations/wrist_fingers_4b.mp4" ] && break
    sleep 0.2
done
[ -f "$STORAGE/animations/wrist_fingers_4b.mp4" ] || { echo "download-e2e: no content" >&2; exit 1; }
sleep 3
import -window "$WINDOW" "$OUT/after.png"
for shot in before during during-unzipping after; do
    convert "$OUT/$shot.png" -colors 256 "PNG8:$OUT/$shot.png"
done
echo "download-e2e: $(find "$STORAGE" -type f | wc -l) files in the storage folder"
