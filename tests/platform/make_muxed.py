"""AVI and QuickTime files by GStreamer, a writer that knows nothing of this library. muxed.h says what they hold."""

import os
import subprocess
import sys

import numpy as np
from PIL import Image

WIDTH, HEIGHT, FRAMES, SAMPLE_RATE, SECONDS = 48, 32, 20, 8000, 2
SHORT_FRAMES = 12  # at 25 a second, beside sound of SECONDS


def write_sources():
    frames = np.zeros((FRAMES, HEIGHT, WIDTH, 4), np.uint8)
    for n, frame in enumerate(frames):
        frame[:HEIGHT // 2] = (20 + 11 * n, 180, 40, 255)
        frame[HEIGHT // 2:] = (30, 60, 230 - 11 * n, 128)
    frames.tofile("frames.rgba")
    frames[:SHORT_FRAMES].tofile("short.rgba")
    for name, seed in ("first.pcm", 1), ("second.pcm", 2):
        np.random.RandomState(seed).randint(0, 256, SAMPLE_RATE * SECONDS * 4).astype(np.uint8).tofile(name)

    Image.fromarray(frames[0, :, :, :3]).save("small.jpg", quality=95)
    with open("small.jpg", "rb") as small, open("large.jpg", "wb") as large:
        large.write(small.read().ljust(3_500_000, b"\0"))
    pictures = [Image.fromarray(frame[:, :, :3]) for frame in frames[:3]]
    pictures[0].save("animated.gif", save_all=True, append_images=pictures[1:])
    pictures[0].save("still.png")
    pictures[0].save("still.tif")
    Image.fromarray(frames[0]).save("alpha.tif")


def video(coding, rate="10/1", more="", source="frames.rgba"):
    return (f"filesrc location={source} ! rawvideoparse format=rgba width={WIDTH} height={HEIGHT} "
            f"framerate={rate} {more} ! videoconvert ! {coding}")


def sound(form="s16le", channels=2, source="first.pcm", more=""):
    return (f"filesrc location={source} ! rawaudioparse pcm-format={form} sample-rate={SAMPLE_RATE} "
            f"num-channels={channels} {more}")


def mux(name, *streams, options=""):
    muxer = "avimux" if name.endswith(".avi") else "qtmux"
    branches = " ".join(f"{stream} ! queue ! mux." for stream in streams)
    pipeline = f"{muxer} name=mux {options} ! filesink location={name} {branches}"
    subprocess.run(["gst-launch-1.0", "-q", *pipeline.split()], check=True)


JPEG = "video/x-raw,format=I420,colorimetry=1:4:0:0 ! jpegenc quality=95"
PNG = "video/x-raw,format=RGB ! pngenc"
RGB = "video/x-raw,format=RGB"

os.chdir(sys.argv[1])
write_sources()
mux("jpeg.avi", video(JPEG), sound())
mux("silent.avi", video(JPEG))
mux("sound.avi", sound())
mux("two-rates.avi", sound(), sound(more="! audioresample ! audio/x-raw,rate=11025"))
mux("jpeg.mov", video(JPEG), sound())
mux("png.mov", video(PNG), sound("s16be"), sound(source="second.pcm"))
mux("alpha.mov", video("video/x-raw,format=RGBA ! pngenc"), options="faststart=true")
mux("raw.mov", video(RGB))
mux("ntsc.mov", video(PNG, "30000/1001"), options="movie-timescale=600")
mux("short-video.mov", video(PNG, "25/1", source="short.rgba"), sound())
mux("yuv.mov", video("video/x-raw,format=UYVY"))
mux("signed8.mov", sound("s8", 1))
mux("unsigned8.mov", sound("u8", 1))
mux("alaw.mov", sound(more="! alawenc"))
