#!/usr/bin/env python3
"""Writes IsoWeeks.inc: the ISO 8601 week of every Monday from 1990 to 2040,
as Python's own date library gives it, for the week-number rule's test."""
import datetime
import pathlib

day = datetime.date(1990, 1, 1)  # a Monday
lines = [
    "// ISO 8601 weeks of every Monday from 1990 to 2040, as Python's datetime gives",
    "// them: {year, month, day, ISO year, ISO week}. Written by IsoWeeks.py.",
]
while day.year <= 2040:
    year, week, _ = day.isocalendar()
    lines.append(f"{{{day.year}, {day.month}, {day.day}, {year}, {week}}},")
    day += datetime.timedelta(days=7)
pathlib.Path(__file__).with_name("IsoWeeks.inc").write_text("\n".join(lines) + "\n")
