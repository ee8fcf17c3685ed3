#!/usr/bin/env bash
# Writes the seed corpora of fuzz/corpus/: the test fixtures, manifests assembled from the demo
# space, small hand-written cases, and tiny images of each format drawn with ImageMagick's `convert`.
# The output is committed; rerun after the fixtures or the demo space change. Crash inputs kept as
# regression seeds (corpus/<target>/regression-*) are left alone.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
corpus="$here/corpus"
command -v convert >/dev/null || { echo "make_seeds.sh needs ImageMagick's convert" >&2; exit 1; }

for target in about_manifest gallery_manifest manifest_pages json_mapper unescape rich_text_path label_tags jpeg png webp; do
  mkdir -p "$corpus/$target"
  find "$corpus/$target" -type f ! -name 'regression-*' -delete
done

cp "$root/tests/content/fixtures/about_manifest.json" "$corpus/about_manifest/fixture.json"
cp "$root/tests/content/fixtures/gallery_manifest.json" "$corpus/gallery_manifest/fixture.json"

# Manifests, pages and records from the demo space, kept small (a few items) so that the fuzzer's
# inputs stay short.
python3 - "$root" "$corpus" <<'EOF'
import glob, json, os, sys
root, corpus = sys.argv[1], sys.argv[2]
def load(pattern):
    return [json.load(open(p)) for p in sorted(glob.glob(os.path.join(root, pattern)))]
def write(target, name, data):
    mode = 'wb' if isinstance(data, bytes) else 'w'
    with open(os.path.join(corpus, target, name), mode) as f:
        f.write(data)
def dump(value):
    return json.dumps(value, ensure_ascii=False, separators=(',', ':'))
def response(items, total=None, skip=0, limit=100, entries=None, assets=None):
    out = {'sys': {'type': 'Array'}, 'total': len(items) if total is None else total,
           'skip': skip, 'limit': limit, 'items': items}
    includes = {}
    if entries is not None: includes['Entry'] = entries
    if assets is not None: includes['Asset'] = assets
    if includes: out['includes'] = includes
    return out

sections = load('demo/entries/00[2-5]-section-*.json')
about = load('demo/entries/001-about-sections.json')
gallery = load('demo/entries/1*-gallery-*.json')
assets = {a['sys']['id']: a for a in load('demo/assets/*.json')}
if about and sections:
    write('about_manifest', 'demo.json', dump(response(about, entries=sections)))
    write('about_manifest', 'demo-pretty.json', json.dumps(response(about, entries=sections), ensure_ascii=False, indent=2))
    write('about_manifest', 'demo-no-includes.json', dump(response(about)))
    for s in sections:
        write('json_mapper', 'section-%s.json' % s['fields']['sectionIdentifier'], dump(s))
        # The credits list and the descriptions as the rich-text path gets them (decoded).
        for key in ('creditsList', 'overviewContent', 'filmDescription', 'appInfo'):
            if key in s['fields']:
                write('rich_text_path', 'demo-%s.md' % key, s['fields'][key])
if gallery:
    picked = [gallery[i] for i in (0, 3, 10, 19, 23) if i < len(gallery)]
    linked = [assets[g['fields']['fullImageFile']['sys']['id']] for g in picked
              if g['fields']['fullImageFile']['sys']['id'] in assets]
    write('gallery_manifest', 'demo.json', dump(response(picked, assets=linked)))
    write('gallery_manifest', 'demo-no-includes.json', dump(response(picked[:1])))
    pages = [dump(response(picked[i:i + 2], total=len(picked), skip=i, limit=2, assets=linked[i:i + 2]))
             for i in range(0, len(picked), 2)]
    write('manifest_pages', 'demo-3-pages.json', '\x1e'.join(pages))
    write('manifest_pages', 'demo-1-page.json', pages[0])
    for i, g in enumerate(picked):
        if 'description' in g['fields']:
            write('rich_text_path', 'demo-gallery-%d.md' % i, g['fields']['description'])
            # The sheet's unescape step sees the text as it stands between the quotes.
            write('unescape', 'demo-gallery-%d.txt' % i, json.dumps(g['fields']['description'], ensure_ascii=False)[1:-1])
if about and sections:
    write('manifest_pages', 'demo-about.json', dump(response(about, entries=sections)))
    write('manifest_pages', 'two-pages-repeated-link.json',
          dump(response(about, total=2, limit=1, entries=sections[:2])) + '\x1e'
          + dump(response(about, total=2, skip=1, limit=1, entries=sections[1:])))
EOF

