#!/usr/bin/env python3
"""Writes the demo space's settings, entries and assets from the texts below.

    python3 demo/make_images.py   # first, if the pictures changed
    python3 demo/make_space.py

Produces demo/space.json, demo/entries/*.json and demo/assets/*.json in the
local content service's space-folder format (tools/content-service/README.md).
Asset sizes and image dimensions are read from the files in demo/files/.
The output is fixed text: rerunning gives identical files.
"""

import json
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
FILES = os.path.join(HERE, "files")
ENTRIES = os.path.join(HERE, "entries")
ASSETS = os.path.join(HERE, "assets")

SPACE_ID = "orvanedemo01"
# The demo service's own delivery token: it opens only the local demo space.
ACCESS_TOKEN = "oRvAnEdEmO7q2Lm9Xc4Vb8Nt1Kw6Hs3Jp5Dg0Fz4Ye2"

SPACE = {"sys": {"type": "Link", "linkType": "Space", "id": SPACE_ID}}


# ------------------------------------------------------------------ texts

ABOUT = {
    "title": "About Orvane",
    "overviewContent": (
        "<i>Orvane</i> is the concert film of Sable Meridian's two sold-out nights at the Halvorsen Dome, "
        "the 1968 planetarium on the harbour front of Tromsø, where the band played under a sky that the "
        "projector drew live to the music.\n\n"
        "This app is the film's companion. Start the Concert Experience to watch the opening of the show "
        "in full screen, then explore the credits, the trailer and a gallery of stills, skies and sketches "
        "from the making of the film."),
    "appTitle": "Orvane Companion",
    "appInfo": (
        "Version 1.4.0\n"
        "Made by Northlight Interactive for Lumen Fjord Films.\n\n"
        "The gallery downloads its images the first time you open it; texts and the image list are kept "
        "on this device, so the About section also works offline. The app reports which screens are "
        "opened and which buttons are tapped, without any personal data, to help us improve it."),
}

CREDITS = {
    "title": "Credits",
    "creditsOverview": (
        "Orvane was filmed on 14 and 15 March 2024 with eleven cameras, one of them looking straight up "
        "into the dome. Thank you to everyone who queued in the snow."),
    "creditsList": """**Directed by**
[Ines Marlow](https://www.inesmarlow.com)

**Produced by**
Celeste Obuya and Henrik Vold for [Lumen Fjord Films](https://www.lumenfjordfilms.no)
in association with Northern Arc Pictures

**Music by**
[Sable Meridian](https://www.sablemeridian.com)
Mara Lindqvist, vocals and synthesisers
Elias Brekke, guitars
Noor Haddad, bass and backing vocals
Jonas Aune, drums and electronics

**Director of photography**
Arvid Koskinen

**Editor**
Ravi Menon-Hart

**Sound recording and mix**
Lotte Brandvold at [Studio Kvitfjell](https://www.studiokvitfjell.no/orvane)

**Dome visuals**
[Studio Parallax](https://www.studioparallax.io), lead artist Yuki Tanabe
Star projector operated by Sigrun Hals of the [Halvorsen Dome](https://www.halvorsendome.no)

**Lighting design**
Piet Ravensberg

**Colourist**
Sana Qureshi

*Orvane, the album, is out now on Polar Static Records:*
[vinyl, CD and download](https://www.polarstatic.com/releases/orvane?format=vinyl&edition=dome)

Companion app by [Northlight Interactive](https://www.northlight-interactive.com).
More about the film at [orvane-film.com](https://www.orvane-film.com/credits).""",
}

