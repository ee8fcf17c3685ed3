#!/usr/bin/env python3
"""Writes a copy of the demo space whose gallery holds COUNT items, for the gallery benchmark:
the demo's own items first, then copies of them in turn, each copy with an asset and a file of its
own (so that every item is a picture of its own to the app, as in a real space of that size).
    bench/web/gallery_space.py DEMO_DIR OUT_DIR COUNT"""
import json
import shutil
import sys
from pathlib import Path


def main(demo: Path, out: Path, count: int) -> None:
    if out.exists():
        shutil.rmtree(out)
    shutil.copytree(demo, out, ignore=shutil.ignore_patterns('*.py', '*.md'))
    items = sorted((out / 'entries').glob('1[0-9][0-9]-gallery-*.json'))
    if not items or count < len(items):
        sys.exit(f'gallery_space: the demo has {len(items)} gallery items; asked for {count}')
    for number in range(len(items) + 1, count + 1):
        item = json.loads(items[(number - 1) % len(items)].read_text(encoding='utf-8'))
        asset_id = item['fields']['fullImageFile']['sys']['id']
        asset = json.loads((out / 'assets' / f'{asset_id}.json').read_text(encoding='utf-8'))
        file_name = f'{number:03d}-{asset["fields"]["file"]["fileName"]}'
        shutil.copyfile(out / 'files' / asset['fields']['file']['fileName'], out / 'files' / file_name)
        asset['sys']['id'] = f'{asset_id}-{number:03d}'
        asset['fields']['file']['fileName'] = file_name
        asset['fields']['file']['url'] = '{{base}}/assets/' + file_name
        item['sys']['id'] = f'gallery-{number:03d}'
        item['fields']['title'] = f'{item["fields"]["title"]} {number}'
        item['fields']['fullImageFile']['sys']['id'] = asset['sys']['id']
        # Entries and assets are served in the order of their file names: the copies after the demo's.
        (out / 'entries' / f'{100 + number:03d}-gallery-{number:03d}.json').write_text(json.dumps(item, indent=2, ensure_ascii=False), encoding='utf-8')
        (out / 'assets' / f'{asset["sys"]["id"]}.json').write_text(json.dumps(asset, indent=2, ensure_ascii=False), encoding='utf-8')


if __name__ == '__main__':
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(Path(sys.argv[1]), Path(sys.argv[2]), int(sys.argv[3]))
