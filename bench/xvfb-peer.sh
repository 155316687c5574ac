# Sourced by the window benches. start_xvfb_with_peer [Xvfb options...]
# makes sure Frozen Bubble (the peer we compare against) is there, installing
# it from Debian when missing, and starts one virtual X server for both. It
# sets FB, work (a scratch folder), display and xvfb (the server's pid), and
# stops the server and removes the folder on exit.

start_xvfb_with_peer() {
    FB=/usr/games/frozen-bubble
    if [[ ! -x $FB ]]; then
        echo "installing frozen-bubble to compare against" >&2
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq frozen-bubble >/dev/null
    fi
    command -v Xvfb >/dev/null || { echo "needs Xvfb" >&2; exit 2; }

    work=$(mktemp -d)
    display=:$((90 + RANDOM % 400))
    Xvfb "$display" -screen 0 1280x1024x24 "$@" -nolisten tcp >"$work/xvfb.log" 2>&1 &
    xvfb=$!
    trap cleanup EXIT
    sleep 1
}

cleanup() {
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