# Norwegian Bokmål texts of the sections; a field left out here falls back to the English one.
NB_NO = {
    "about": {
        "title": "Om Orvane",
        "overviewContent": (
            "<i>Orvane</i> er konsertfilmen fra Sable Meridians to utsolgte kvelder i Halvorsen-kuppelen, "
            "planetariet fra 1968 ved havna i Tromsø, der bandet spilte under en himmel som projektoren "
            "tegnet direkte til musikken.\n\n"
            "Denne appen følger filmen. Start konsertopplevelsen for å se åpningen av showet i fullskjerm, "
            "og utforsk så rulleteksten, traileren og et galleri med stillbilder, himler og skisser fra "
            "innspillingen."),
        "appInfo": (
            "Versjon 1.4.0\n"
            "Laget av Northlight Interactive for Lumen Fjord Films.\n\n"
            "Galleriet laster ned bildene første gang du åpner det; tekstene og bildelisten lagres på "
            "enheten, så Om-delen virker også uten nett. Appen rapporterer hvilke skjermer som åpnes og "
            "hvilke knapper som trykkes, uten personopplysninger, for å hjelpe oss å gjøre den bedre."),
    },
    "credits": {
        "title": "Medvirkende",
        "creditsOverview": (
            "Orvane ble filmet 14. og 15. mars 2024 med elleve kameraer, ett av dem rettet rett opp i "
            "kuppelen. Takk til alle som sto i kø i snøen."),
    },
    "film": {
        "filmDescription": (
            "En konsertfilm av Ines Marlow. 94 minutter.\n\n"
            "Da Halvorsen-kuppelen åpnet igjen etter restaureringen, ba Sable Meridian om å få spille de "
            "første kveldene. To kvelder i mars gikk den gamle stjerneprojektoren side om side med bandets "
            "synthesizere."),
    },
}

FILM = {
    "title": "Orvane",
    "filmDescription": (
        "A concert film by Ines Marlow. 94 minutes.\n\n"
        "When the Halvorsen Dome reopened after its restoration, Sable Meridian asked to play the first "
        "nights. For two evenings in March the old star projector ran beside the band's synthesisers: "
        "every song has its own sky, from the slow turn of the winter constellations in \"Halvorsen "
        "Drift\" to the total eclipse that closes the main set.\n\n"
        "Shot in the round and mixed for the dome's 48 speakers, Orvane follows the band from the "
        "afternoon soundcheck to the last encore, when the projector was switched off and the real "
        "aurora was shown on the dome from a camera on the roof."),
    "youTubeUrl": "https://www.youtube.com/watch?v=Q7mZr2Vx0pL",
}

