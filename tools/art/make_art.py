#!/usr/bin/env python3
"""Writes the game's SVG art into assets/art/<group>/<name>.svg, and assets/art/sprites.json.

    tools/art/make_art.py            write every picture (the same bytes on every run)
    tools/art/make_art.py --check    report pictures that differ from what this script writes

The pictures are drawn here as code, in one style: ink brush on washi, rough pressure-varying
outlines, ink wash and paper grain, one or two accent colours per chapter. Sizes follow the portrait stage at 100 SVG units per world unit.
"""

import argparse
import json
import pathlib
import sys

sys.dont_write_bytecode = True  # keep the source folder free of caches
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

import chapter02  # noqa: E402
import chapter03  # noqa: E402
import chapter04  # noqa: E402
import figures  # noqa: E402
import fragments  # noqa: E402
import front_title  # noqa: E402
import levelselect  # noqa: E402
import front_menu  # noqa: E402
import props  # noqa: E402
import scenery  # noqa: E402
import stagemenu  # noqa: E402
import story  # noqa: E402
import story_ui  # noqa: E402
import tengu  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parents[2]
ART = ROOT / "assets" / "art"

# The groups of pictures, each a folder under assets/art.
GROUPS = {
    "tengu": tengu.build,
    "props": props.build,
    "figures": figures.build,
    "fragments": fragments.build,
    "scenery": scenery.build,
    "stagemenu": stagemenu.build,
    "front_title": front_title.build,
    "levelselect": levelselect.build,
    "front_menu": front_menu.build,
    "story": story.build,
    "story_ui": story_ui.build,
    "chapter02": chapter02.build,
    "chapter03": chapter03.build,
    "chapter04": chapter04.build,
}

# Pictures whose pivot or draw scale differ from the defaults (pivot at the centre, shown at object
# scale 1, 100 units a world unit).
SIDECAR = {**stagemenu.SIDECAR, **props.SIDECAR, **front_title.SIDECAR}


def pictures():
    out = {}
    seen = set()
    for folder, build in GROUPS.items():
        for name, text in build().items():
            if name in seen:
                raise SystemExit(f"picture {name} is drawn twice")
            seen.add(name)
            out[f"{folder}/{name}.svg"] = (name, text)
    return out


def sidecar_text(path, drawn):
    """sprites.json: the generator's entries, plus any entry for a picture it does not draw."""
    entries = {}
    if path.exists():
        try:
            old = json.loads(path.read_text(encoding="utf-8"))
        except ValueError as e:
            raise SystemExit(f"{path}: not valid JSON ({e})")
        if isinstance(old, dict):
            entries = {name: value for name, value in old.items() if name not in drawn}
    entries.update(SIDECAR)
    return json.dumps(entries, ensure_ascii=False, indent=2, sort_keys=True) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--check", action="store_true", help="only report files that differ")
    parser.add_argument("--out", type=pathlib.Path, default=ART, help="the art folder (default assets/art)")
    args = parser.parse_args()

    drawn = pictures()
    files = {rel: text for rel, (_, text) in drawn.items()}
    names = {name for name, _ in drawn.values()}
    files["sprites.json"] = sidecar_text(args.out / "sprites.json", names)
    missing = sorted(set(SIDECAR) - names)
    if missing:
        raise SystemExit(f"sprites.json names pictures that are not drawn: {', '.join(missing)}")

    differ = []
    for rel, text in sorted(files.items()):
        target = args.out / rel
        old = target.read_text(encoding="utf-8") if target.exists() else None
        if old == text:
            continue
        differ.append(rel)
        if not args.check:
            target.parent.mkdir(parents=True, exist_ok=True)
            target.write_text(text, encoding="utf-8")
    # Only the generator's own folders are checked: other pictures under assets/art are left alone.
    stale = sorted(str(p.relative_to(args.out)) for folder in GROUPS for p in (args.out / folder).rglob("*.svg")
                   if str(p.relative_to(args.out)) not in files)
    if args.check:
        for rel in differ:
            print(f"differs from the generator: {rel}")
        for rel in stale:
            print(f"not written by the generator: {rel}")
        return 1 if differ or stale else 0
    for rel in stale:
        print(f"note: {rel} is not written by the generator")
    print(f"{len(files) - 1} pictures, {len(differ)} written")
    return 0


if __name__ == "__main__":
    sys.exit(main())
