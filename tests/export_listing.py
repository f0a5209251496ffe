"""The receiver's export listing, written for the process tests and the bench.

A line has fixed columns: the line number in columns 1-5, the frequency
text in 7-16, the mode letter in 18, the description in 22-46, the date in
48-55, the time of day in 57-64 and the squelch setting in the last three
bytes.  Lines end in CR LF.
"""

CRLF = b"\r\n"


def export_line(number, frequency, mode=b"N", description=b"REPEATER",
                date=b"06/14/91", time=b"23:00:00", squelch=b"12"):
    """One line without its line end.  The frequency text is blank-filled or
    cut to its ten bytes, the description to its 25; the squelch setting is
    right-aligned in three bytes."""
    return (b"%5d " % (number % 100000) + frequency.ljust(10)[:10] + b" " +
            mode + b"   " + description.ljust(25)[:25] + b" " + date + b" " +
            time + b" " + squelch.rjust(3))


def listing(lines):
    """The bytes of a listing file: every line ended by CR LF."""
    return b"".join(line + CRLF for line in lines)


def repeated_listing(frequencies, repeats=1):
    """Every frequency `repeats` times, in order, lines numbered from 1;
    description DESC and squelch setting 7 throughout."""
    return listing(
        export_line(n * len(frequencies) + i + 1, text, description=b"DESC",
                    squelch=b"7")
        for n in range(repeats) for i, text in enumerate(frequencies))


def distinct_frequencies(count, base=100):
    """`count` frequency texts 25 kHz apart from `base` MHz, all of the same
    length, so that none lies inside another's field."""
    return [b"%d.%05d" % (base + i // 1000, i % 1000 * 25)
            for i in range(count)]