# (file, title, description or None). The order is the order of the gallery.
GALLERY = [
    ("doors-at-dusk.jpg", "Doors at Dusk",
     "The queue outside the Halvorsen Dome at half past six on the first night, forty minutes before doors.\n\n"
     "Photographed by Arvid Koskinen from the roof of the harbour office."),
    ("the-dome-goes-dark.jpg", "The Dome Goes Dark",
     "The moment before the first song: house lights off, the projector's star field fading in over "
     "**2,300 seats**."),
    ("opening-chord.jpg", "Opening Chord",
     "\"Lanterns Over Tromsø\" opens the show. Piet Ravensberg's rig uses only nine moving heads, "
     "all of them pointed away from the dome so the stars stay dark."),
    ("orvane-nebula.jpg", "The Orvane Nebula",
     "A frame from the dome visuals for *Orvane*, the title song. Studio Parallax painted the nebula "
     "in layers that drift apart as the song builds.\n\n"
     "Read how it was made on [the Studio Parallax blog](https://www.studioparallax.io/journal/orvane-nebula)."),
    ("aurora-over-kvaloya.jpg", "Aurora over Kvaløya",
     "Shot on the drive back from the second night, at 01:40. The band stopped the van for twenty minutes."),
    ("star-trails.jpg", "Star Trails, Two Hours",
     "Two hours of exposure from the car park while the show was on, with the dome in the foreground. "
     "The centre of the circles is Polaris."),
    ("in-the-spotlight.jpg", "Mara in the Spotlight",
     "One follow spot, one microphone: the first verse of \"Small Lights\" was sung with the rest of the "
     "dome in darkness."),
    ("a-thousand-small-lights.jpg", "A Thousand Small Lights",
     "During \"Small Lights\" Mara asked everyone to hold up a phone.\nFor four minutes the audience "
     "was the sky."),
    ("ringed-giant.jpg", "Ringed Giant",
     "The planet that rises behind the drum riser in \"Meridian\". It is not Saturn; the rings were "
     "drawn to match the song's tempo."),
    ("milky-way-arch.jpg", "Milky Way Arch",
     "The full Milky Way as the projector shows it, which is brighter than anyone has seen it from Tromsø "
     "since the street lights came."),
    ("soundcheck-scope.png", "Soundcheck, 17:42",
     "Lotte Brandvold's scope during the afternoon soundcheck: the top trace is Mara's vocal, the bottom "
     "one the sub-bass.\n\n"
     "The full mix notes are on [orvane-film.com](https://www.orvane-film.com/making-of/sound)."),
    ("moonrise-at-the-harbour.jpg", "Moonrise at the Harbour",
     "The full moon came up over the container cranes on the second night, exactly as the forecast promised."),
    ("totality.jpg", "Totality",
     "The eclipse that closes the main set.\nThe corona was projected at 1:1 scale: on the dome the moon "
     "is exactly as large as it looks in the sky."),
    ("the-comet-song.jpg", "The Comet Song",
     "\"Slow Comet\" crosses the dome in six minutes, the length of the song. Its tail always points away "
     "from the stage, which plays the part of the sun."),
    ("constellation-chart.png", "Constellation Chart",
     "The sky over the dome at ten in the evening, with the band's own constellations drawn in: "
     "*The Lantern*, *Orvane*, *The Harp* and *Kestrel*.\n\n"
     "A printable version is in the [press kit](https://www.orvane-film.com/press/chart.pdf)."),
    ("mare-serenitatis.jpg", "Mare Serenitatis",
     "The Moon at first quarter, from the projector's lunar sequence. The dark plain is the Sea of Serenity."),
    ("the-projector.jpg", "The Projector",
     "The Halvorsen Dome's star projector, built in 1968 and restored in 2023. It has two star balls, one "
     "for each hemisphere, and 32 lenses in each."),
    ("spiral-in-the-dome.jpg", "Spiral in the Dome",
     "A galaxy seen from outside, projected during the instrumental bridge of \"Kestrel\"."),
    ("red-giant.jpg", "Red Giant",
     "Jonas asked for \"a star that sounds like a kick drum\". This is what Studio Parallax sent back."),
    ("laser-canopy.png", "Laser Canopy", None),
    ("orbits-of-the-setlist.png", "Orbits of the Setlist",
     "Ines Marlow's planning sketch: each part of the show as a planet, its distance from the sun the time "
     "since the doors opened. \"Not to scale\", she insists."),
    ("meteor-shower.jpg", "Meteor Shower",
     "Twenty-six meteors in one frame. The real shower that night was hidden by cloud, so the projector "
     "made its own."),
    ("aurora-corona.jpg", "Aurora Corona",
     "The aurora straight overhead, as the roof camera showed it on the dome during the last encore."),
    ("setlist.png", "The Setlist",
     "Taped to the stage floor on both nights. The second night's copy was signed by the band and "
     "auctioned for the [dome's restoration fund](https://www.halvorsendome.no/support?ref=orvane&campaign=setlist)."),
    ("jupiter-and-four-moons.jpg", "Jupiter and Four Moons",
     "The four Galilean moons in a row, as Galileo drew them in 1610. They move during \"Halvorsen Drift\" "
     "at about a thousand times their real speed."),
    ("earthrise.jpg", "Earthrise",
     "The Earth over the lunar horizon, projected during \"Last Light\".\nThe only image of the show "
     "that is not a view from Tromsø."),
    ("last-light.jpg", "Last Light",
     "The audience leaving the dome at dawn after the second night. The sun rose at 06:12.\n\n"
     "*Thank you for coming.*"),
]

POSTER = ("orvane-poster.jpg", "Orvane, the film poster")


# --------------------------------------------------------------- plumbing

