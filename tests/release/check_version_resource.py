#!/usr/bin/env python3
"""check_version_resource.py DLL VERSION

Fails unless the version resource of DLL carries the strings that Explorer shows for a release,
one U.S. English table of them and nothing else, with FileVersion and ProductVersion equal to
VERSION, the project version, both as text and as the four numbers of the fixed part."""
import sys

import pefile

EXPECTED_STRINGS = {
    "CompanyName": "Quendrix",
    "FileDescription": "Tessaryn plug-in: ruxSpline and three sample formula functions",
    "InternalName": "Tessaryn",
    "LegalCopyright": "Copyright (C) 2026 Quendrix",
    "OriginalFilename": "Tessaryn.dll",
    "ProductName": "Tessaryn",
}
US_ENGLISH_UTF16 = "040904b0"
VFT_DLL = 0x2
VOS_NT_WINDOWS32 = 0x40004


def numeric_version(version):
    parts = [int(part) for part in version.split(".")]
    parts += [0] * (4 - len(parts))
    return (parts[0] << 16 | parts[1], parts[2] << 16 | parts[3])


def problems_of(dll, version):
    pe = pefile.PE(dll)
    if not getattr(pe, "VS_FIXEDFILEINFO", None):
        return ["no version resource"]
    problems = []

    fixed = pe.VS_FIXEDFILEINFO[0]
    expected_ms, expected_ls = numeric_version(version)
    for name in ("File", "Product"):
        ms = getattr(fixed, name + "VersionMS")
        ls = getattr(fixed, name + "VersionLS")
        if (ms, ls) != (expected_ms, expected_ls):
            shown = f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}"
            problems.append(f"fixed {name}Version is {shown}, not {version}")
    if fixed.FileType != VFT_DLL:
        problems.append(f"FileType is {fixed.FileType:#x}, not VFT_DLL")
    if fixed.FileOS != VOS_NT_WINDOWS32:
        problems.append(f"FileOS is {fixed.FileOS:#x}, not VOS_NT_WINDOWS32")

    tables = {}
    translations = []
    for entry in pe.FileInfo[0]:
        if entry.Key == b"StringFileInfo":
            for table in entry.StringTable:
                tables[table.LangID.decode().lower()] = {
                    key.decode(): value.decode() for key, value in table.entries.items()
                }
        elif entry.Key == b"VarFileInfo":
            for var in entry.Var:
                translations += var.entry.values()
    if list(tables) != [US_ENGLISH_UTF16]:
        problems.append(f"string tables {sorted(tables)}, not the one {US_ENGLISH_UTF16}")
    if translations != ["0x0409 0x04b0"]:
        problems.append(f"Translation {translations}, not U.S. English in UTF-16")

    expected = dict(EXPECTED_STRINGS, FileVersion=version, ProductVersion=version)
    strings = tables.get(US_ENGLISH_UTF16, {})
    for key in sorted(expected.keys() | strings.keys()):
        if key not in strings:
            problems.append(f"{key} is missing")
        elif key not in expected:
            problems.append(f"{key} = {strings[key]!r} is not one of the release's strings")
        elif strings[key] != expected[key]:
            problems.append(f"{key} = {strings[key]!r}, not {expected[key]!r}")
    return problems


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    dll, version = sys.argv[1:]
    problems = problems_of(dll, version)
    if problems:
        print(f"{dll}:\n  " + "\n  ".join(problems))
        return 1
    print(f"{dll}: version resource of Tessaryn {version} as expected")
    return 0


if __name__ == "__main__":
    sys.exit(main())
