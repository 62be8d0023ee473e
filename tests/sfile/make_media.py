"""Has sox write WAV files, each with the same samples beside it as headerless PCM."""

import pathlib
import subprocess
import sys

directory = pathlib.Path(sys.argv[1])
for rate, bits, channels in [(8000, 8, 1), (11025, 8, 2), (22050, 16, 1), (48000, 16, 2)]:
    wav = directory / f"{rate}.wav"
    subprocess.run(["sox", "-R", "-r", str(rate), "-n", "-b", str(bits), "-c", str(channels), wav,
                    "synth", "4999s", "sine", "100-3000", "pinknoise", "gain", "-3"], check=True)
    subprocess.run(["sox", wav, "-t", "raw", wav.with_suffix(".pcm")], check=True)