def image_size(path):
    """(width, height) of a PNG or a baseline/progressive JPEG."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] == b"\x89PNG\r\n\x1a\n":
        return struct.unpack(">II", data[16:24])
    if data[:2] == b"\xff\xd8":
        pos = 2
        while pos < len(data):
            marker, length = data[pos + 1], struct.unpack(">H", data[pos + 2:pos + 4])[0]
            if marker in (0xC0, 0xC1, 0xC2):
                height, width = struct.unpack(">HH", data[pos + 5:pos + 9])
                return width, height
            pos += 2 + length
    raise ValueError(f"{path}: not a PNG or JPEG file")


def stamp(day, hour):
    return f"2024-{day}T{hour}:00.000Z"


def entry_sys(entry_id, content_type, revision, created, updated):
    return {
        "space": SPACE,
        "id": entry_id,
        "type": "Entry",
        "createdAt": created,
        "updatedAt": updated,
        "revision": revision,
        "contentType": {"sys": {"type": "Link", "linkType": "ContentType", "id": content_type}},
        "locale": "en-US",
    }


def link(kind, target):
    return {"sys": {"type": "Link", "linkType": kind, "id": target}}


def asset(asset_id, file_name, title, revision, created, updated, description=None):
    path = os.path.join(FILES, file_name)
    width, height = image_size(path)
    fields = {"title": title}
    if description:
        fields["description"] = description
    fields["file"] = {
        "url": "{{base}}/assets/" + file_name,
        "details": {"size": os.path.getsize(path), "image": {"width": width, "height": height}},
        "fileName": file_name,
        "contentType": "image/png" if file_name.endswith(".png") else "image/jpeg",
    }
    return {
        "sys": {"space": SPACE, "id": asset_id, "type": "Asset", "createdAt": created, "updatedAt": updated,
                "revision": revision, "locale": "en-US"},
        "fields": fields,
    }


def write(folder, name, obj):
    with open(os.path.join(folder, name), "w", encoding="utf-8") as f:
        json.dump(obj, f, ensure_ascii=False, indent=2)
        f.write("\n")


def clear(folder):
    os.makedirs(folder, exist_ok=True)
    for name in os.listdir(folder):
        if name.endswith(".json"):
            os.unlink(os.path.join(folder, name))


def main():
    clear(ENTRIES)
    clear(ASSETS)
    write(HERE, "space.json", {
        "spaceId": SPACE_ID,
        "accessToken": ACCESS_TOKEN,
        "environments": ["master", "dev"],
        "locales": [
            {"code": "en-US", "name": "English (United States)", "default": True, "fallbackCode": None},
            {"code": "nb-NO", "name": "Norwegian Bokmål", "default": False, "fallbackCode": "en-US"},
        ],
    })

    # The about manifest: one aboutSections entry that links the four
    # section entries; the service returns those in includes.Entry.
    sections = [
        ("section-about", "about", ABOUT, 7),
        ("section-credits", "credits", CREDITS, 12),
        ("section-film", "film", dict(FILM, posterImage=link("Asset", "orvane-poster")), 5),
        ("section-gallery", "gallery", {"title": "Gallery"}, 2),
    ]
    write(ENTRIES, "001-about-sections.json", {
        "sys": entry_sys("about-sections", "aboutSections", 4, stamp("03-18", "09:12"), stamp("04-02", "16:40")),
        "fields": {"title": "About Orvane", "sections": [link("Entry", sid) for sid, _, _, _ in sections]},
    })
    for number, (sid, identifier, fields, revision) in enumerate(sections, start=2):
        entry = {
            "sys": entry_sys(sid, "section", revision, stamp("03-18", "09:30"), stamp("04-02", "16:3%d" % number)),
            "fields": dict({"sectionIdentifier": identifier}, **fields),
        }
        if identifier in NB_NO:
            entry["localized"] = {"nb-NO": NB_NO[identifier]}
        write(ENTRIES, f"{number:03d}-{sid}.json", entry)

    # The gallery manifest: galleryItem entries, each linking its image asset.
    for k, (file_name, title, description) in enumerate(GALLERY, start=1):
        slug = os.path.splitext(file_name)[0]
        asset_id = "image-" + slug
        fields = {"title": title}
        if description is not None:
            fields["description"] = description
        fields["fullImageFile"] = link("Asset", asset_id)
        revision = 1 + (k * 7) % 4
        day = f"03-{20 + k % 9:02d}"
        write(ENTRIES, f"{100 + k:03d}-gallery-{k:02d}.json", {
            "sys": entry_sys(f"gallery-{k:02d}", "galleryItem", revision, stamp("03-19", "10:00"), stamp(day, "14:05")),
            "fields": fields,
        })
        write(ASSETS, f"{asset_id}.json", asset(asset_id, file_name, title, 1 + k % 3, stamp("03-19", "09:50"),
                                                 stamp(day, "14:00")))
    poster_file, poster_title = POSTER
    write(ASSETS, "orvane-poster.json", asset("orvane-poster", poster_file, poster_title, 2, stamp("03-18", "09:20"),
                                              stamp("03-30", "11:15"), description="The theatrical poster, 2:3."))
    print(f"{len(sections) + 1} about entries, {len(GALLERY)} gallery items, {len(GALLERY) + 1} assets")


if __name__ == "__main__":
    sys.exit(main())
