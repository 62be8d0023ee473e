"""An AVI file's streams as GStreamer reads them."""

import subprocess


def avi_stream(path, pad):
    """The bytes of the stream "video_0" or "audio_0", and the text of its capabilities."""
    raw = path.with_suffix("." + pad)
    command = ["gst-launch-1.0", "-v", "filesrc", f"location={path.name}", "!", "avidemux", "name=avi", f"avi.{pad}",
               "!", "filesink", f"location={raw.name}"]
    log = subprocess.run(command, cwd=path.parent, stdout=subprocess.PIPE, text=True, timeout=120, check=True).stdout
    return raw.read_bytes(), next(line for line in log.splitlines() if "filesink" in line and "caps =" in line)
