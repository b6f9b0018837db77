"""What the test drivers need to know about the emulator a cross build runs
its programs under (their --emulator option, split into words)."""
import os


def reopens_closed_streams(emulator):
    """Node, the WebAssembly build's emulator, opens /dev/null in place of a
    closed standard stream before the program starts: under it a program
    never meets a closed output."""
    return bool(emulator) and os.path.basename(emulator[0]) == "node"
