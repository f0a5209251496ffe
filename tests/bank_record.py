"""The bank file's records and the CSV header, as the process tests of the
bank tools write and expect them."""

import struct

# A channel record: frequency (4 bytes, 10 Hz units, little-endian), mode
# letter, two filler bytes, eight zero bytes, the 25-byte description.
RECORD_SIZE = 40
# An empty channel: frequency 0, the rest blank.
EMPTY = b"\0" * 4 + b" " * 36
BANK_HEADER = b"bank,channel,frequency_mhz,mode,description\r\n"


def channel_record(units, mode, description):
    """A channel as chanload writes it."""
    return (struct.pack("<i", units) + mode + b"NN" + b"\0" * 8 +
            description.ljust(25)[:25])
