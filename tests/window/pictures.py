"""Measures of what a screenshot shows, each a number a check compares with a bound."""

from PIL import ImageChops, ImageStat


def brightness(picture):
    """Mean brightness, 0 (black) to 255."""
    return sum(ImageStat.Stat(picture.convert("L")).mean) if picture.width and picture.height else 0.0


def lit_share(picture, level=40):
    """The share of pixels brighter than `level`: how much of an area shows something."""
    grey = picture.convert("L")
    histogram = grey.histogram()
    total = sum(histogram)
    return sum(histogram[level + 1:]) / total if total else 0.0


def difference(first, second):
    """Mean per-pixel difference of two pictures of the same area, 0 to 255."""
    if first.size != second.size:
        second = second.resize(first.size)
    return sum(ImageStat.Stat(ImageChops.difference(first.convert("L"), second.convert("L"))).mean)


def changed_share(first, second, level=24):
    """The share of pixels whose brightness differs by more than `level` between two pictures."""
    if first.size != second.size:
        second = second.resize(first.size)
    histogram = ImageChops.difference(first.convert("L"), second.convert("L")).histogram()
    total = sum(histogram)
    return sum(histogram[level + 1:]) / total if total else 0.0
