#!/usr/bin/env python3
"""Adds or replaces a translation key in the three language files at once.

    tools/translations.py set KEY ENGLISH ARABIC FRENCH

A key holding "." is stored nested (a map under each part but the last), the
way the app looks keys up. Files keep their order and stay UTF-8, 2-space indented.
"""
import json
import sys
from pathlib import Path

LANG = Path(__file__).resolve().parent.parent / "assets" / "lang"


def set_key(table, key, text):
    parts = key.split(".")
    for part in parts[:-1]:
        table = table.setdefault(part, {})
        if not isinstance(table, dict):
            sys.exit(f"{key}: '{part}' already holds a text")
    table[parts[-1]] = text


def main():
    if len(sys.argv) != 6 or sys.argv[1] != "set":
        sys.exit(__doc__)
    key, texts = sys.argv[2], dict(zip(("en", "ar", "fr"), sys.argv[3:]))
    for code, text in texts.items():
        path = LANG / f"{code}.json"
        table = json.loads(path.read_text(encoding="utf-8"))
        set_key(table, key, text)
        path.write_text(json.dumps(table, ensure_ascii=False, indent=2) + "\n", encoding="utf-8")


if __name__ == "__main__":
    main()
