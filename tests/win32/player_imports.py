"""The player stub is one static exe: a 64-bit PE whose every imported DLL is
one of Windows' own, so that no MinGW runtime DLL (libstdc++, libgcc,
winpthread) is needed beside it. Reads the import table with objdump -p.

usage: player_imports.py OBJDUMP EXE"""
import re
import subprocess
import sys

# Windows' own DLLs a player may import; a new system DLL is added here.
SYSTEM_DLLS = {
    "kernel32.dll", "user32.dll", "gdi32.dll", "ole32.dll", "oleaut32.dll",
    "shell32.dll", "msvcrt.dll", "advapi32.dll", "comctl32.dll", "comdlg32.dll",
    "oleacc.dll",
}


def main(objdump, exe):
    headers = subprocess.run([objdump, "-p", exe], capture_output=True, text=True, check=True).stdout
    problems = []
    if not re.search(r"file format pei-x86-64", headers):
        problems.append("not a 64-bit PE executable")
    imported = re.findall(r"^\s*DLL Name: (\S+)", headers, re.MULTILINE)
    if not imported:
        problems.append("objdump shows no imported DLL at all")
    foreign = sorted(name for name in imported if name.lower() not in SYSTEM_DLLS)
    if foreign:
        problems.append("imports DLLs that are not Windows' own: " + ", ".join(foreign))
    print(f"{exe}: imports {', '.join(imported)}")
    for problem in problems:
        print(f"FAIL: {exe}: {problem}")
    return 1 if problems else 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2]))
