# Prints every byte sequence that code page 932 decodes, one per line:
# the bytes in hex, a blank, the code point in hex. Python's cp932 codec
# decodes as Windows does, so this is the reference table.
import sys

def emit(seq):
    try:
        text = seq.decode("cp932")
    except UnicodeDecodeError:
        return
    if len(text) == 1:
        sys.stdout.write(f"{seq.hex()} {ord(text):04x}\n")

for b in range(0x100):
    emit(bytes([b]))
for lead in list(range(0x81, 0xA0)) + list(range(0xE0, 0xFD)):
    for trail in list(range(0x40, 0x7F)) + list(range(0x80, 0xFD)):
        emit(bytes([lead, trail]))
