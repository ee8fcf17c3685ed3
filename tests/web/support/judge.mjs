// Looks at the page as a person would: screenshots judged by their pixels, and the accessibility
// tree a screen reader walks.
import { writeFile, mkdir } from 'node:fs/promises';
import path from 'node:path';

// A screenshot's figures, computed in the browser from the PNG: how many distinct colours (a blank
// or one-colour screen has few), the share of pixels unlike the background colour, the mean luminance.
export async function shotFigures(browser, png) {
  const page = await browser.newPage();
  try {
    return await page.evaluate(async (base64) => {
      const image = new Image();
      image.src = `data:image/png;base64,${base64}`;
      await image.decode();
      const canvas = new OffscreenCanvas(image.width, image.height);
      const context = canvas.getContext('2d');
      context.drawImage(image, 0, 0);
      const { data } = context.getImageData(0, 0, image.width, image.height);
      const colours = new Set();
      let luminance = 0, unlike = 0, count = 0;
      const [r0, g0, b0] = [data[0], data[1], data[2]];
      for (let i = 0; i < data.length; i += 4 * 7) {
        const [r, g, b] = [data[i], data[i + 1], data[i + 2]];
        colours.add((r >> 3) << 10 | (g >> 3) << 5 | b >> 3);
        luminance += 0.2126 * r + 0.7152 * g + 0.0722 * b;
        if (Math.abs(r - r0) + Math.abs(g - g0) + Math.abs(b - b0) > 40) ++unlike;
        ++count;
      }
      return { width: image.width, height: image.height, colours: colours.size, unlike: unlike / count, luminance: luminance / count };
    }, Buffer.from(png).toString('base64'));
  } finally {
    await page.close();
  }
}

// Takes a screenshot, keeps it under `folder` as NAME.png, and returns its figures.
export async function shoot(browser, page, folder, name) {
  const png = await page.screenshot({ type: 'png' });
  await mkdir(folder, { recursive: true });
  await writeFile(path.join(folder, `${name}.png`), png);
  return shotFigures(browser, png);
}

// The accessibility tree as a flat list of { role, name } of the nodes that matter to a reader.
export async function readerNodes(page) {
  const tree = await page.accessibility.snapshot({ interestingOnly: true });
  const nodes = [];
  (function walk(node) {
    if (!node) return;
    nodes.push({ role: node.role, name: node.name || '' });
    for (const child of node.children || []) walk(child);
  })(tree);
  return nodes;
}