# Small hand-written cases: edges of each reader.
seed() { printf '%b' "$3" > "$corpus/$1/$2"; }
seed about_manifest minimal.json '{"items":[]}'
seed about_manifest sections-only.json '{"items":[{}],"includes":{"Entry":[{"sys":{"id":"a","revision":1},"fields":{"sectionIdentifier":"about","title":"T","appInfo":"x\\n"}},{"sys":{"id":"f"},"fields":{"sectionIdentifier":"film","posterImage":{"sys":{"id":"p"}}}},{"fields":{"sectionIdentifier":"credits","creditsList":null}}]}}'
seed gallery_manifest minimal.json '{"items":[]}'
seed gallery_manifest one-item.json '{"items":[{"sys":{"id":"g1","revision":2},"fields":{"title":"T","description":"a\\"b","fullImageFile":{"sys":{"id":"i1"}}}}],"includes":{"Asset":[{"sys":{"id":"i1","revision":3,"updatedAt":"2024-01-01T00:00:00Z"},"fields":{"file":{"url":"//h/x.jpg"}}}]}}'
seed manifest_pages counts.json '{"total":9223372036854775807,"skip":9223372036854775806,"limit":1,"items":[1,2]}'
seed manifest_pages empty-pages.json '{"items":[]}\x1e{"items":[],"includes":{}}'
seed json_mapper versions.json '[{"Id":"a","Revision":1},{"id":"b","revision":-2147483648},{"ID":"c","Revision":null}]'
seed json_mapper escapes.json '{"sys":{"id":"\\u00e9\\ud83c\\udfb5\\n\\"","revision":1.5e2},"fields":{"title":"\\/\\b\\f"}}'
seed json_mapper film.json '{"sys":{"id":"f","revision":3},"fields":{"sectionIdentifier":"film","posterImage":{"sys":{"id":"p"}},"youTubeUrl":null}}'
seed unescape all.txt 'a\\n\\r\\t\\f\\v\\a\\b\\e\\0\\101\\777\\x41\\u00e9\\ud83c\\udfb5\\cA\\c[\\.\\"'
seed unescape refused.txt 'x\\q'
seed unescape lone-surrogate.txt '\\ud800z\\udc00'
seed unescape short-hex.txt '\\x4'
seed unescape control-end.txt 'a\\c'
seed unescape trailing.txt 'end\\'
seed unescape utf8.txt 'Troms\xc3\xb8 \\\xc3\xa9 \\\xff'
seed rich_text_path markdown.md '**Director**\n[Ada Lane](https://example.org/a?b=1&c=2 "title")\n*em* <br/> <b>raw</b> &quot;q&quot;\n\n- one\n- two\n\n# Head\n\\u00e9'
seed rich_text_path escapes.md 'line\\nbreak \\"quoted\\" and \\q refused'
seed label_tags tags.txt '<b>bold</b> <i>it</i> <color=#4A90E2><b><link="https://x">link</link></b></color>'
seed label_tags nested.txt '<link="a">one <link="b" title=x>two</link> three</link><color=#11223344>c</color></b></i>'
seed label_tags broken.txt '<color=#12345>x</color><link="unclosed <link=\n"a">y<b'
seed label_tags utf8.txt 'Troms\xc3\xb8 <b>Kval\xc3\xb8ya</b> \xff\xc3<i>\xa9</i>'

# Tiny images of each format, in the variants the decoders branch on.
img() { convert "${@:2}" "$1"; }
img "$corpus/jpeg/gray-8.jpg" -size 8x8 gradient:black-white -colorspace Gray
img "$corpus/jpeg/rgb-16.jpg" -size 16x12 plasma:red-blue -seed 1 -quality 50
img "$corpus/jpeg/progressive.jpg" -size 16x16 gradient:red-yellow -interlace JPEG
img "$corpus/jpeg/subsampled-odd.jpg" -size 17x9 gradient:green-blue -sampling-factor 2x2
img "$corpus/jpeg/cmyk.jpg" -size 8x8 xc:orange -colorspace CMYK
img "$corpus/jpeg/one-pixel.jpg" -size 1x1 xc:white
convert -size 8x8 gradient:'#ff000080'-'#0000ffff' "PNG32:$corpus/png/rgba-8.png"
convert -size 8x8 gradient:black-white -colorspace Gray -define png:color-type=0 -depth 8 "$corpus/png/gray.png"
convert -size 9x7 plasma:red-blue -seed 2 -colors 4 "PNG8:$corpus/png/palette.png"
convert -size 6x6 gradient:red-blue -depth 16 "PNG48:$corpus/png/rgb-16bit.png"
convert -size 16x16 gradient:yellow-black -interlace PNG "PNG24:$corpus/png/interlaced.png"
convert -size 1x1 xc:'#00000000' "PNG32:$corpus/png/one-transparent.png"
convert -size 16x16 plasma:red-blue -seed 3 -quality 40 "$corpus/webp/lossy.webp"
convert -size 8x8 gradient:red-blue -define webp:lossless=true "$corpus/webp/lossless.webp"
convert -size 8x8 gradient:'#ff000000'-'#0000ffff' -define webp:lossless=false -define webp:alpha-quality=50 "$corpus/webp/alpha.webp"
convert -size 1x1 xc:white "$corpus/webp/one-pixel.webp"
echo "Seeds written to $corpus"
