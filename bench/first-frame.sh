#!/usr/bin/env bash
# Time from process start to the first frame shown in the game's window,
# against Frozen Bubble's, both under one virtual X server. The X server's
# root is black; a frame counts as shown once any pixel of a window of the
# process is not. Prints the median of a few starts of each and whether the
# goal (no later than Frozen Bubble) is met.
#
#   bench/first-frame.sh [path/to/morvessa] [runs]   (default build/morvessa, 5)
#
# Needs Xvfb; installs Debian's frozen-bubble (measuring only) when missing.
set -euo pipefail

GAME=${1:-build/morvessa}
RUNS=${2:-5}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=bench/xvfb-peer.sh
source "$here/xvfb-peer.sh"
start_xvfb_with_peer -br

DISPLAY=$display SDL_AUDIODRIVER=dummy python3 - "$RUNS" "$work" "$GAME" "$FB" <<'EOF'
import ctypes, os, statistics, subprocess, sys, tempfile, time

runs, work, game, fb = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
x = ctypes.CDLL("libX11.so.6")

class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]

x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
                         ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)), ctypes.POINTER(ctypes.c_uint)]
x.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong)] + \
    [ctypes.POINTER(ctypes.c_int)] * 2 + [ctypes.POINTER(ctypes.c_uint)] * 4
x.XGetImage.restype = ctypes.POINTER(XImage)
x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                        ctypes.c_ulong, ctypes.c_int]
x.XFree.argtypes = [ctypes.c_void_p]
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
# An unmapped window cannot be read (BadMatch): ignore, look again later.
IGNORE = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda d, e: 0)
x.XSetErrorHandler(IGNORE)

dpy = x.XOpenDisplay(None)
if not dpy:
    sys.exit("cannot open the X display")
root = x.XDefaultRootWindow(dpy)

def top_windows():
    r, p = ctypes.c_ulong(), ctypes.c_ulong()
    kids, n = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
    if not x.XQueryTree(dpy, root, ctypes.byref(r), ctypes.byref(p), ctypes.byref(kids), ctypes.byref(n)):
        return []
    out = [kids[i] for i in range(n.value)]
    if kids:
        x.XFree(kids)
    return out

def shows_something(win):
    r = ctypes.c_ulong()
    xs, ys = ctypes.c_int(), ctypes.c_int()
    w, h, b, d = ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint()
    if not x.XGetGeometry(dpy, win, ctypes.byref(r), ctypes.byref(xs), ctypes.byref(ys), ctypes.byref(w),
                          ctypes.byref(h), ctypes.byref(b), ctypes.byref(d)) or w.value < 2 or h.value < 2:
        return False
    img = x.XGetImage(dpy, win, 0, 0, w.value, h.value, 0x00FFFFFF, 2)  # ZPixmap, colour planes only
    if not img:
        return False
    size = img.contents.bytes_per_line * img.contents.height
    pixels = ctypes.string_at(img.contents.data, size)
    x.XFree(img.contents.data)
    x.XFree(img)
    return pixels.count(0) != size

def first_frame(cmd):
    before = set(top_windows())
    start = time.monotonic()
    proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        while time.monotonic() - start < 30:
            if proc.poll() is not None:
                sys.exit(f"exited before showing a frame: {' '.join(cmd)}")
            for win in top_windows():
                if win not in before and shows_something(win):
                    return time.monotonic() - start
            x.XSync(dpy, 0)
            time.sleep(0.002)
        sys.exit(f"no frame within 30 s: {' '.join(cmd)}")
    finally:
        proc.kill()
        proc.wait()
        x.XSync(dpy, 0)

ours, theirs = [], []
for _ in range(runs):
    data = tempfile.mkdtemp(dir=work)  # a first start: no record yet
    ours.append(first_frame([game, "--data-dir", data, "--seed", "1"]))
    theirs.append(first_frame([fb, "--no-fullscreen"]))
o, f = statistics.median(ours), statistics.median(theirs)
print(f"{'first frame / Frozen Bubble first frame':<44} {f'{o / f:.2f} ({o:.3f} s / {f:.3f} s)':<22} "
      f"goal {'<= 1':<10} {'met' if o <= f else 'NOT MET'}")
EOF
